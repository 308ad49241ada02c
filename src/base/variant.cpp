#include <vandrilo/variant.h>

#include "base/wide_string.h"

#include <cmath>
#include <cstdlib>

namespace vandrilo {

namespace {

const Variant kEmpty;

struct TErrorText {
    TXLSErrorCode code;
    const char16_t* text;
};
constexpr TErrorText kErrorTexts[] = {
    {xlErrNull, u"#NULL!"}, {xlErrDiv0, u"#DIV/0!"}, {xlErrValue, u"#VALUE!"}, {xlErrRef, u"#REF!"},
    {xlErrName, u"#NAME?"}, {xlErrNum, u"#NUM!"},    {xlErrNA, u"#N/A"},
};

std::u16string ErrorText(TXLSErrorCode code)
{
    for (const TErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    return u"#N/A";
}

} // namespace

Variant Variant::Null() { return Variant(Storage(NullTag{})); }
Variant Variant::Boolean(bool value) { return Variant(Storage(value)); }
Variant Variant::Integer(int64_t value) { return Variant(Storage(value)); }
Variant Variant::Double(double value) { return Variant(Storage(value)); }
Variant Variant::Date(double serial) { return Variant(Storage(DateValue{serial})); }
Variant Variant::String(std::u16string text) { return Variant(Storage(std::move(text))); }
Variant Variant::Utf8(std::string_view text) { return String(Utf8ToWide(text)); }
Variant Variant::Error(TXLSErrorCode code)
{
    return Variant(Storage(ErrorValue{code}));
}

Variant Variant::Array(std::vector<Variant> elements, int32_t low)
{
    const auto count = static_cast<int32_t>(elements.size());
    return ArrayN({Bound{low, count}}, std::move(elements));
}

Variant Variant::Array2D(int32_t rows, int32_t cols, std::vector<Variant> elements, int32_t lowRow,
                         int32_t lowCol)
{
    return ArrayN({Bound{lowRow, rows}, Bound{lowCol, cols}}, std::move(elements));
}

Variant Variant::ArrayN(std::vector<Bound> bounds, std::vector<Variant> elements)
{
    size_t total = bounds.empty() ? 0 : 1;
    for (auto& b : bounds) {
        if (b.count < 0) b.count = 0;
        total *= static_cast<size_t>(b.count);
    }
    elements.resize(total);
    auto data = std::make_shared<ArrayData>(ArrayData{std::move(bounds), std::move(elements)});
    return Variant(Storage(std::shared_ptr<const ArrayData>(std::move(data))));
}

Variant::Kind Variant::kind() const { return static_cast<Kind>(value_.index()); }

bool Variant::IsNumber() const { return IsInteger() || IsDouble() || IsDate(); }

bool Variant::AsBoolean() const
{
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    return AsDouble() != 0.0;
}

int64_t Variant::AsInteger() const
{
    if (const auto* i = std::get_if<int64_t>(&value_)) return *i;
    const double d = AsDouble();
    if (!(std::fabs(d) < 9.2e18)) return 0;
    return static_cast<int64_t>(std::llround(d));
}

double Variant::AsDouble() const
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(value_) ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Kind::Double: return std::get<double>(value_);
    case Kind::Date: return std::get<DateValue>(value_).serial;
    case Kind::String: {
        const std::string text = WideToUtf8(std::get<std::u16string>(value_));
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        return (end != text.c_str() && *end == '\0') ? d : 0.0;
    }
    default: return 0.0;
    }
}

std::u16string_view Variant::StringView() const
{
    const auto* text = std::get_if<std::u16string>(&value_);
    return text ? std::u16string_view(*text) : std::u16string_view();
}

std::u16string Variant::AsString() const
{
    switch (kind()) {
    case Kind::String: return std::get<std::u16string>(value_);
    case Kind::Boolean: return std::get<bool>(value_) ? u"True" : u"False";
    case Kind::Integer: {
        const int64_t i = std::get<int64_t>(value_);
        return Utf8ToWide(std::to_string(i));
    }
    case Kind::Error:
        return ErrorText(ErrorCode());
    case Kind::Double:
    case Kind::Date: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", AsDouble());
        return Utf8ToWide(buffer);
    }
    default: return {};
    }
}

TXLSErrorCode Variant::ErrorCode() const
{
    const auto* error = std::get_if<ErrorValue>(&value_);
    return error ? error->code : xlErrNA;
}

const Variant::ArrayData* Variant::array() const
{
    const auto* a = std::get_if<std::shared_ptr<const ArrayData>>(&value_);
    return a ? a->get() : nullptr;
}

int Variant::DimCount() const
{
    const ArrayData* a = array();
    return a ? static_cast<int>(a->bounds.size()) : 0;
}

Variant::Bound Variant::Dim(int dim) const
{
    const ArrayData* a = array();
    if (!a || dim < 0 || dim >= static_cast<int>(a->bounds.size())) return {};
    return a->bounds[dim];
}

const Variant& Variant::At(int32_t i) const
{
    const ArrayData* a = array();
    if (!a || a->bounds.size() != 1) return kEmpty;
    const int64_t k = int64_t{i} - a->bounds[0].low;
    if (k < 0 || k >= a->bounds[0].count) return kEmpty;
    return a->elements[static_cast<size_t>(k)];
}

const Variant& Variant::At(int32_t i, int32_t j) const
{
    const ArrayData* a = array();
    if (!a || a->bounds.size() != 2) return kEmpty;
    const int64_t r = int64_t{i} - a->bounds[0].low;
    const int64_t c = int64_t{j} - a->bounds[1].low;
    if (r < 0 || r >= a->bounds[0].count || c < 0 || c >= a->bounds[1].count) return kEmpty;
    return a->elements[static_cast<size_t>(r * a->bounds[1].count + c)];
}

bool Variant::operator==(const Variant& other) const
{
    const ArrayData* a = array();
    const ArrayData* b = other.array();
    if (a || b) {
        if (!a || !b || a->elements != b->elements || a->bounds.size() != b->bounds.size())
            return false;
        for (size_t k = 0; k < a->bounds.size(); ++k)
            if (a->bounds[k].low != b->bounds[k].low || a->bounds[k].count != b->bounds[k].count)
                return false;
        return true;
    }
    return value_ == other.value_;
}

} // namespace vandrilo
