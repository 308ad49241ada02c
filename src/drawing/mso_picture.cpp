/*
 * Loads pictures, turns them into the form the workbook stores, and builds their store records.
 * File and memory input meet in Load, which picks the path by content: JPEG and PNG bytes are
 * kept, while bitmaps and metafiles pass through LoadFromFileBMP and become PNG. Both ways end in
 * SetData, which computes the digest that TMSOPictureList uses to find duplicates. For writing,
 * GetRecordsHead must be followed directly by the bytes of RecordsTail, and Size covers the two
 * together.
 */
#include "drawing/mso_picture.h"

#include "drawing/md4.h"
#include "drawing/mso_header.h"
#include "imaging/bmp_decoder.h"
#include "imaging/metafile.h"
#include "imaging/picture_kind.h"
#include "imaging/picture_size.h"
#include "imaging/png_encoder.h"
#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <fstream>
#include <new>

namespace vandrilo {

namespace {

constexpr uint8_t BSEVersion = 2;
constexpr uint32_t RecordHeaderSize = TMSOHeader::HeaderSize;
constexpr uint32_t IdentifierSize = 16;
// A BSE record without its BLIP: header and entry.
constexpr uint32_t BSERecordSize = RecordHeaderSize + TXLSFBSE::DataSize();

bool IsMetafile(TMsoBlipType kind)
{
    return kind == msoblipEMF || kind == msoblipWMF;
}

// A buffer for a picture file of size bytes.
TPictureBytes NewPictureBuffer(size_t size)
{
    try {
        return TPictureBytes(size);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as the same error type as the other load failures.
        throw EXLSError("Out of memory for picture file");
    }
}

// The whole content of a picture file, read with one open and one read into
// a buffer of the file's size.
TPictureBytes ReadPictureFile(const std::filesystem::path& fileName)
{
    if (!IsRegularFile(fileName))
        throw EXLSError("Cannot open picture file");
    // Opening at the end makes tellg give the file's length; the seek below returns to the start
    // before reading.
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    if (!file)
        throw EXLSError("Cannot open picture file");
    const std::streamoff length = file.tellg();
    // Tested before the unsigned cast, which would turn -1 into a huge number and report the file
    // as too large.
    if (length < 0)
        throw EXLSError("Cannot read picture file");
    if (uint64_t(length) > TMSOPicture::MaxFileSize)
        throw EXLSError("Picture file too large");
    TPictureBytes data = NewPictureBuffer(size_t(length));
    file.seekg(0);
    if (length > 0 && !file.read(reinterpret_cast<char*>(data.Buffer()), length))
        throw EXLSError("Cannot read picture file");
    data.Truncate(size_t(length));
    return data;
}

// Kinds without a case here become msoblipUNKNOWN; they are the same ones Load refuses.
TMsoBlipType BlipType(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::Jpeg:
        return msoblipJPEG;
    case TPictureKind::Png:
        return msoblipPNG;
    case TPictureKind::Bmp:
        return msoblipDIB;
    case TPictureKind::Wmf:
        return msoblipWMF;
    case TPictureKind::Emf:
        return msoblipEMF;
    default:
        return msoblipUNKNOWN;
    }
}

} // namespace

uint16_t MsoBlipInstance(TMsoBlipType kind)
{
    switch (kind) {
    case msoblipEMF:
        return 0x3D4;
    case msoblipWMF:
        return 0x216;
    case msoblipPICT:
        return 0x542;
    case msoblipJPEG:
        return 0x46A;
    case msoblipPNG:
        return 0x6E0;
    case msoblipDIB:
        return 0x7A8;
    default:
        return 0;
    }
}

TMsoBlipType MsoBlipTypeFromContent(std::span<const uint8_t> data)
{
    return BlipType(DetectPictureKind(data));
}

// ---- TXLSFBSE ----

TXLSFBSE::TXLSFBSE()
{
    FFBSE[18] = 0xFF; // tag 0x00FF
    FFBSE[34] = 0x88;
    FFBSE[35] = 0x02;
}

