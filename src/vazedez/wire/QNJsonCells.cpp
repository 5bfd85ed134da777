#include "vazedez/wire/QNJsonCells.h"

#include "orvane/vazedez/common.pb.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNBase64.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNWireTypes.h"
#include "vazedez/wire/QNWrongKindError.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Orvane::Vazedez
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// A value read for a column: its fields as the protobuf dialect would carry them, with the texts
// that are no part of the answer (decoded bytes, integers' texts) kept in scratch.
struct Reading
{
    QNWireValue value;
    std::string scratch;
};

// The exact text of a number: integers in plain decimal.
std::string_view NumberText(const QNJsonScalar& value, std::string& scratch)
{
    if (value.isUint64)
    {
        scratch = std::to_string(value.unsignedInteger);
    }
    else if (value.isInt64)
    {
        scratch = std::to_string(value.integer);
    }
    else
    {
        return value.text;
    }
    return scratch;
}

[[noreturn]] void ThrowOutOfRange(const QNJsonScalar& value, std::size_t column)
{
    std::string scratch;
    ORVANE_THROW(
        MakeVazedezError("QNResultValueOutOfRange",
                         {orvane_wstring(std::string(NumberText(value, scratch))),
                          NumberConverter::ConvertUInt64ToWString(static_cast<std::uint64_t>(column + 1))},
                         Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE));
}

// The non-finite doubles are written as texts.
bool ReadSpecialDouble(std::string_view text, double& out)
{
    if (text == "NaN")
    {
        out = std::numeric_limits<double>::quiet_NaN();
    }
    else if (text == "Infinity")
    {
        out = std::numeric_limits<double>::infinity();
    }
    else if (text == "-Infinity")
    {
        out = -std::numeric_limits<double>::infinity();
    }
    else
    {
        return false;
    }
    return true;
}

// An integer value in 64 bits; above the signed range only where the type is unsigned.
bool ReadInteger(const QNJsonScalar& value, bool isUnsigned, std::size_t column, std::int64_t& out)
{
    if (value.isInt64)
    {
        out = value.integer;
        return true;
    }
    if (!value.isUint64)
    {
        return false;
    }
    if (!isUnsigned)
    {
        ThrowOutOfRange(value, column);
    }
    // Unsigned longs beyond the signed range travel in the same 64 bits.
    out = static_cast<std::int64_t>(value.unsignedInteger);
    return true;
}

// A string's bytes from their Base64 text.
bool BytesOf(const QNJsonScalar& value, std::string& out)
{
    if (value.kind != kJsonString)
    {
        return false;
    }
    std::optional<std::string> bytes = DecodeBase64(value.text);
    if (!bytes)
    {
        return false;
    }
    out = std::move(*bytes);
    return true;
}

