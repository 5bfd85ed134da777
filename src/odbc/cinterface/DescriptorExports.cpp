// SQLGetDescField(W), SQLSetDescField(W), SQLGetDescRec(W) and SQLSetDescRec. The ANSI forms
// convert the character-string fields and the record name; every other field passes through.
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/HeldText.h"
#include "odbc/descriptor/DescriptorHelper.h"

namespace Orvane::ODBC
{
namespace
{
// The largest SQLINTEGER, the type of the field functions' lengths.
constexpr std::int64_t kFieldLimit = INT32_MAX;
// The largest SQLSMALLINT, the type of the record name's lengths.
constexpr std::int64_t kNameLimit = INT16_MAX;

// Zeroes an output the caller may have left out; a null pointer is skipped. The template serves
// both the SQLSMALLINT outputs and the SQLLEN one.
template <typename Value> void Reset(Value* output)
{
    if (output != nullptr)
    {
        *output = 0;
    }
}
} // namespace
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;

extern "C" {
SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT FieldIdentifier, SQLPOINTER ValuePtr,
                                   SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    // The wide form needs no conversion, so the caller's pointers go to the descriptor unchanged,
    // whatever the field's type.
    return RunExport<Descriptor>("SQLGetDescFieldW", SQL_API_SQLGETDESCFIELD, DescriptorHandle,
                                 [&](Descriptor& d) {
                                     return d.SQLGetDescFieldW(RecNumber, FieldIdentifier, ValuePtr,
                                                               BufferLength, StringLengthPtr);
                                 });
}

SQLRETURN SQL_API SQLGetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT FieldIdentifier, SQLPOINTER ValuePtr,
                                  SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Descriptor>(
        "SQLGetDescField", SQL_API_SQLGETDESCFIELD, DescriptorHandle,
        [&](Descriptor& d)
        {
            // ValuePtr has no type of its own: the field identifier decides whether it points to
            // text or to a number or pointer. Treating a numeric field as text would convert its
            // bytes as characters, so those fields take the same path as in the wide form.
            if (!DescriptorHelper::IsStringField(FieldIdentifier))
            {
                return d.SQLGetDescFieldW(RecNumber, FieldIdentifier, ValuePtr, BufferLength,
                                          StringLengthPtr);
            }
            // The descriptor writes to the wide buffer and wide length that ReadAnsiOutput
            // supplies, not to the caller's. ValuePtr and StringLengthPtr are given to
            // ReadAnsiOutput instead, so the reported length is that of the ANSI text.
            return ReadAnsiOutput(
                ValuePtr, BufferLength, true, kFieldLimit, StringLengthPtr, d.GetDiagManager(),
                [&](SQLWCHAR* wide, SQLINTEGER length, SQLINTEGER* wideLength)
                { return d.SQLGetDescFieldW(RecNumber, FieldIdentifier, wide, length, wideLength); });
        });
}

SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT FieldIdentifier, SQLPOINTER ValuePtr,
                                   SQLINTEGER BufferLength)
{
    // BufferLength is passed on as it came, including any special negative value, and is left for
    // the descriptor to interpret.
    return RunExport<Descriptor>(
        "SQLSetDescFieldW", SQL_API_SQLSETDESCFIELD, DescriptorHandle,
        [&](Descriptor& d)
        { return d.SQLSetDescFieldW(RecNumber, FieldIdentifier, ValuePtr, BufferLength); });
}

