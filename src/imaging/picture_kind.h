#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace vandrilo {

// What a picture file holds, told by its first bytes and never by its name:
// a JPEG named .png is a JPEG. The library, the window and vandrilo-cli all
// ask this one question.
enum class TPictureKind { Unknown, Jpeg, Png, Bmp, Wmf, Emf, Gif, Icon };

// Bytes the signatures need: an EMF names itself at offset 40.
inline constexpr size_t PictureSignatureSize = 44;

// The fixed parts of a PNG file, for the code that checks PNG files and
// the code that writes them: the signature, the framing of every chunk
// (length, type and CRC) and the size of the IHDR chunk's data.
inline constexpr std::array<uint8_t, 8> PngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr size_t PngChunkFraming = 12;
inline constexpr uint32_t PngHeaderDataSize = 13;

// The kind from the file's first bytes (more are ignored):
//   JPEG            FF D8 FF
//   PNG             89 'P' 'N' 'G' 0D 0A 1A 0A
//   BMP             'B' 'M'
//   WMF             D7 CD C6 9A (placeable header), or a plain header:
//                   type 1 or 2 and a header size of 9 words
//   EMF             record type 1, then " EMF" at offset 40
//   GIF             'G' 'I' 'F' '8'
//   icon            00 00 01 00
// Anything else, and a file too short for its signature, is Unknown.
TPictureKind DetectPictureKind(std::span<const uint8_t> head);

// The kind of a file's content; Unknown when it cannot be read, or is not a
// regular file (a pipe would block the reader).
TPictureKind DetectPictureFileKind(const std::filesystem::path& fileName);

// The kinds a workbook holds: JPEG and PNG as they are, BMP, WMF and EMF
// converted to PNG.
bool IsStoredPictureKind(TPictureKind kind);

} // namespace vandrilo
