#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vandrilo {

/// Split or frozen window panes of a sheet. Setters ignore values outside
/// the sheet: rows 0..65535 (FRowTop also -1 for "unset"), columns 0..255
/// (FColLeft also -1), split positions that are negative or not finite.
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

/// The password verifier that BIFF stores for sheet and workbook protection.
uint16_t EncodePassword(std::u16string_view password);
uint16_t EncodePassword(std::string_view utf8Password);

/// Protection of a sheet or of the workbook.
class TXLSProtect {
public:
    /// Protects, with a password or without (empty). When a password is
    /// already set, the given one must match it, otherwise nothing happens.
    void Protect(std::u16string_view password = {});
    void Protect(std::string_view utf8Password);
    /// Unprotects; when protected by a password, the given one must match.
    /// Answers whether the protection was removed.
    [[nodiscard]] bool UnProtect(std::u16string_view password = {}, bool withPassword = false);
    [[nodiscard]] bool UnProtect(std::string_view utf8Password, bool withPassword);

    bool FProtected = false;
    bool FIsPassword = false;
    uint16_t FEncodedPassword = 0;
    uint16_t FOptions = 0x4400;
};

/// Where outline summary rows and columns stand.
class TXLSOutline {
public:
    uint8_t SummaryColumn() const { return FSummaryColumn; }
    void SetSummaryColumn(int32_t value); ///< 0 or 1, others ignored
    uint8_t SummaryRow() const { return FSummaryRow; }
    void SetSummaryRow(int32_t value); ///< 0 or 1, others ignored

private:
    uint8_t FSummaryColumn = 1;
    uint8_t FSummaryRow = 1;
};

/// Manual page breaks of one direction: the 0-based rows or columns before
/// which a page begins, in the order they were added. A list keeps at most
/// 1,026 breaks, as many as the spreadsheet programs keep (a BIFF5 file
/// takes the first 1,000).
class TXLSPageBreaks {
public:
    static constexpr int32_t kMaxBreaks = 1026;
    /// The last position a break may stand before, between rows and between
    /// columns.
    static constexpr int32_t kLastRow = 65535;
    static constexpr int32_t kLastColumn = 255;

    /// Breaks may stand before positions 1..lastPosition.
    explicit TXLSPageBreaks(int32_t lastPosition = kLastRow) : FLastPosition(lastPosition) {}

    /// Adds a break before the given 0-based row or column; a position
    /// already listed is not added twice. Answers the break's 1-based index,
    /// or 0 when the position is refused: outside 1..lastPosition, or a new
    /// break while the list holds kMaxBreaks.
    [[nodiscard]] int32_t Add(int32_t position);
    void Delete(int32_t index); ///< 1-based; out of range does nothing
    void Clear() { FPositions.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FPositions.size()); }
    const std::vector<uint16_t>& Positions() const { return FPositions; }

private:
    int32_t FLastPosition;
    std::vector<uint16_t> FPositions;
};

/// Breaks between rows (made with kLastRow) and between columns (made with
/// kLastColumn).
using TXLSHPageBreaks = TXLSPageBreaks;
using TXLSVPageBreaks = TXLSPageBreaks;

} // namespace vandrilo
