#include <vandrilo/sheet_options.h>

#include "base/wide_string.h"
#include "model/a1_reference.h"

#include <algorithm>
#include <cmath>

namespace vandrilo {

void TXLSPanes::SetX(float value)
{
    if (std::isfinite(value) && value >= 0)
        FX = value;
}

void TXLSPanes::SetY(float value)
{
    if (std::isfinite(value) && value >= 0)
        FY = value;
}

void TXLSPanes::SetRow(int32_t value)
{
    if (value >= 0 && value <= kMaxRow) FRow = value;
}

void TXLSPanes::SetCol(int32_t value)
{
    if (value >= 0 && value <= kMaxCol) FCol = static_cast<int16_t>(value);
}

void TXLSPanes::SetRowTop(int32_t value)
{
    if (value >= -1 && value <= kMaxRow) FRowTop = value;
}

void TXLSPanes::SetColLeft(int32_t value)
{
    if (value >= -1 && value <= kMaxCol) FColLeft = static_cast<int16_t>(value);
}

uint16_t EncodePassword(std::u16string_view password)
{
    // The BIFF password verifier: the password's length followed by the low
    // byte of each character, folded from the last byte to the first with a
    // 15-bit rotate and XOR, then XORed with 0xCE4B. An empty password has
    // no verifier.
    if (password.empty()) return 0;
    const size_t length = std::min<size_t>(password.size(), 15);
    uint16_t verifier = 0;
    const auto fold = [&verifier](uint8_t byte) {
        verifier = static_cast<uint16_t>(((verifier >> 14) & 1) | ((verifier << 1) & 0x7FFF));
        verifier ^= byte;
    };
    for (size_t i = length; i > 0; --i) fold(static_cast<uint8_t>(password[i - 1]));
    fold(static_cast<uint8_t>(length));
    return static_cast<uint16_t>(verifier ^ 0xCE4B);
}

uint16_t EncodePassword(std::string_view utf8Password)
{
    return EncodePassword(Utf8ToWide(utf8Password));
}

bool TXLSProtect::Protect(std::string_view utf8Password)
{
    return Protect(Utf8ToWide(utf8Password));
}

bool TXLSProtect::UnProtect(std::string_view utf8Password, bool withPassword)
{
    return UnProtect(Utf8ToWide(utf8Password), withPassword);
}

bool TXLSProtect::Protect(std::u16string_view password)
{
    if (FIsPassword && EncodePassword(password) != FEncodedPassword)
        return false;
    FProtected = true;
    FEncodedPassword = EncodePassword(password);
    FIsPassword = !password.empty();
    return true;
}

bool TXLSProtect::UnProtect(std::u16string_view password, bool withPassword)
{
    if (withPassword && FProtected && FIsPassword &&
        EncodePassword(password) != FEncodedPassword)
        return false;
    FProtected = false;
    FIsPassword = false;
    FEncodedPassword = 0;
    FStructure = true;
    FWindows = false;
    return true;
}

void TXLSOutline::SetSummaryColumn(int32_t value)
{
    if (value == 0 || value == 1)
        FSummaryColumn = static_cast<uint8_t>(value);
}

void TXLSOutline::SetSummaryRow(int32_t value)
{
    if (value == 0 || value == 1)
        FSummaryRow = static_cast<uint8_t>(value);
}

int32_t TXLSPageBreaks::Add(int32_t position)
{
    if (position < 1 || position > FLastPosition)
        return 0;
    const auto it = std::find(FPositions.begin(), FPositions.end(), position);
    if (it != FPositions.end()) return static_cast<int32_t>(it - FPositions.begin()) + 1;
    if (Count() >= kMaxBreaks)
        return 0;
    FPositions.push_back(static_cast<uint16_t>(position));
    return Count();
}

void TXLSPageBreaks::Delete(int32_t index)
{
    if (index >= 1 && index <= Count()) FPositions.erase(FPositions.begin() + (index - 1));
}

} // namespace vandrilo