SQLRETURN SQL_API SQLSetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT FieldIdentifier, SQLPOINTER ValuePtr,
                                  SQLINTEGER BufferLength)
{
    return RunExport<Descriptor>(
        "SQLSetDescField", SQL_API_SQLSETDESCFIELD, DescriptorHandle,
        [&](Descriptor& d)
        {
            // The null test comes first so that no text copy is built from a null pointer. A null
            // value for a string field thus reaches the descriptor as null, with the caller's
            // BufferLength, just as in the wide form.
            if (ValuePtr == nullptr || !DescriptorHelper::IsStringField(FieldIdentifier))
            {
                return d.SQLSetDescFieldW(RecNumber, FieldIdentifier, ValuePtr, BufferLength);
            }
            // The converted copy lives until the end of this lambda, which covers the descriptor
            // call below but nothing after it.
            InputText in(TextForm::kAnsi, ValuePtr, BufferLength, true, kFieldLimit);
            // The length is that of the converted copy, since BufferLength describes the ANSI
            // text.
            return d.SQLSetDescFieldW(RecNumber, FieldIdentifier, in.Text(), in.Length());
        });
}

SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLWCHAR* Name,
                                 SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                 SQLSMALLINT* TypePtr, SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr,
                                 SQLSMALLINT* PrecisionPtr, SQLSMALLINT* ScalePtr,
                                 SQLSMALLINT* NullablePtr)
{
    // An unknown handle still gets defined outputs: the length, type and the other numeric results
    // become 0, while the Name buffer is left alone. This has to come before RunExport, whose
    // lambda needs a descriptor to work on. RunExport then receives the same handle and settles
    // the return code.
    if (HandleKind<Descriptor>::Find(DescriptorHandle) == nullptr)
    {
        Reset(StringLengthPtr);
        Reset(TypePtr);
        Reset(SubTypePtr);
        Reset(LengthPtr);
        Reset(PrecisionPtr);
        Reset(ScalePtr);
        Reset(NullablePtr);
    }
    return RunExport<Descriptor>("SQLGetDescRecW", SQL_API_SQLGETDESCREC, DescriptorHandle,
                                 [&](Descriptor& d)
                                 {
                                     return d.SQLGetDescRecW(
                                         RecNumber, Name, BufferLength, StringLengthPtr, TypePtr,
                                         SubTypePtr, LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
                                 });
}

// Unlike the wide form, this one does not zero the outputs for an unknown handle.
SQLRETURN SQL_API SQLGetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR* Name,
                                SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                SQLSMALLINT* TypePtr, SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr,
                                SQLSMALLINT* PrecisionPtr, SQLSMALLINT* ScalePtr,
                                SQLSMALLINT* NullablePtr)
{
    return RunExport<Descriptor>(
        "SQLGetDescRec", SQL_API_SQLGETDESCREC, DescriptorHandle,
        [&](Descriptor& d)
        {
            // The name is the single text here, so the name buffer and its length go through the
            // conversion.
            return ReadAnsiOutput(
                Name, BufferLength, false, kNameLimit, StringLengthPtr, d.GetDiagManager(),
                [&](SQLWCHAR* wide, SQLSMALLINT length, SQLSMALLINT* wideLength)
                {
                    // The wide name length goes to wideLength, not to StringLengthPtr, which would
                    // otherwise hold a count of wide characters. The numeric outputs need no
                    // conversion and are written straight to the caller's variables.
                    return d.SQLGetDescRecW(RecNumber, wide, length, wideLength, TypePtr, SubTypePtr,
                                            LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
                });
        });
}

// Has no text argument, so one export serves ANSI and wide callers alike.
SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT Type,
                                SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision,
                                SQLSMALLINT Scale, SQLPOINTER DataPtr, SQLLEN* StringLengthPtr,
                                SQLLEN* IndicatorPtr)
{
    return RunExport<Descriptor>("SQLSetDescRec", SQL_API_SQLSETDESCREC, DescriptorHandle,
                                 [&](Descriptor& d)
                                 {
                                     // DataPtr, StringLengthPtr and IndicatorPtr are handed on as
                                     // addresses; nothing is read through them here.
                                     return d.SQLSetDescRec(RecNumber, Type, SubType, Length, Precision,
                                                            Scale, DataPtr, StringLengthPtr,
                                                            IndicatorPtr);
                                 });
}
}