void TXLSFBSE::SetPictureType(TMsoBlipType value)
{
    FFBSE[0] = value;
    FFBSE[1] = value == msoblipEMF ? msoblipPICT : value;
}

void TXLSFBSE::SetHash(std::span<const uint8_t> value)
{
    // The identifier fills bytes 2 to 17, so copying more than 16 would overwrite the tag at byte
    // 18. A shorter value leaves the remaining bytes as they were.
    const size_t count = std::min<size_t>(value.size(), IdentifierSize);
    std::copy_n(value.begin(), count, FFBSE.begin() + 2);
}

uint32_t TXLSFBSE::Field(size_t offset) const
{
    // Fields are little-endian whatever the host's byte order. Widening each byte before the shift
    // keeps the top one from being shifted into the sign bit of an int.
    return uint32_t(FFBSE[offset]) | uint32_t(FFBSE[offset + 1]) << 8 |
           uint32_t(FFBSE[offset + 2]) << 16 | uint32_t(FFBSE[offset + 3]) << 24;
}

void TXLSFBSE::SetField(size_t offset, uint32_t value)
{
    // The lowest byte goes first: 513 is stored as 01 02 00 00.
    for (size_t i = 0; i < 4; ++i)
        FFBSE[offset + i] = uint8_t(value >> (8 * i));
}

void TXLSFBSE::AddData(TXLSBlob& Data) const
{
    Data.AddBytes(FFBSE);
}

// ---- TMSOPicture ----

TMSOPicture::TMSOPicture() : FHash(IdentifierSize)
{
    // The buffer has its full 16-byte length from the start, and SetData copies each digest over
    // it.
    FHash.SetDataSize(IdentifierSize);
}

int32_t TMSOPicture::LoadFromFile(const std::filesystem::path& AFileName)
{
    // The name is set before reading, so it stays set even when loading throws.
    FFileName = AFileName;
    return Load(ReadPictureFile(AFileName));
}

int32_t TMSOPicture::LoadFromMemory(std::span<const uint8_t> data)
{
    // The limit is tested before the buffer is allocated. The bytes are then copied because the
    // picture keeps them after the caller's span may be gone.
    if (data.size() > MaxFileSize)
        throw EXLSError("Picture file too large");
    TPictureBytes file = NewPictureBuffer(data.size());
    std::copy(data.begin(), data.end(), file.Buffer());
    file.Truncate(data.size());
    return Load(std::move(file));
}

int32_t TMSOPicture::Load(TPictureBytes file)
{
    const TPictureKind kind = DetectPictureKind(file.Bytes());
    switch (kind) {
    case TPictureKind::Jpeg:
    case TPictureKind::Png:
        // A picture no reader could show is refused rather than stored; the
        // same pass over the bytes measures it.
        if (!MeasureCompletePicture(kind, file.Bytes(), FWidth, FHeight))
            throw EXLSError("Damaged picture file");
        FPictureType = BlipType(kind);
        SetData(std::move(file));
        return xlsOK;
    case TPictureKind::Bmp: {
        // The file's bytes are let go before the pixels are encoded: with
        // the bitmap and the PNG they would make three copies of a large
        // picture in memory at once.
        const TBitmap bitmap = DecodeBmp(file.Bytes());
        file = TPictureBytes();
        return LoadFromFileBMP(bitmap);
    }
    case TPictureKind::Wmf:
    case TPictureKind::Emf: {
        // Metafiles are drawn at their own size and stored as PNG; their
        // size in points is the one their header gives.
        const TMetafile metafile(file.Bytes(), kind == TPictureKind::Wmf ? TMetafileKind::WMF
                                                                         : TMetafileKind::EMF);
        // This call sets the size from the drawn bitmap, so the header's size in points has to be
        // assigned after it. The kind becomes PNG, not a metafile kind.
        LoadFromFileBMP(metafile.Draw());
        FBSEWMF.Width = FWidth = metafile.Header().WidthPoints();
        FBSEWMF.Height = FHeight = metafile.Header().HeightPoints();
        return xlsOK;
    }
    default:
        throw EXLSError("Unsupported picture type");
    }
}

