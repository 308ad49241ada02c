#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace vandrilo {

class TXLSKeyList;

// The settings of one column, read directly by the COLINFO record writer.
// Formats change through TXLSColumnInfoList, which counts them in the format
// table.
//
// Widths are kept in 1/256 of a character plus a margin of 182 (2340 is 8.43
// characters); below one character the stored value is width x 256 x 1.8.
struct TXLSColumnInfo {
    // The widest column spreadsheet programs accept, in characters.
    static constexpr float kMaxWidth = 255.0f;

    uint16_t FWidth = 2340;
    int32_t FXFIndex = 15;
    bool FHidden = false;
    uint8_t FOutlineLevel = 0; // outline level minus 1 (0..7)

    // Width in characters, to the hundredth.
    float Width() const;
    // 8.43 gives 2340, 0.5 gives 230. Ignored unless ValidWidth(value).
    void SetWidth(float value);
    static bool ValidWidth(float value) { return value >= 0.0f && value <= kMaxWidth; }
    // 1..8.
    int32_t OutlineLevel() const { return FOutlineLevel + 1; }
    // Ignored outside 1..8.
    void SetOutlineLevel(int32_t value);
};

// The per-column settings of a sheet: one entry per column 0..255, made on
// demand. Columns without an entry read the default entry (8.43 characters,
// format 0). Format references of the entries are counted in the workbook's
// format table.
class TXLSColumnInfoList {
public:
    static constexpr int32_t kMaxCol = 255;

    explicit TXLSColumnInfoList(TXLSKeyList* xfList);
    TXLSColumnInfoList(const TXLSColumnInfoList&) = delete;
    TXLSColumnInfoList& operator=(const TXLSColumnInfoList&) = delete;
    ~TXLSColumnInfoList();

    // The entry, or nullptr (also outside 0..255).
    TXLSColumnInfo* GetColInfo(int32_t col) const;

    // Readers: width and format are the entry's, else the default entry's;
    // a column without an entry is not hidden and has outline level 1.
    float GetWidth(int32_t index) const;
    bool GetHidden(int32_t index) const;
    int32_t GetXF(int32_t index) const;
    int32_t GetOutlineLevel(int32_t index) const;

    // Setters make the entry when needed and ignore an index outside 0..255.
    void SetWidth(int32_t index, float value);
    void SetHidden(int32_t index, bool value);
    // Moves the column's format reference from its old format to value.
    void SetXF(int32_t index, int32_t value);
    // Level 1 only changes an existing entry; 2..8 make the entry; other
    // values are ignored.
    void SetOutLineLevel(int32_t index, int32_t value);
    // Copies width, format, hidden flag and outline level from source (the
    // default entry when null).
    void CopyColFormat(int32_t dstCol, const TXLSColumnInfo* source);

    // Settings of columns without an entry; StandardWidth of the sheet.
    TXLSColumnInfo& DefaultColInfo() { return FDefaultColInfo; }
    const TXLSColumnInfo& DefaultColInfo() const { return FDefaultColInfo; }

    // Lowest and highest column with an entry (0 while none) and the number
    // of entries.
    uint16_t MinCol() const { return FMinCol; }
    uint16_t MaxCol() const { return FMaxCol; }
    uint16_t ColCount() const { return FColCount; }
    // Highest outline level minus 1 met while COLINFO records were written;
    // reset and raised by the writer.
    uint8_t MaxOutlineLevel() const { return FMaxOutlineLevel; }
    void SetMaxOutlineLevel(uint8_t value) { FMaxOutlineLevel = value; }

    // The lowest column whose GetHidden is false (0 if every column is
    // hidden).
    int32_t FirstVisibleColumn() const;

private:
    static bool InRange(int32_t index) { return index >= 0 && index <= kMaxCol; }
    // The entry, made when missing with the default entry's width and
    // format; nullptr outside 0..255.
    TXLSColumnInfo* GetOrCreateColInfo(int32_t index);
    const TXLSColumnInfo& Effective(int32_t index) const;

    TXLSKeyList* FXFList;
    std::array<std::unique_ptr<TXLSColumnInfo>, 256> FColumns;
    TXLSColumnInfo FDefaultColInfo;
    uint16_t FMinCol = 0;
    uint16_t FMaxCol = 0;
    uint16_t FColCount = 0;
    uint8_t FMaxOutlineLevel = 0;
};

} // namespace vandrilo
