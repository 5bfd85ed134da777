// How a column turns the value of one of its cells into its SQL value: which representations it
// takes, the padding of fixed-length text, and the conversion of the fixed-size types. The row
// path (RetrieveData) and the bulk path read through these, so that both give one value the same
// bytes or the same error.
#pragma once

#include "support/text/orvane_wstring.h"
#include "vazedez/wire/QNCellView.h"
#include "vazedez/wire/QNWireTypes.h"

#include <cstdint>
#include <string_view>

namespace Orvane::Vazedez
{
// How the values of one column are read, worked out once.
struct QNColumnReader
{
    std::int32_t tdwType = 0;
    std::int16_t sqlType = 0;
    std::int16_t elementType = 0; // of an array column, else 0
    std::uint32_t columnSize = 0;
    bool isArray = false;
    const QNWireType* wire = nullptr;
    Support::orvane_wstring name; // the column's, for the failures of its values
};

// "QNWrongStmtResultError" (WrongKindError): the column takes no value of the representation. The
// column counts from 0, the row from the result's first row (0).
[[noreturn]] void ThrowWrongKind(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row,
                                 std::int32_t rep);
// The kinds of value (KindOfRep) a column of the wire representation takes.
QNWireRepSet KindsTakenBy(QNWireRep rep);
// The representation's kind when the column takes it; else ThrowWrongKind.
QNWireRep RequireKind(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row,
                      std::int32_t rep);

// The blanks a text value takes after its own characters: a padded column's value shorter than
// the column is filled up to its size; other values go out as they came.
std::uint64_t PaddingOf(const QNColumnReader& reader, std::string_view text);

// Writes a value of a column whose wire type is no text and no bytes into buffer, as the
// column's SQL value (TypeFacts::ValueSize of its type): checks its kind, its range (integers,
// dates and times) and that the type has a wire type at all. The row is the value's in the result.
void ReadFixedValue(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row,
                    const QNCellView& value, void* buffer);
} // namespace Orvane::Vazedez