// A number as the nearest double (a text beyond the range of a double is no double).
bool ReadNumberAsDouble(const QNJsonScalar& value, double& out)
{
    if (value.isInt64)
    {
        out = static_cast<double>(value.integer);
        return true;
    }
    if (value.isUint64)
    {
        out = static_cast<double>(value.unsignedInteger);
        return true;
    }
    const char* end = value.text.data() + value.text.size();
    const auto [p, ec] = std::from_chars(value.text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool DoubleOf(const QNJsonScalar& value, double& out)
{
    return value.kind == kJsonNumber   ? ReadNumberAsDouble(value, out)
           : value.kind == kJsonString ? ReadSpecialDouble(value.text, out)
                                       : false;
}

// A decimal's exact digits: a number's text, or a string that is not empty.
bool DecimalTextOf(const QNJsonScalar& value, std::string& scratch, std::string_view& out)
{
    if (value.kind == kJsonNumber)
    {
        out = NumberText(value, scratch);
    }
    else if (value.kind == kJsonString && !value.text.empty())
    {
        out = value.text;
    }
    else
    {
        return false;
    }
    return true;
}

bool IsBoolean(const QNJsonScalar& value)
{
    return value.kind == kJsonTrue || value.kind == kJsonFalse;
}

// A value of a column that is no array, straight into the column by the wire type of the
// column's type, as the view of the representation it is read as would be stored.
bool AppendScalar(const QNJsonScalar& value, const QNWireType& wire, std::size_t column, QNColumnFrame& out)
{
    switch (wire.rep)
    {
    case QNWireRep::kText:
        if (value.kind != kJsonString)
        {
            return false;
        }
        out.AppendText(column, Protobuf::STRING, value.text);
        return true;
    case QNWireRep::kBytes:
    {
        std::string bytes;
        if (!BytesOf(value, bytes))
        {
            return false;
        }
        out.AppendText(column, Protobuf::BYTE_STRING, bytes);
        return true;
    }
    case QNWireRep::kDecimal:
    {
        std::string scratch;
        std::string_view digits;
        if (!DecimalTextOf(value, scratch, digits))
        {
            return false;
        }
        out.AppendText(column, Protobuf::BIG_DECIMAL, digits);
        return true;
    }
    case QNWireRep::kBoolean:
        if (!IsBoolean(value))
        {
            return false;
        }
        out.AppendBits(column, Protobuf::REP_BOOLEAN, value.kind == kJsonTrue ? 1 : 0);
        return true;
    case QNWireRep::kDouble:
    {
        double number = 0;
        if (!DoubleOf(value, number))
        {
            return false;
        }
        out.AppendBits(column, Protobuf::DOUBLE, std::bit_cast<std::uint64_t>(number));
        return true;
    }
    case QNWireRep::kInteger:
    case QNWireRep::kDate:
    case QNWireRep::kTime:
    case QNWireRep::kTimestamp:
    {
        std::int64_t number = 0;
        if (!ReadInteger(value, wire.TakesUnsignedLong(), column, number))
        {
            return false;
        }
        out.AppendBits(column, Protobuf::REP_LONG, static_cast<std::uint64_t>(number));
        return true;
    }
    default:
        // Read as the type says, which fails for a type without a rule: a representation that
        // carries nothing.
        out.AppendBits(column, Protobuf::OBJECT, 0);
        return true;
    }
}

bool ReadText(const QNJsonScalar& value, Reading& out)
{
    if (value.kind != kJsonString)
    {
        return false;
    }
    out.value.rep = Protobuf::STRING;
    out.value.text = value.text;
    return true;
}

bool ReadBytes(const QNJsonScalar& value, Reading& out)
{
    if (!BytesOf(value, out.scratch))
    {
        return false;
    }
    out.value.rep = Protobuf::BYTE_STRING;
    out.value.bytes = out.scratch;
    return true;
}

bool ReadDecimal(const QNJsonScalar& value, Reading& out)
{
    if (!DecimalTextOf(value, out.scratch, out.value.text))
    {
        return false;
    }
    out.value.rep = Protobuf::BIG_DECIMAL;
    return true;
}

bool ReadBoolean(const QNJsonScalar& value, Reading& out)
{
    if (!IsBoolean(value))
    {
        return false;
    }
    out.value.rep = Protobuf::REP_BOOLEAN;
    out.value.boolean = value.kind == kJsonTrue;
    return true;
}

bool ReadDouble(const QNJsonScalar& value, Reading& out)
{
    if (!DoubleOf(value, out.value.real))
    {
        return false;
    }
    out.value.rep = Protobuf::DOUBLE;
    return true;
}

bool ReadLong(const QNJsonScalar& value, const QNWireType& wire, std::size_t column, Reading& out)
{
    std::int64_t number = 0;
    if (!ReadInteger(value, wire.TakesUnsignedLong(), column, number))
    {
        return false;
    }
    out.value.rep = Protobuf::REP_LONG;
    out.value.number = number;
    return true;
}

// One element of an array, by the wire type of the elements.
bool ReadElement(const QNJsonScalar& value, const QNWireType& wire, std::size_t column, Reading& out)
{
    switch (wire.rep)
    {
    case QNWireRep::kText:
        return ReadText(value, out);
    case QNWireRep::kDecimal:
        return ReadDecimal(value, out);
    case QNWireRep::kInteger:
        return ReadLong(value, wire, column, out);
    case QNWireRep::kDouble:
        return ReadDouble(value, out);
    case QNWireRep::kBoolean:
        return ReadBoolean(value, out);
    case QNWireRep::kBytes:
        return ReadBytes(value, out);
    default:
        // Dates, times and other elements are shown as the server wrote them.
        if (value.kind == kJsonString)
        {
            out.value.text = value.text;
        }
        else if (value.kind == kJsonNumber)
        {
            out.value.text = NumberText(value, out.scratch);
        }
        else
        {
            return false;
        }
        out.value.rep = Protobuf::STRING;
        return true;
    }
}
} // namespace

QNJsonScalar JsonIntegerScalar(std::int64_t value)
{
    return {kJsonNumber, true, value >= 0, value, static_cast<std::uint64_t>(value), {}};
}

QNJsonScalar JsonUnsignedScalar(std::uint64_t value)
{
    return {kJsonNumber, value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()),
            true,        static_cast<std::int64_t>(value),
            value,       {}};
}

QNJsonScalar JsonScalarOf(const QNJsonValue& value)
{
    if (value.IsUint64())
    {
        return JsonUnsignedScalar(value.GetUint64());
    }
    if (value.IsInt64())
    {
        return JsonIntegerScalar(value.GetInt64());
    }
    QNJsonScalar out;
    out.kind = JsonKind(value);
    if (out.kind == kJsonString)
    {
        out.text = JsonText(value);
    }
    else if (out.kind == kJsonNumber)
    {
        // The exact text, without its mark.
        out.text = JsonText(value).substr(1);
    }
    return out;
}

void ThrowWrongJsonValue(const std::vector<QNColumnRule>& rules, const QNWrongJsonValue& value,
                         std::uint64_t offset)
{
    const QNColumnRule& rule = rules[value.column];
    ORVANE_THROW(WrongKindError(rule.sqlType, Support::orvane_wstring(JsonKindName(value.kind)),
                                value.column, rule.name, offset + value.row));
}

bool AppendJsonCell(const QNJsonScalar& value, const QNColumnRule& rule, std::size_t column,
                    QNColumnFrame& out)
{
    if (value.kind == kJsonNull)
    {
        out.AppendNull(column);
        return true;
    }
    // An array column's values that are no arrays, and arrays in other columns, are of the wrong kind.
    return value.kind != kJsonArray && !rule.isArray &&
           AppendScalar(value, out.WireType(column), column, out);
}

bool AppendJsonElement(const QNJsonScalar& value, std::size_t column, QNColumnFrame& out)
{
    if (value.kind == kJsonNull)
    {
        out.AppendElement(QNCellView{});
        return true;
    }
    Reading reading;
    const QNWireType& wire = out.ElementWireType(column);
    if (!ReadElement(value, wire, column, reading))
    {
        return false;
    }
    out.AppendElement(ResolveValue(reading.value, wire, QNValueUse::kElement));
    return true;
}
} // namespace Orvane::Vazedez
