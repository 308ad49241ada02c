#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vandrilo {

/// The error values a cell can hold, by their codes in the file.
enum TXLSErrorCode : uint8_t {
    xlErrNull = 0x00,  ///< \#NULL!
    xlErrDiv0 = 0x07,  ///< \#DIV/0!
    xlErrValue = 0x0F, ///< \#VALUE!
    xlErrRef = 0x17,   ///< \#REF!
    xlErrName = 0x1D,  ///< \#NAME?
    xlErrNum = 0x24,   ///< \#NUM!
    xlErrNA = 0x2A,    ///< \#N/A
};

/// The value type of the object model: what a cell, a setting of a range or a
/// sheet option takes and gives. Callers build one through the named
/// constructors and ask for its kind; nothing outside variant.cpp looks at the
/// representation underneath.
class Variant {
public:
    /// What a Variant holds: Empty (no value, as made by default), Null, a
    /// Boolean, an Integer (64-bit), a Double, a Date serial, a String
    /// (UTF-16), an Array of Variants or a cell Error code.
    enum class Kind { Empty, Null, Boolean, Integer, Double, Date, String, Array, Error };

    /// One dimension of an array: its lowest index and its element count.
    struct Bound {
        int32_t low = 0;   ///< The lowest index.
        int32_t count = 0; ///< The number of elements; a negative count is taken as 0.
    };

    Variant() = default; ///< Empty

    /// The null value.
    static Variant Null();
    /// A Boolean.
    static Variant Boolean(bool value);
    /// A 64-bit integer.
    static Variant Integer(int64_t value);
    /// A floating-point number.
    static Variant Double(double value);
    /// A date as a serial number of days since 30 December 1899, the time of
    /// day as the fraction; from 1 March 1900 on the same number as the
    /// sheet's date serial (cells convert the earlier days).
    static Variant Date(double serial);
    /// A text.
    static Variant String(std::u16string text);
    /// A text given as UTF-8; the Variant holds it as UTF-16.
    static Variant Utf8(std::string_view text);
    /// A cell error such as \#NUM!.
    static Variant Error(TXLSErrorCode code);
    /// A one-dimensional array indexed from low.
    static Variant Array(std::vector<Variant> elements, int32_t low = 0);
    /// A two-dimensional array given row by row (rows x cols elements).
    static Variant Array2D(int32_t rows, int32_t cols, std::vector<Variant> elements,
                           int32_t lowRow = 0, int32_t lowCol = 0);
    /// An array of any number of dimensions; elements with the last index
    /// varying fastest. Missing elements read as Empty.
    static Variant ArrayN(std::vector<Bound> bounds, std::vector<Variant> elements);

    /// What the Variant holds.
    Kind kind() const;
    bool IsEmpty() const { return kind() == Kind::Empty; }     ///< Holds no value.
    bool IsNull() const { return kind() == Kind::Null; }       ///< Holds the null value.
    bool IsBoolean() const { return kind() == Kind::Boolean; } ///< Holds a Boolean.
    bool IsInteger() const { return kind() == Kind::Integer; } ///< Holds an integer.
    bool IsDouble() const { return kind() == Kind::Double; }   ///< Holds a floating-point number.
    bool IsDate() const { return kind() == Kind::Date; }       ///< Holds a date.
    bool IsString() const { return kind() == Kind::String; }   ///< Holds a text.
    bool IsArray() const { return kind() == Kind::Array; }     ///< Holds an array.
    bool IsError() const { return kind() == Kind::Error; }     ///< Holds a cell error.
    /// Integer, Double or Date.
    bool IsNumber() const;

    /// Conversions: a Boolean reads as 1/0 (true for any non-zero number), a
    /// number as itself, a numeric text as its value, an error as its text
    /// ("\#NUM!"); anything else as 0, false or empty text.
    bool AsBoolean() const;
    /// As an integer: doubles round to nearest, halves away from zero;
    /// values beyond the 64-bit range give 0.
    int64_t AsInteger() const;
    /// As a number: a Boolean 1 or 0, a date its serial, a text that
    /// reads as a number in full its value; anything else 0.
    double AsDouble() const;
    /// As text: a Boolean "True" or "False", a number with up to 15
    /// significant digits, an error its text; Empty, Null and arrays empty.
    std::u16string AsString() const;
    /// The text a String holds, without a copy (valid while the Variant
    /// lives unchanged); empty for every other kind.
    std::u16string_view StringView() const;
    /// The code of an Error, xlErrNA for anything else.
    TXLSErrorCode ErrorCode() const;

    /// Arrays: dimensions and elements. Outside an array DimCount is 0.
    int DimCount() const;
    /// The bounds of dimension dim, 0-based; low 0 and count 0 outside.
    Bound Dim(int dim) const;
    /// Element of a one-dimensional array by its absolute index (counted
    /// from low); Empty outside the array or for any other kind.
    const Variant& At(int32_t i) const;
    /// Element of a two-dimensional array by absolute row and column
    /// indexes; Empty outside the array or for any other kind.
    const Variant& At(int32_t i, int32_t j) const;

    /// Equal when of the same kind and value (Integer 1 differs from Double
    /// 1.0); arrays compare bounds and elements.
    bool operator==(const Variant& other) const;

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct DateValue {
        double serial;
        bool operator==(const DateValue&) const = default;
    };
    struct ErrorValue {
        TXLSErrorCode code;
        bool operator==(const ErrorValue&) const = default;
    };
    struct ArrayData {
        std::vector<Bound> bounds;
        std::vector<Variant> elements;
    };
    using Storage = std::variant<std::monostate, NullTag, bool, int64_t, double, DateValue,
                                 std::u16string, std::shared_ptr<const ArrayData>, ErrorValue>;

    explicit Variant(Storage value) : value_(std::move(value)) {}
    const ArrayData* array() const;

    Storage value_;
};

} // namespace vandrilo
