#include "model/a1_reference.h"

#include "base/wide_string.h"

namespace vandrilo {

namespace {

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

int32_t LetterValue(char16_t c) { return (c >= u'a' ? c - u'a' : c - u'A') + 1; }

// A decimal row number; -1 for anything that is not one.
int32_t ReadRowNumber(std::u16string_view digits)
{
    if (digits.empty() || digits.size() > 6) return -1;
    int32_t value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool ReadA1(std::u16string_view text, int32_t& row, int32_t& col)
{
    if (text.size() < 2 || !IsLetter(text[0])) return false;
    int32_t column = LetterValue(text[0]);
    size_t digitsAt = 1;
    if (IsLetter(text[1])) {
        column = column * 26 + LetterValue(text[1]);
        digitsAt = 2;
    }
    const int32_t number = ReadRowNumber(text.substr(digitsAt));
    if (number < 1 || number > kMaxRow + 1 || column > kMaxCol + 1) return false;
    row = number - 1;
    col = column - 1;
    return true;
}

std::u16string ColumnLetters(int32_t col)
{
    std::u16string letters;
    if (col >= 26) letters.push_back(static_cast<char16_t>(u'A' + col / 26 - 1));
    letters.push_back(static_cast<char16_t>(u'A' + col % 26));
    return letters;
}

std::u16string WriteA1(int32_t row, int32_t col)
{
    return ColumnLetters(col) + UIntToWide(static_cast<uint32_t>(row + 1));
}

} // namespace vandrilo
