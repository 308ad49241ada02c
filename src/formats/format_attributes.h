#pragma once

// One reader and one setter per attribute of a cell format (XF): the font
// attributes, number format, protection, alignment, borders and fill.
//
// Readers decode the attribute from the effective value of its group
// (TlxFormatList::GetFontIndex ... GetInterior: the XF's own value, or its
// parent style's). Setters read that effective value, change only their own
// bits in it, store the whole group as the XF's own and return the XF index
// that now carries the changed format; with replaceIndex the caller's use
// moves from index to the result, without it index keeps its uses (a copy).
// Index 0 stands for the default cell format, XF 15, throughout.
//
// Values come as a Variant converted to the attribute's type: Boolean for
// the on/off attributes, floating point for the font size, text for the
// font name and the number format, integer for everything else. Fields keep
// only the bits that fit them (a rotation above 255 or an indent level above
// 15 does not fit and must not be passed).

#include <vandrilo/format_constants.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

class TlxFormatList;
class Variant;

// The translation between the file's line-style codes (0-13) and the object
// model's line style and weight. LineStyleToCode combines a new line style
// with the border's current weight, WeightToCode a new weight with its
// current line style; both give 0 (no line) for values they do not know.
int32_t CodeToLineStyle(uint32_t code);
int32_t CodeToWeight(uint32_t code);
uint32_t LineStyleToCode(int32_t lineStyle, int32_t weight);
uint32_t WeightToCode(int32_t weight, int32_t lineStyle);

// Font attributes: what the font table reads for the XF's effective font;
// the setters store the index of the font with the one attribute changed.
std::u16string GetFontName(const TlxFormatList& formats, int32_t index);
double GetFontSize(const TlxFormatList& formats, int32_t index);
int32_t GetFontColorIndex(const TlxFormatList& formats, int32_t index);
bool GetFontBold(const TlxFormatList& formats, int32_t index);
bool GetFontItalic(const TlxFormatList& formats, int32_t index);
bool GetFontStrikethrough(const TlxFormatList& formats, int32_t index);
bool GetFontOutLineFont(const TlxFormatList& formats, int32_t index);
bool GetFontShadow(const TlxFormatList& formats, int32_t index);
int32_t GetFontUnderLine(const TlxFormatList& formats, int32_t index);
bool GetFontSubScript(const TlxFormatList& formats, int32_t index);
bool GetFontSuperScript(const TlxFormatList& formats, int32_t index);
int32_t GetFontFamily(const TlxFormatList& formats, int32_t index);
int32_t GetFontCharSet(const TlxFormatList& formats, int32_t index);

int32_t SetFontName(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontSize(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontColorIndex(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontBold(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontItalic(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontStrikethrough(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontOutLineFont(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontShadow(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontUnderLine(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontSubScript(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontSuperScript(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontFamily(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetFontCharSet(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);

// Number format: its text, whether it shows a date or time; the setter adds
// the text to the number-format table (or finds it) and stores its index.
std::u16string GetNumFormat(const TlxFormatList& formats, int32_t index);
bool IsDateFormat(const TlxFormatList& formats, int32_t index);
int32_t SetNumFormat(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);

// Protection: bit 0 locked, bit 1 hidden (formula hidden).
bool GetLocked(const TlxFormatList& formats, int32_t index);
bool GetHidden(const TlxFormatList& formats, int32_t index);
int32_t SetLocked(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetHidden(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);

// Alignment, in the file's numbers: horizontal 0 general, 1 left, 2 centre,
// 3 right, 4 fill, 5 justify, 6 centre across selection, 7 distributed;
// vertical 0 top, 1 centre, 2 bottom, 3 justify, 4 distributed; rotation
// 0-90 degrees counter-clockwise, 91-180 clockwise (90 + degrees), 255
// stacked; reading order 0 context, 1 left-to-right, 2 right-to-left.
// An indent only goes with left or right alignment: SetHorAlign to anything
// else clears the indent level, and SetIndentLevel above 0 turns any other
// alignment to left.
int32_t GetHorAlign(const TlxFormatList& formats, int32_t index);
int32_t GetVerAlign(const TlxFormatList& formats, int32_t index);
bool GetWrap(const TlxFormatList& formats, int32_t index);
int32_t GetOrientation(const TlxFormatList& formats, int32_t index);
int32_t GetIndentLevel(const TlxFormatList& formats, int32_t index);
bool GetShrinkToFit(const TlxFormatList& formats, int32_t index);
int32_t GetReadingOrder(const TlxFormatList& formats, int32_t index);
int32_t SetHorAlign(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetVerAlign(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetWrap(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetOrientation(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetIndentLevel(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetShrinkToFit(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetReadingOrder(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);

// Borders. Readers look at the first side the mask names, in the order
// left, right, top, bottom, diagonal down, diagonal up; a diagonal whose
// direction is not drawn reads as no line (style none, weight thin, colour
// none). Colours are the object model's: 1-56 the workbook colours,
// xlColorIndexAutomatic, xlColorIndexNone.
//
// Setters change every side the mask names and return index unchanged when
// the mask names none. A line on a side without colour gets the automatic
// colour; a colour on a side without line gets a thin line; removing the
// line style or the colour removes both. The two diagonals share one line
// and one colour: a line or colour draws the directions the mask names,
// removing it stops drawing them, and the line and colour are cleared when
// neither direction is drawn. SetBorderColorIndex with a colour outside
// 1-56, automatic and none changes nothing and returns index.
int32_t GetBorderLineStyle(const TlxFormatList& formats, int32_t index, int32_t mask);
int32_t GetBorderWeight(const TlxFormatList& formats, int32_t index, int32_t mask);
int32_t GetBorderColorIndex(const TlxFormatList& formats, int32_t index, int32_t mask);
// Whether the XF defines its borders itself (its own flag, not its style's).
bool GetBordersDefined(const TlxFormatList& formats, int32_t index);
int32_t SetBorderLineStyle(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                           const Variant& value);
int32_t SetBorderWeight(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                        const Variant& value);
int32_t SetBorderColorIndex(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                            const Variant& value);

// Interior. Colours are palette indices (8-63 the workbook colours, 64 and
// 65 the automatic foreground and background). With a solid fill (pattern
// 1) the interior colour is the pattern colour and the interior pattern
// colour the background colour; with any other pattern it is the other way
// round, and with no fill (pattern 0) both read 0. Changing between solid
// and not solid exchanges the two colours, so the interior colour stays; a
// colour given to an unfilled format makes it solid; pattern or colour 0
// removes the fill (pattern 0, colours 64 and 65).
int32_t GetInteriorPattern(const TlxFormatList& formats, int32_t index);
int32_t GetInteriorColorIndex(const TlxFormatList& formats, int32_t index);
int32_t GetInteriorPatternColorIndex(const TlxFormatList& formats, int32_t index);
int32_t SetInteriorPattern(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetInteriorColorIndex(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex);
int32_t SetInteriorPatternColorIndex(TlxFormatList& formats, int32_t index, const Variant& value,
                                     bool replaceIndex);

} // namespace vandrilo
