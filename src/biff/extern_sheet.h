#pragma once

#include "biff/sup_book.h"
#include "containers/hash.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrilo {

class TXLSBlob;

// Takes a finished record and appends it where it belongs, answering xlsOK
// or a failure code. The workbook passes its AddRecord here, which splits
// oversize records and counts their bytes toward the globals size.
using TAddRecord = std::function<int32_t(std::unique_ptr<TXLSBlob>)>;

// Questions the external-reference table asks the workbook (its worksheet
// collection) and the workbook's name table. Sheet positions are 1-based.
using TGetSheetIDByName = std::function<int32_t(const std::u16string& name)>;
using TGetSheetIndexByID = std::function<int32_t(int32_t sheetID)>;
using TGetSheetNameByIndex = std::function<std::u16string(int32_t position)>;
using TGetExcel5BookExternID = std::function<int32_t()>;
using TGetNameByID = std::function<std::u16string(int32_t nameID)>;
using TGetNameStoreIndexByID = std::function<int32_t(int32_t nameID)>;
using TGetNameIDByName = std::function<int32_t(const std::u16string& name, int32_t sheetID)>;
using TGetSheetIDByNameID = std::function<int32_t(int32_t nameID)>;

// One extern id: a range of sheets of this workbook, kept by sheet ids so
// that it survives moving, inserting and renaming sheets. The Store fields
// are recomputed by every save.
struct TlxExternSheetSheetItem {
    int32_t Sheet1ID = 0;
    int32_t Sheet2ID = 0;
    int32_t Count = 0;
    // 1-based position in EXTERNSHEET, -1 when not written.
    int32_t StoreIndex = -1;
    int32_t StoreSheet1Index = -1;
    int32_t StoreSheet2Index = -1;
    int32_t SupBookIndex = 0;
};

// The external-reference table. Formulas and defined names refer to sheets
// through extern ids handed out here; at save time the ids whose sheets
// still exist become the entries of EXTERNSHEET, in the order in which the
// id table lists its keys.
class TlxExternSheetSheet {
public:
    void SetGetSheetIDByName(TGetSheetIDByName callback) { FGetSheetIDByName = std::move(callback); }
    void SetGetSheetIndexByID(TGetSheetIndexByID callback) { FGetSheetIndexByID = std::move(callback); }
    void SetGetSheetNameByIndex(TGetSheetNameByIndex callback) { FGetSheetNameByIndex = std::move(callback); }
    void SetGetExcel5BookExternID(TGetExcel5BookExternID callback) { FGetExcel5BookExternID = std::move(callback); }
    void SetGetNameByID(TGetNameByID callback) { FGetNameByID = std::move(callback); }
    void SetGetNameStoreIndexByID(TGetNameStoreIndexByID callback) { FGetNameStoreIndexByID = std::move(callback); }
    void SetGetNameIDByName(TGetNameIDByName callback) { FGetNameIDByName = std::move(callback); }
    void SetGetSheetIDByNameID(TGetSheetIDByNameID callback) { FGetSheetIDByNameID = std::move(callback); }

    // The answers of the callbacks for this table and for the formula
    // engine; -1 or an empty name while a callback is not set.
    int32_t GetSheetIDByName(const std::u16string& name) const;
    int32_t GetSheetIndexByID(int32_t sheetID) const;
    std::u16string GetSheetNameByIndex(int32_t position) const;
    int32_t GetExcel5BookExternID() const;
    std::u16string GetNameByID(int32_t nameID) const;
    int32_t GetNameStoreIndexByID(int32_t nameID) const;
    int32_t GetNameIDByName(const std::u16string& name, int32_t sheetID) const;
    int32_t GetSheetIDByNameID(int32_t nameID) const;

    // The extern id for the sheets at positions first..last of this
    // workbook (either order), made on first request; -1 when a position
    // names no sheet.
    int32_t GetExternID(int32_t first, int32_t last);
    // The id's 1-based EXTERNSHEET position from the last CreateReferredList,
    // -1 when the id is unknown or not written.
    int32_t GetExternIndex(int32_t externID) const;
    // The current positions of the id's sheets, smaller first, and its
    // SUPBOOK index. xlsOK, or xlsFailed (all three -1) when the id is
    // unknown or one of its sheets no longer exists.
    [[nodiscard]] int32_t GetSheetIndexes(int32_t externID, int32_t& supBookIndex, int32_t& first,
                                          int32_t& last) const;
    // GetSheetIndexes of the k-th (1-based) id written to EXTERNSHEET.
    [[nodiscard]] int32_t GetReferredIndexes(int32_t k, int32_t& supBookIndex, int32_t& first,
                                             int32_t& last) const;

    // Save-time pass: lists the ids whose sheets still exist, numbering them
    // 1, 2, ... in the id table's key order; the others get -1.
    void CreateReferredList();
    int32_t ReferredCount() const { return static_cast<int32_t>(FReferredID.size()); }

    TXLSSupBook& SupBook() { return FSupBook; }
    const TXLSSupBook& SupBook() const { return FSupBook; }

    // Hands the BIFF8 EXTERNSHEET record of the referred list to addRecord
    // and answers its result; xlsFailed, with nothing handed over, when an
    // entry's sheets vanished since CreateReferredList or the list is longer
    // than the record's 16-bit count.
    [[nodiscard]] int32_t StoreExternSheet(const TAddRecord& addRecord) const;

private:
    const TlxExternSheetSheetItem* FindItem(int32_t externID) const;
    // The item's current sheet positions, smaller first; false when a sheet
    // is gone.
    bool SheetPositions(const TlxExternSheetSheetItem& item, int32_t& first, int32_t& last) const;
    int32_t SheetIDAt(int32_t position) const;

    // Items keyed by the decimal text of their extern id.
    THashObject<TlxExternSheetSheetItem> FItems;
    std::vector<int32_t> FReferredID;
    int32_t FCurrentID = 0;
    // "a:b" (sheet ids, smaller first) to extern id.
    THashInteger FExternHash;
    TXLSSupBook FSupBook;

    TGetSheetIDByName FGetSheetIDByName;
    TGetSheetIndexByID FGetSheetIndexByID;
    TGetSheetNameByIndex FGetSheetNameByIndex;
    TGetExcel5BookExternID FGetExcel5BookExternID;
    TGetNameByID FGetNameByID;
    TGetNameStoreIndexByID FGetNameStoreIndexByID;
    TGetNameIDByName FGetNameIDByName;
    TGetSheetIDByNameID FGetSheetIDByNameID;
};

} // namespace vandrilo
