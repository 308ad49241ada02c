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
    /// A frozen flag kept for the caller; the sheet's FreezePanes and
    /// ThawPanes decide whether the saved panes are frozen.
    bool Frozen() const { return FFrozen; }
    /// Sets the flag Frozen reads.
    void SetFrozen(bool value) { FFrozen = value; }
    /// Frozen columns, or the split's distance from the left in characters.
    float X() const { return FX; }
    /// Sets X; a negative or not finite value is ignored.
    void SetX(float value);
    /// Frozen rows, or the split's distance from the top in points.
    float Y() const { return FY; }
    /// Sets Y; a negative or not finite value is ignored.
    void SetY(float value);
    /// A 0-based row kept for the caller; not saved.
    int32_t Row() const { return FRow; }
    /// Sets Row, 0 to 65535; other values are ignored.
    void SetRow(int32_t value);
    /// A 0-based column kept for the caller; not saved.
    int16_t Col() const { return FCol; }
    /// Sets Col, 0 to 255; other values are ignored.
    void SetCol(int32_t value);
    /// The first row the lower pane shows, 0-based; -1 for the default.
    int32_t RowTop() const { return FRowTop; }
    /// Sets RowTop, -1 to 65535; other values are ignored.
    void SetRowTop(int32_t value);
    /// The first column the right pane shows, 0-based; -1 for the default.
    int16_t ColLeft() const { return FColLeft; }
    /// Sets ColLeft, -1 to 255; other values are ignored.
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
/// Only the first 15 characters count, each by its low byte; an empty
/// password gives 0.
uint16_t EncodePassword(std::u16string_view password);
/// The same from UTF-8 text.
uint16_t EncodePassword(std::string_view utf8Password);

/// Protection of a sheet or of the workbook.
class TXLSProtect {
public:
    /// Protects, with a password or without (empty). When a password is
    /// already set, the given one must match it, otherwise nothing happens.
    /// Answers whether the protection was applied.
    bool Protect(std::u16string_view password = {});
    /// The same from UTF-8 text.
    bool Protect(std::string_view utf8Password);
    /// Unprotects; when protected by a password and withPassword is true,
    /// the given one must match (withPassword false removes the protection
    /// unchecked). Answers whether the protection was removed.
    [[nodiscard]] bool UnProtect(std::u16string_view password = {}, bool withPassword = false);
    /// The same from UTF-8 text.
    [[nodiscard]] bool UnProtect(std::string_view utf8Password, bool withPassword);

    /// Whether protection is on.
    bool FProtected = false;
    /// Whether the protection has a password.
    bool FIsPassword = false;
    /// The password's verifier (EncodePassword); 0 without a password.
    uint16_t FEncodedPassword = 0;
    /// What stays allowed on a protected sheet, one bit per action; the
    /// default allows selecting locked and unlocked cells, and bit 0 clear
    /// also protects the sheet's objects.
    uint16_t FOptions = 0x4400;
    /// A workbook's protection only: whether it covers the structure (the
    /// sheets cannot be added, removed, moved or renamed) and the windows
    /// (their size and place are fixed). Protection is on when either is.
    bool FStructure = true;
    /// See FStructure.
    bool FWindows = false;
};

/// Where outline summary rows and columns stand.
class TXLSOutline {
public:
    /// 1 when summary columns stand right of their details (default), 0 left.
    uint8_t SummaryColumn() const { return FSummaryColumn; }
    void SetSummaryColumn(int32_t value); ///< 0 or 1, others ignored
    /// 1 when summary rows stand below their details (default), 0 above.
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
    /// The most breaks one list keeps.
    static constexpr int32_t kMaxBreaks = 1026;
    /// The last position a break may stand before, between rows and between
    /// columns.
    static constexpr int32_t kLastRow = 65535;
    static constexpr int32_t kLastColumn = 255; ///< The last column a break may stand before.

    /// Breaks may stand before positions 1..lastPosition.
    explicit TXLSPageBreaks(int32_t lastPosition = kLastRow) : FLastPosition(lastPosition) {}

    /// Adds a break before the given 0-based row or column; a position
    /// already listed is not added twice. Answers the break's 1-based index,
    /// or 0 when the position is refused: outside 1..lastPosition, or a new
    /// break while the list holds kMaxBreaks.
    [[nodiscard]] int32_t Add(int32_t position);
    void Delete(int32_t index); ///< 1-based; out of range does nothing
    /// Removes every break.
    void Clear() { FPositions.clear(); }
    /// The number of breaks.
    int32_t Count() const { return static_cast<int32_t>(FPositions.size()); }
    /// The 0-based positions of the breaks, in the order they were added.
    const std::vector<uint16_t>& Positions() const { return FPositions; }

private:
    int32_t FLastPosition;
    std::vector<uint16_t> FPositions;
};

/// Breaks between rows (made with kLastRow) and between columns (made with
/// kLastColumn).
using TXLSHPageBreaks = TXLSPageBreaks;
using TXLSVPageBreaks = TXLSPageBreaks; ///< Vertical page breaks (before columns).

} // namespace vandrilo
