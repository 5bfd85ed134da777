// The values of the JSON dialects' rows read into a column frame, whoever found them: the frame
// reader of a parsed document and the streaming reader of a fetch answer's rows hand each value
// over as a QNJsonScalar, so both read the same cells and fail the same way.
#pragma once

#include "vazedez/wire/QNColumnFrame.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// A value of a kind its column does not take, where a frame's reader found it.
struct QNWrongJsonValue
{
    std::size_t column = 0;
    std::uint64_t row = 0; // in the frame, from 0
    QNJsonKind kind = kJsonNull;
};

// "QNWrongStmtResultError" (WrongKindError) of such a value, its kind by its number, in a frame
// whose first row is the result's row offset (from 0).
[[noreturn]] void ThrowWrongJsonValue(const std::vector<QNColumnRule>& rules, const QNWrongJsonValue& value,
                                      std::uint64_t offset);

// The next value of a column that is no array of the rules' (an array value of an array column is
// read element by element below); false, with nothing appended, for a value of a kind the column
// does not take; "QNResultValueOutOfRange" for an integer beyond its range.
[[nodiscard]] bool AppendJsonCell(const QNJsonScalar& value, const QNColumnRule& rule, std::size_t column,
                                  QNColumnFrame& out);
// The next element of an array value of the column, failing as above.
[[nodiscard]] bool AppendJsonElement(const QNJsonScalar& value, std::size_t column, QNColumnFrame& out);
} // namespace Orvane::Vazedez
