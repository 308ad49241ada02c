#pragma once

#include "biff/xls_blob.h"
#include "containers/hash.h"
#include "imaging/picture_bytes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vandrilo {

class TBitmap;

// Picture kinds as the blip store entry and the BLIP record name them.
enum TMsoBlipType : uint8_t {
    msoblipERROR = 0,
    msoblipUNKNOWN = 1,
    msoblipEMF = 2,
    msoblipWMF = 3,
    msoblipPICT = 4,
    msoblipJPEG = 5,
    msoblipPNG = 6,
    msoblipDIB = 7,
};

// The instance a BLIP record of this kind is written with (0 for the kinds
// that have no BLIP record).
uint16_t MsoBlipInstance(TMsoBlipType kind);

// The kind picture bytes are loaded as, from their content (see
// DetectPictureKind): JPEG, PNG, DIB for BMP, WMF and EMF; anything else,
// GIF and icons among them, is msoblipUNKNOWN. The name of the file they
// came from plays no part.
TMsoBlipType MsoBlipTypeFromContent(std::span<const uint8_t> data);

// Metafile header fields of a stored metafile and the size in points of a
// metafile loaded from a file.
struct TBSEWMF {
    struct TRect {
        int16_t Left = 0;
        int16_t Top = 0;
        int16_t Right = 0;
        int16_t Bottom = 0;
    };
    struct TPoint {
        int32_t X = 0;
        int32_t Y = 0;
    };

    uint16_t m_cb = 0;
    TRect m_rcBounds;
    TPoint m_ptSize;
    uint16_t m_cbSave = 0;
    uint8_t m_fCompression = 0;
    uint8_t m_fFilter = 0;
    double Width = 0;
    double Height = 0;
    // The identifier of an enhanced metafile that was read.
    std::array<uint8_t, 16> EmfRgbUid{};

    // Bytes of the metafile header in a BLIP record.
    static constexpr uint32_t HeaderSize = 34;
};

// The 36-byte body of a blip store entry (BSE): picture kind, identifier,
// size of the BLIP record that follows and reference count.
class TXLSFBSE {
public:
    TXLSFBSE();

    // btWin32; setting it also sets btMacOS, which is PICT for EMF pictures.
    TMsoBlipType PictureType() const { return TMsoBlipType(FFBSE[0]); }
    void SetPictureType(TMsoBlipType value);
    uint32_t RefCount() const { return Field(24); }
    void SetRefCount(uint32_t value) { SetField(24, value); }
    // Bytes of the BLIP record that follows, header included.
    uint32_t Size() const { return Field(20); }
    void SetSize(uint32_t value) { SetField(20, value); }
    uint8_t NameLength() const { return FFBSE[33]; }
    void SetNameLength(uint8_t value) { FFBSE[33] = value; }
    static constexpr uint32_t DataSize() { return 36; }
    // Copies the first 16 bytes of value (fewer when it is shorter) into
    // the identifier.
    void SetHash(std::span<const uint8_t> value);

    // Not written: entries never carry a name.
    const std::u16string& PictureName() const { return FPictureName; }
    void SetPictureName(std::u16string value) { FPictureName = std::move(value); }

    // Appends the 36 bytes.
    void AddData(TXLSBlob& Data) const;

private:
    uint32_t Field(size_t offset) const;
    void SetField(size_t offset, uint32_t value);

    std::array<uint8_t, 36> FFBSE{};
    std::u16string FPictureName;
};

// One stored picture: its bytes as they go into the BLIP record, its kind,
// how often it was added and its MD4 digest, which identifies it.
class TMSOPicture {
public:
    // Picture files larger than this are refused; every size the picture
    // records carry must stay far below 4 GB.
    static constexpr uint64_t MaxFileSize = uint64_t(256) << 20;

    TMSOPicture();
    TMSOPicture(const TMSOPicture&) = delete;
    TMSOPicture& operator=(const TMSOPicture&) = delete;

    // Loads a picture file; the kind follows the content, whatever the
    // file's name (see MsoBlipTypeFromContent). JPEG and PNG files are kept
    // byte for byte, BMP files are decoded and kept as PNG, WMF and EMF files
    // are drawn at their own size and kept as PNG, with that size in points
    // in BSEWMF().Width and Height.
    // Answers 1; raises EXLSError("Unsupported picture type") for content of
    // any other kind, EXLSError("Damaged picture file") for a JPEG or PNG
    // that is not complete (see IsCompletePicture), and EXLSError for files
    // that cannot be read or decoded.
    int32_t LoadFromFile(const std::filesystem::path& AFileName);
    // The same for the bytes of a picture file held in memory.
    int32_t LoadFromMemory(std::span<const uint8_t> data);
    // Keeps a bitmap as a PNG picture (opaque, 24 bits per pixel). Answers 1;
    // raises EXLSError for an empty bitmap.
    int32_t LoadFromFileBMP(const TBitmap& Bitmap);

