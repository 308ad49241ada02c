#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandrilo {

class TXLSBlobList;

// One supporting workbook of the external references: this workbook itself,
// a workbook of add-in functions, or another workbook with its sheet names.
struct TXLSSupBookItem {
    bool FSelfDoc = false;
    std::u16string FDocUrl{};
    std::vector<std::u16string> FSheets{};
    bool FIsAddinFunc = false;
    std::u16string FAddinFuncName{};
};

// The SUPBOOK list that EXTERNSHEET entries point into. A workbook that was
// built in memory has only the item for itself, added on the first store;
// the other kinds of item come from files that were read.
class TXLSSupBook {
public:
    int32_t Count() const { return static_cast<int32_t>(FArr.size()); }
    // The item at a 0-based index; the index must lie inside the list.
    const TXLSSupBookItem& Item(int32_t index) const { return FArr.at(static_cast<std::size_t>(index)); }
    // Index of the item standing for this workbook, -1 while there is none.
    int32_t SelfIndex() const { return FSelfIndex; }

    // Appends an item and answers its index, or -1 (nothing added) when the
    // item cannot be written: a second self item, an add-in name longer than
    // the 255 characters its length byte holds, or another workbook whose
    // record would exceed the BIFF8 record size.
    int32_t Add(TXLSSupBookItem item);

    // Appends one SUPBOOK record per item, in list order, straight to the
    // list (adding the self item first when the list is empty). These
    // records bypass the workbook's record splitting and size counting, so
    // the answer is the number of bytes appended, which the caller adds to
    // its running size of the globals.
    uint32_t Store(TXLSBlobList& list, int32_t sheetCount);

private:
    std::vector<TXLSSupBookItem> FArr;
    int32_t FSelfIndex = -1;
};

} // namespace vandrilo
