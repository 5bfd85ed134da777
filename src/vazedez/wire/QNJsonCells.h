// The values of the JSON dialects' rows read into a column frame, whoever found them: the frame
// reader of a parsed document and the streaming reader of a fetch answer's rows hand each value
// over as a QNJsonScalar, so both read the same cells and fail the same way.
#pragma once

#include "vazedez/wire/QNColumnFrame.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Orvane::Vazedez
{
// A JSON value as the cell readers see it: its kind and, for strings and numbers, its content
// (objects and arrays only by their kind).
struct QNJsonScalar
{
    QNJsonKind kind = kJsonNull;
    bool isInt64 = false;  // a number that is an integer in the range of int64 (in integer)
    bool isUint64 = false; // a number that is an integer of 0 to 2^64-1 (in unsignedInteger)
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    // A string's text; a number's exact text when it is no integer of 64 bits.
    std::string_view text;
};

QNJsonScalar JsonScalarOf(const QNJsonValue& value);
QNJsonScalar JsonIntegerScalar(std::int64_t value);
QNJsonScalar JsonUnsignedScalar(std::uint64_t value);

// "QNWrongStmtResultError": the column's SQL type and the JSON kind it does not take.
[[noreturn]] void ThrowWrongJsonKind(std::int16_t sqlType, QNJsonKind kind);

// The next value of a column that is no array of the rules' (an array value of an array column is
// read element by element below); "QNWrongStmtResultError" for a value of a kind the column does
// not take, "QNResultValueOutOfRange" for an integer beyond its range.
void AppendJsonCell(const QNJsonScalar& value, const QNColumnRule& rule, std::size_t column,
                    QNColumnFrame& out);
// The next element of an array value of the column, failing as above.
void AppendJsonElement(const QNJsonScalar& value, const QNColumnRule& rule, std::size_t column,
                       QNColumnFrame& out);
} // namespace Orvane::Vazedez