    // The picture's own size in points (pixels x 0.75; a metafile's size
    // from its header), what a new frame showing it is sized to: 100 x 100
    // when it cannot be measured.
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }

    // Bytes of the BSE record plus the BLIP record.
    uint32_t Size() const;
    // The BSE and BLIP records are written in two parts, so that the
    // picture's bytes go out from where they are kept instead of being copied
    // into a record buffer first: a new buffer holding the BSE record and the
    // BLIP record up to the picture's bytes, then those bytes (none when the
    // picture was never loaded).
    std::unique_ptr<TXLSBlob> GetRecordsHead() const;
    std::span<const uint8_t> RecordsTail() const;
    // Writes the picture bytes to a new file: 1, or -1 when the file cannot
    // be created or written.
    [[nodiscard]] int32_t SaveAs(const std::filesystem::path& Fname) const;

    // The digest as 32 upper-case hexadecimal digits.
    std::u16string HashKey() const;

    // The picture's bytes as the BLIP record holds them.
    std::span<const uint8_t> Data() const { return FData.Bytes(); }
    const TXLSBlob& Hash() const { return FHash; }
    TMsoBlipType PictureType() const { return FPictureType; }
    void SetPictureType(TMsoBlipType value) { FPictureType = value; }
    uint32_t RefCount() const { return FRefCount; }
    void SetRefCount(uint32_t value) { FRefCount = value; }
    // 0-based position in the picture store.
    uint32_t BlipID() const { return FBlipID; }
    void SetBlipID(uint32_t value) { FBlipID = value; }
    const std::u16string& BlipName() const { return FBlipName; }
    const std::filesystem::path& Filename() const { return FFileName; }
    TBSEWMF& BSEWMF() { return FBSEWMF; }
    const TBSEWMF& BSEWMF() const { return FBSEWMF; }

private:
    // Loads the content of a picture file by its kind.
    int32_t Load(TPictureBytes file);
    // Takes new picture bytes: reference count 1 and their digest.
    void SetData(TPictureBytes data);

    TPictureBytes FData;
    TMsoBlipType FPictureType = msoblipERROR;
    uint32_t FRefCount = 0;
    TXLSBlob FHash;
    uint32_t FBlipID = 0;
    std::u16string FBlipName;
    std::filesystem::path FFileName;
    TBSEWMF FBSEWMF;
    double FWidth = 0;
    double FHeight = 0;
};

// The workbook's picture store: every distinct picture once, in the order
// it was first added, found again by its digest.
class TMSOPictureList {
public:
    // Pictures that would make the store's records larger than this are not
    // added.
    static constexpr uint32_t MaxStoreSize = 0x7FFFFFFF;

    TMSOPictureList() = default;
    TMSOPictureList(const TMSOPictureList&) = delete;
    TMSOPictureList& operator=(const TMSOPictureList&) = delete;

    // Adds a picture file or a bitmap and answers the stored picture: a new
    // one, or the one already stored with the same bytes, whose reference
    // count goes up. Answers nullptr, leaving the store unchanged, when the
    // picture cannot be loaded.
    TMSOPicture* LoadFromFile(const std::filesystem::path& AFileName);
    TMSOPicture* LoadFromMemory(std::span<const uint8_t> data);
    TMSOPicture* LoadFromFileBMP(const TBitmap& Bitmap);

    // Number of distinct pictures.
    int32_t Count() const { return int32_t(FList.size()); }
    // The picture at a 0-based position; nullptr outside the list.
    TMSOPicture* Item(int32_t index) const;
    // 0 when empty, else every picture's Size plus the 8-byte header of the
    // store container.
    uint32_t Size() const { return FList.empty() ? 0 : FPicturesSize + 8; }
    // Forgets every picture; positions start again at 0.
    void Clear();

private:
    template <class Load> TMSOPicture* Add(Load load);

    std::vector<std::unique_ptr<TMSOPicture>> FList;
    int32_t FCurBlipID = 0;
    THashObject<TMSOPicture> FPicturesHash{false}; // an index; FList owns the pictures
    uint32_t FPicturesSize = 0;
};

} // namespace vandrilo