int32_t TMSOPicture::LoadFromFileBMP(const TBitmap& Bitmap)
{
    // The encoder drops the alpha channel of a 32-bit bitmap, as the store
    // keeps bitmaps opaque at 24 bits per pixel.
    TPictureBytes png = EncodePng(Bitmap);
    // Encoding comes first, so if it throws, the picture keeps its former size, kind and bytes.
    GetBitmapSize(Bitmap, FWidth, FHeight);
    FPictureType = msoblipPNG;
    SetData(std::move(png));
    return xlsOK;
}

void TMSOPicture::SetData(TPictureBytes data)
{
    FData = std::move(data);
    FRefCount = 1;
    // The digest covers the bytes as stored, so a BMP file is identified by the PNG made from it,
    // not by its own content.
    const TMD4Hash::TDigest digest = TMD4Hash::Digest(FData.Bytes());
    FHash.CopyMem(digest, 0, IdentifierSize, 0);
}

uint32_t TMSOPicture::Size() const
{
    // A picture that was never loaded has only the 44-byte entry record. A PNG of 1000 bytes takes
    // 44 + (8 + 16 + 1) + 1000 = 1069.
    if (FPictureType == msoblipERROR)
        return BSERecordSize;
    // BLIP: header, identifier, then the metafile header or one tag byte.
    const uint32_t blipFixed =
        RecordHeaderSize + IdentifierSize + (IsMetafile(FPictureType) ? TBSEWMF::HeaderSize : 1);
    return BSERecordSize + blipFixed + uint32_t(FData.Size());
}

std::unique_ptr<TXLSBlob> TMSOPicture::GetRecordsHead() const
{
    const uint32_t size = Size();
    // The buffer is sized for everything but the picture's bytes: 69 for a PNG of 1000 bytes,
    // whose records total 1069.
    auto data = std::make_unique<TXLSBlob>(size - uint32_t(RecordsTail().size()));
    // The store entry and the BLIP record both carry this identifier. An EMF uses the one kept in
    // its metafile fields instead of the digest.
    const std::span<const uint8_t> identifier =
        FPictureType == msoblipEMF ? std::span<const uint8_t>(FBSEWMF.EmfRgbUid) : FHash.Bytes();

    AddMsoHeader(*data, BSEVersion, FPictureType, size - RecordHeaderSize, msofbtBSE);
    TXLSFBSE entry;
    entry.SetPictureType(FPictureType);
    entry.SetHash(identifier);
    // Counts the BLIP record with its header, 1069 - 44 = 1025 for the 1000-byte PNG, and 0 for a
    // picture never loaded.
    entry.SetSize(size - BSERecordSize);
    entry.SetRefCount(FRefCount);
    entry.AddData(*data);
    if (FPictureType == msoblipERROR)
        return data;

    // The length leaves out the BLIP's own header, 1025 - 8 = 1017 in the same example:
    // identifier, tag byte and picture bytes.
    AddMsoHeader(*data, 0, MsoBlipInstance(FPictureType), size - BSERecordSize - RecordHeaderSize,
                 uint16_t(msofbtBlipFirst + FPictureType));
    data->AddBytes(identifier);
    // The loaders store only JPEG and PNG, so this branch is reached only when SetPictureType has
    // chosen a metafile kind. The fields written must add up to TBSEWMF::HeaderSize, 4 + 16 + 8 +
    // 4 + 1 + 1 = 34, because Size counts on it.
    if (IsMetafile(FPictureType)) {
        const TBSEWMF& wmf = FBSEWMF;
        data->AddLong(wmf.m_cb);
        // Each 16-bit bound is widened as a signed number, so -1 becomes 0xFFFFFFFF and not
        // 0x0000FFFF.
        for (int16_t bound :
             {wmf.m_rcBounds.Left, wmf.m_rcBounds.Top, wmf.m_rcBounds.Right, wmf.m_rcBounds.Bottom})
            data->AddLong(uint32_t(int32_t(bound)));
        data->AddLong(uint32_t(wmf.m_ptSize.X));
        data->AddLong(uint32_t(wmf.m_ptSize.Y));
        data->AddLong(wmf.m_cbSave);
        data->AddByte(wmf.m_fCompression);
        data->AddByte(wmf.m_fFilter);
    } else {
        data->AddByte(0);
    }
    return data;
}

