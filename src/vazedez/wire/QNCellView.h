// One value of a result as its column reads it, whatever frame it came in: the representation it
// was sent as (which the column checks, and names when it refuses it), and the one payload the
// column's wire type reads (an integer, a double, or text / bytes / a decimal's digits). The
// fields of a sent value (a protobuf TypedValue or its decode) are resolved into a view by the
// column's wire type, so every frame gives the result set the same views.
#pragma once

#include "vazedez/wire/QNWireTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
namespace Protobuf
{
class TypedValue;
}

// Protobuf::NULL_, the representation of a null.
inline constexpr std::int32_t kNullRep = 24;

// The fields of a value as the wire carries them.
struct QNWireValue
{
    std::int32_t rep = 0; // a Protobuf::Rep, or any number the server sent
    bool null = false;
    bool boolean = false;
    std::int64_t number = 0;
    double real = 0;
    std::string_view text;  // string_value
    std::string_view bytes; // bytes_values
};

QNWireValue WireValueOf(const Protobuf::TypedValue& value);

struct QNCellView
{
    std::int32_t rep = kNullRep;
    bool isNull = true;
    // An array cell: its elements are views of their own.
    bool isArray = false;
    // An integer (integers, dates and times, booleans as 0 or 1) or the bits of a double (doubles);
    // a decimal sent without digits as the one it came as.
    std::uint64_t bits = 0;
    std::string_view text; // text, bytes, a decimal's exact digits (empty when it came without)

    std::int64_t Integer() const { return static_cast<std::int64_t>(bits); }
    double Real() const;
    bool operator==(const QNCellView&) const = default;
};

// What a value sent as the representation carries, named by the wire representation of that
// payload, so that a column can tell which values it takes; kNone for a representation no column
// takes (NULL_, OBJECT, ARRAY, one the enumeration lacks).
QNWireRep KindOfRep(std::int32_t rep);
// The name of a representation, or its number when it has none.
std::string RepNameOf(std::int32_t rep);

// Scalars and array elements differ in one point: a scalar decimal sent without its digits is
// read from its integer when it came as an integer, an element decimal always from its double.
enum class QNValueUse : std::uint8_t
{
    kScalar,
    kElement,
};

// The view of a value for a column (or the elements of an array column) of the wire type. The
// view's text points into the value's. A scalar of a representation no column takes carries no
// payload; an element's representation is never read (its column's element type says how the
// element reads), so it is kept only as null or not.
QNCellView ResolveValue(const QNWireValue& value, const QNWireType& wire, QNValueUse use);
} // namespace Orvane::Vazedez
