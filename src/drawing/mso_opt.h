#pragma once

#include "biff/xls_blob.h"
#include "drawing/mso_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vandrilo {

// One shape property: a 16-bit option word (bits 0-13 the property id, bit
// 14 "the value is a picture index", bit 15 "the value is the length of
// extra data") and a 32-bit value, with the extra data of a complex
// property.
class TMsoFbtOptItem {
public:
    static constexpr uint16_t MaxPid = 0x3FFF;
    static constexpr uint16_t BlipIdFlag = 0x4000;
    static constexpr uint16_t ComplexFlag = 0x8000;
    // The fixed part: option word and value.
    static constexpr uint32_t FixedSize = 6;

    explicit TMsoFbtOptItem(uint16_t pid = 0, uint32_t value = 0);

    // The option word as written: id and both flags.
    uint16_t Option() const { return FOption; }
    uint16_t Pid() const { return FOption & MaxPid; }
    // Changes the id only when it fits in 14 bits; the flags stay.
    void SetPid(uint16_t value);
    bool isBlipID() const { return (FOption & BlipIdFlag) != 0; }
    void SetisBlipID(bool value);
    bool isComplex() const { return (FOption & ComplexFlag) != 0; }
    void SetisComplex(bool value);
    // For a complex property, the length of the extra data.
    uint32_t Value() const { return FValue; }
    void SetValue(uint32_t value) { FValue = value; }

    const TXLSBlob* ExtraData() const { return FExtraData.get(); }
    void SetExtraData(std::unique_ptr<TXLSBlob> data) { FExtraData = std::move(data); }
    // Whether the extra data is written after the table's fixed part: the
    // property is complex, its value is not 0 and the data exists.
    bool WritesExtraData() const;

    // 6, plus the extra data when it is written.
    uint32_t Size() const;

    // A text kept as complex data: UTF-16LE code units and one 0x0000
    // terminator, the value being their byte count. Reading gives the text
    // without its terminator, or an empty text for a simple property.
    std::u16string WideStringValue() const;
    void SetWideStringValue(std::u16string_view value);

private:
    uint16_t FOption = 0;
    uint32_t FValue = 0;
    std::unique_ptr<TXLSBlob> FExtraData;
};

// The property table of a shape or of the drawing group (OPT), keyed by
// property id and written in ascending id order whatever the order the
// properties were set in.
class TMsoFbtOpt : public TMsoFbt {
public:
    uint32_t Count() const { return static_cast<uint32_t>(FArr.size()); }
    bool isDefined(uint16_t Pid) const { return FArr.contains(Pid); }
    // The property with that id, or nullptr.
    TMsoFbtOptItem* Item(uint16_t Pid) const;
    // Puts item under Pid (its id becomes Pid), replacing any property there.
    // A missing item or an id beyond 14 bits is ignored.
    void SetItem(uint16_t Pid, std::unique_ptr<TMsoFbtOptItem> item);
    // A missing property reads as 0; setting creates it when missing.
    uint32_t LongValue(uint16_t Pid) const;
    void SetLongValue(uint16_t Pid, uint32_t value);
    // A missing property reads as an empty text; setting creates it.
    std::u16string WideStringValue(uint16_t Pid) const;
    void SetWideStringValue(uint16_t Pid, std::u16string_view value);
    void DeleteItem(uint16_t Pid) { FArr.erase(Pid); }

    // 8, plus every property's Size.
    uint32_t Size() const override;
    // Header (version 3, instance the property count), every property's
    // option word and value, then the extra data of the complex ones, both
    // in ascending id order.
    void AddData(TXLSBlob& Data) const override;

private:
    // The property with that id, created when missing; nullptr for an id
    // beyond 14 bits.
    TMsoFbtOptItem* Ensure(uint16_t Pid);

    std::map<uint16_t, std::unique_ptr<TMsoFbtOptItem>> FArr;
};

} // namespace vandrilo