std::span<const uint8_t> TMSOPicture::RecordsTail() const
{
    // Uses the same test as Size and GetRecordsHead; all three must agree on when there is no BLIP
    // record.
    return FPictureType == msoblipERROR ? std::span<const uint8_t>() : FData.Bytes();
}

int32_t TMSOPicture::SaveAs(const std::filesystem::path& Fname) const
{
    std::ofstream file(Fname, std::ios::binary | std::ios::trunc);
    if (!file)
        return xlsFailed;
    const auto bytes = FData.Bytes();
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the state
    // tested below.
    file.close();
    return file ? xlsOK : xlsFailed;
}

std::u16string TMSOPicture::HashKey() const
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string key;
    key.reserve(2 * IdentifierSize);
    for (uint8_t b : FHash.Bytes()) {
        // The high half of the byte comes first, so 0x3F becomes "3F".
        key += Digits[b >> 4];
        key += Digits[b & 0x0F];
    }
    return key;
}

// ---- TMSOPictureList ----

template <class Load> TMSOPicture* TMSOPictureList::Add(Load load)
{
    // The picture is loaded outside the store, so a failure has nothing to undo. The loaders
    // report failure by throwing, and their return value is not used.
    auto picture = std::make_unique<TMSOPicture>();
    try {
        load(*picture);
    } catch (const std::exception&) {
        return nullptr; // the picture could not be loaded: nothing is stored
    }

    const std::u16string key = picture->HashKey();
    // A duplicate only raises the count. The new object is dropped on return, so the stored
    // picture keeps the file name it was first loaded with.
    if (TMSOPicture* stored = FPicturesHash.GetValue(key)) {
        stored->SetRefCount(stored->RefCount() + 1);
        return stored;
    }
    const uint32_t size = picture->Size();
    // Comparing with the room left avoids a sum that could wrap. The 8 is the container header
    // that Size adds, and since accepted pictures stay within the limit, the subtraction cannot go
    // below 0.
    if (size > MaxStoreSize - 8 - FPicturesSize)
        return nullptr;

    // The counter rises with each picture appended and Clear resets both, so the id equals the
    // picture's index in FList.
    picture->SetBlipID(uint32_t(FCurBlipID++));
    FPicturesSize += size;
    // The index holds a plain pointer. It stays valid when the unique_ptr moves into the list and
    // when the list grows, as the picture itself does not move.
    FPicturesHash.SetValue(key, picture.get());
    FList.push_back(std::move(picture));
    return FList.back().get();
}

TMSOPicture* TMSOPictureList::LoadFromFile(const std::filesystem::path& AFileName)
{
    return Add([&](TMSOPicture& picture) { picture.LoadFromFile(AFileName); });
}

TMSOPicture* TMSOPictureList::LoadFromMemory(std::span<const uint8_t> data)
{
    return Add([&](TMSOPicture& picture) { picture.LoadFromMemory(data); });
}

TMSOPicture* TMSOPictureList::LoadFromFileBMP(const TBitmap& Bitmap)
{
    return Add([&](TMSOPicture& picture) { picture.LoadFromFileBMP(Bitmap); });
}

TMSOPicture* TMSOPictureList::Item(int32_t index) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && index < Count() ? FList[size_t(index)].get() : nullptr;
}

void TMSOPictureList::Clear()
{
    // The index is emptied before the pictures it points to are destroyed. Pointers handed out
    // earlier by the load methods or Item are invalid afterwards.
    FPicturesHash.Clear();
    FList.clear();
    FCurBlipID = 0;
    FPicturesSize = 0;
}

} // namespace vandrilo
