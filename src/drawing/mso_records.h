#pragma once

#include "biff/xls_blob.h"
#include "drawing/mso_header.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vandrilo {

// Base of the Office Drawing record classes. Every record is written in two
// passes: Size answers the bytes AddData will append (header included), so
// the enclosing writers can fill in container and record lengths and size
// their buffers before any byte is written. Size and AddData agree byte for
// byte; a Size of 0 means the record writes nothing.
class TMsoFbt {
public:
    TMsoFbt() = default;
    TMsoFbt(const TMsoFbt&) = delete;
    TMsoFbt& operator=(const TMsoFbt&) = delete;
    virtual ~TMsoFbt() = default;

    // Bytes written by AddData, header included.
    virtual uint32_t Size() const = 0;
    // Appends the record, header first.
    virtual void AddData(TXLSBlob& Data) const = 0;
    // A new buffer of exactly Size bytes holding the record; nullptr when
    // the record writes nothing.
    std::unique_ptr<TXLSBlob> GetData() const;

    // The header of a record that was read, or of an opaque record.
    const std::optional<TMSOHeader>& Header() const { return FHeader; }
    void SetHeader(const TMSOHeader& header) { FHeader = header; }

protected:
    std::optional<TMSOHeader> FHeader;
};

// A record kept as it is: a header and an opaque body. Without a header it
// writes nothing. The length written is the body's, so the record is
// well-formed even when the header it was given says otherwise.
class TMsoFbtUnknown : public TMsoFbt {
public:
    TMsoFbtUnknown() = default;
    TMsoFbtUnknown(const TMSOHeader& header, TXLSBlob data);

    TXLSBlob& Data() { return FData; }
    const TXLSBlob& Data() const { return FData; }

    uint32_t Size() const override;
    void AddData(TXLSBlob& Data) const override;

private:
    TXLSBlob FData;
};

// The shape record (Sp): shape type in the header's instance, then the shape
// id and the shape flags.
class TMsoFbtSp : public TMsoFbt {
public:
    static constexpr uint32_t RecordSize = 16;

    TMsoFbtSp(uint8_t version, uint32_t flags, uint16_t shapeType);

    uint8_t Ver() const { return FVer; }
    void SetVer(uint8_t value) { FVer = value; }
    uint16_t ShapeType() const { return FShapeType; }
    void SetShapeType(uint16_t value) { FShapeType = value; }
    // Shape flags ([MS-ODRAW] FSP flags).
    uint32_t Persistent() const { return FPersistent; }
    void SetPersistent(uint32_t value) { FPersistent = value; }
    // Assigned when the sheet is saved.
    uint32_t ShapeId() const { return FShapeID; }
    void SetShapeId(uint32_t value) { FShapeID = value; }

    uint32_t Size() const override { return RecordSize; }
    void AddData(TXLSBlob& Data) const override;

private:
    uint8_t FVer;
    uint16_t FShapeType;
    uint32_t FPersistent;
    uint32_t FShapeID = 0;
};

} // namespace vandrilo
