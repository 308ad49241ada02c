#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vandrilo {

// Split or frozen window panes of a sheet. Setters ignore values outside
// the sheet: rows 0..65535 (FRowTop also -1 for "unset"), columns 0..255
// (FColLeft also -1), split positions >= 0.
class TXLSPanes {
public:
    bool Frozen() const { return FFrozen; }
    void SetFrozen(bool value) { FFrozen = value; }
    float X() const { return FX; }
    void SetX(float value);
    float Y() const { return FY; }
    void SetY(float value);
    int32_t Row() const { return FRow; }
    void SetRow(int32_t value);
    int16_t Col() const { return FCol; }
    void SetCol(int32_t value);
    int32_t RowTop() const { return FRowTop; }
    void SetRowTop(int32_t value);
    int16_t ColLeft() const { return FColLeft; }
    void SetColLeft(int32_t value);

private:
    bool FFrozen = false;
    float FX = 0;
    float FY = 0;
    int32_t FRow = 0;
    int16_t FCol = 0;
    int32_t FRowTop = -1;
    int16_t FColLeft = -1;
};

// The password verifier that BIFF stores for sheet and workbook protection.
uint16_t EncodePassword(std::u16string_view password);
uint16_t EncodePassword(std::string_view utf8Password);

// Protection of a sheet or of the workbook.
class TXLSProtect {
public:
    // Protects, with a password or without (empty). When a password is
    // already set, the given one must match it, otherwise nothing happens.
    void Protect(std::u16string_view password = {});
    void Protect(std::string_view utf8Password);
    // Unprotects; when protected by a password, the given one must match.
    // Answers whether the protection was removed.
    bool UnProtect(std::u16string_view password = {}, bool withPassword = false);
    bool UnProtect(std::string_view utf8Password, bool withPassword);

    bool FProtected = false;
    bool FIsPassword = false;
    uint16_t FEncodedPassword = 0;
    uint16_t FOptions = 0x4400;
};

// Where outline summary rows and columns stand.
class TXLSOutline {
public:
    uint8_t SummaryColumn() const { return FSummaryColumn; }
    void SetSummaryColumn(uint8_t value);
    uint8_t SummaryRow() const { return FSummaryRow; }
    void SetSummaryRow(uint8_t value);

private:
    uint8_t FSummaryColumn = 1;
    uint8_t FSummaryRow = 1;
};

// Manual page breaks of one direction: positions (0-based rows or columns)
// in the order they were added.
class TXLSPageBreaks {
public:
    // Adds a break before the given 0-based row or column; a position already
    // listed is not added twice. Answers the break's 1-based index.
    int32_t Add(uint16_t position);
    void Delete(int32_t index); // 1-based; out of range does nothing
    void Clear() { FPositions.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FPositions.size()); }
    const std::vector<uint16_t>& Positions() const { return FPositions; }

private:
    std::vector<uint16_t> FPositions;
};

using TXLSHPageBreaks = TXLSPageBreaks;
using TXLSVPageBreaks = TXLSPageBreaks;

} // namespace vandrilo
