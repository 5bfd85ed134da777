/*
 * Turns the parameters of the current parameter set into protobuf typed values for an execute
 * request. ForEachParameterValue walks the set in position order and picks, for each parameter,
 * either its pushed data or its bound value; BuildParamValuesList passes it a visitor that appends
 * one message per parameter. BuildTypedValue settles null first, then takes the type from
 * ParameterRepName and the content from FillValue, which chooses the message field by the wire
 * representation. Values that cannot be carried end in a thrown error that mostly names the
 * parameter number.
 */
#include "vazedez/wire/QNProtobufParameterValues.h"

#include "dsi/parameters/IInputParamSetIter.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/TextValidity.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/utilities/MemUtils.h"
#include "vazedez/wire/QNAvaticaDates.h"
#include "vazedez/base/QNBase64.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNPushedDataMap.h"
#include "vazedez/wire/QNTypeMapping.h"
#include "vazedez/wire/QNWireTypes.h"

#include <cstring>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;
using Support::SqlData;

namespace
{
// Copies the bytes out instead of casting the pointer, so the buffer needs no particular
// alignment. The buffer must hold at least sizeof(Value) bytes, so call it only for a type whose
// stored size matches.
template <typename Value> Value Read(SqlData& value)
{
    Value result{};
    std::memcpy(&result, value.GetBuffer(), sizeof result);
    return result;
}

[[noreturn]] void FailDatetimeOutOfRange(const char* what, std::uint16_t parameterNumber)
{
    ORVANE_THROW(MakeVazedezError("QNDatetimeParameterOutOfRange",
                                  {orvane_wstring(what), Support::NumberConverter::ConvertUInt16ToWString(parameterNumber)},
                                  Support::DIAG_DATETIME_FIELD_OVERFLOW));
}

// The text of a character parameter as the wire messages carry it. Bytes taken as they are must
// be UTF-8: the message would otherwise carry text no server reads (and the protobuf library
// complains on the application's standard error).
std::string Utf8Text(SqlData& value, std::uint16_t parameterNumber)
{
    const auto* bytes = static_cast<const char*>(value.GetBuffer());
    // A null buffer counts as length 0, whatever length the value reports, so the code below never
    // reads through it.
    const std::int32_t length = bytes != nullptr ? value.GetLength() : 0;
    const Support::EncodingType encoding = value.GetMetadata()->GetEncoding();
    // ASCII is a subset of UTF-8, so both encodings skip the conversion. Empty text of any
    // encoding also takes this path.
    if (encoding == Support::kEncUtf8 || encoding == Support::kEncUsAscii || length == 0)
    {
        // Checked for text labelled ASCII too: a lone byte E9 is refused, while the pair C3 A9
        // passes as UTF-8.
        if (!Support::IsWellFormedText(bytes, length, Support::kEncUtf8))
        {
            ORVANE_THROW(MakeVazedezError("QNParameterTextNotUtf8",
                                          {Support::NumberConverter::ConvertUInt16ToWString(parameterNumber)},
                                          Support::DIAG_INVALID_CHAR_VAL_FOR_CAST));
        }
        // A std::string must not be built from a null pointer, even with length 0, hence the empty
        // literal.
        return std::string(bytes != nullptr ? bytes : "", static_cast<std::size_t>(length));
    }
    return orvane_wstring(bytes, length, encoding).GetAsUTF8();
}

// Sets only the value field; the caller has already set the type and ruled out null, since the
// buffer is read here without a check.
void FillValue(SqlData& value, std::uint16_t parameterNumber, Protobuf::TypedValue& out)
{
    using namespace Support;
    const QNWireType& wire = WireTypeOf(value.GetMetadata()->GetTDWType());
    switch (wire.rep)
    {
    case QNWireRep::kText:
        out.set_string_value(Utf8Text(value, parameterNumber));
        return;
    case QNWireRep::kBoolean:
        // Any nonzero byte counts as true, so 2 is sent as true just like 1.
        out.set_bool_value(Read<std::uint8_t>(value) != 0);
        return;
    case QNWireRep::kInteger:
        // The server's unsigned longs travel in the same 64 bits.
        out.set_number_value(ReadWireInteger(wire, value.GetBuffer()));
        return;
    case QNWireRep::kDecimal:
        // Sent as text because a double cannot hold every decimal fraction exactly.
        out.set_string_value(static_cast<const TDWExactNumericType*>(value.GetBuffer())->ToString(true));
        return;
    case QNWireRep::kDouble:
        out.set_double_value(Read<double>(value));
        return;
    case QNWireRep::kDate: {
        std::int64_t days = 0;
        // The converter reports failure by returning false; days is sent only after it succeeded.
        // Time and timestamp below follow the same pattern with milliseconds.
        if (!DateToEpochDays(*static_cast<const TDWDate*>(value.GetBuffer()), days))
        {
            FailDatetimeOutOfRange("DATE", parameterNumber);
        }
        out.set_number_value(days);
        return;
    }
    case QNWireRep::kTime: {
        std::int64_t millis = 0;
        if (!TimeToEpochMillis(*static_cast<const TDWTime*>(value.GetBuffer()), millis))
        {
            FailDatetimeOutOfRange("TIME", parameterNumber);
        }
        out.set_number_value(millis);
        return;
    }
    case QNWireRep::kTimestamp: {
        std::int64_t millis = 0;
        if (!TimestampToEpochMillis(*static_cast<const TDWTimestamp*>(value.GetBuffer()), millis))
        {
            FailDatetimeOutOfRange("TIMESTAMP", parameterNumber);
        }
        out.set_number_value(millis);
        return;
    }
    case QNWireRep::kBytes:
        // A protobuf string field must be UTF-8, which raw bytes need not be; Base64 makes them
        // plain ASCII, at 4 characters for every 3 bytes.
        out.set_string_value(EncodeBase64(value.GetBuffer(), static_cast<std::size_t>(value.GetLength())));
        return;
    default:
        ORVANE_THROW(MakeVazedezError("QNUnknownType", {orvane_wstring("Vazedez"), orvane_wstring("UNKNOWN_TYPE")}));
    }
}

// The joined pieces of a pushed parameter as a value of its SQL type; none for a null piece.
std::unique_ptr<SqlData> ValueOfPiece(const QNPushedDataChunk& piece, std::uint16_t parameterNumber)
{
    if (piece.buffer.empty())
    {
        // BuildTypedValue turns the null pointer into a null message.
        return nullptr;
    }
    const Support::SqlTypeMetadata& type = GetCachedSqlTypeMetadata(piece.sqlType);
    std::unique_ptr<SqlData> value = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&type);
    const auto size = static_cast<std::int32_t>(piece.buffer.size());
    // The length is set and then read back: a value that did not take the pushed size is refused
    // before the copy, which would otherwise not match its buffer.
    value->SetLength(size);
    if (value->GetLength() != size)
    {
        // A fixed-size value pushed with another size.
        ORVANE_THROW(MakeVazedezError("QNInvalidPushedParameterValue",
                                      {Support::NumberConverter::ConvertUInt16ToWString(parameterNumber),
                                       Support::NumberConverter::ConvertInt32ToWString(size)}));
    }
    Support::MemCopy(value->GetBuffer(), piece.buffer.size(), piece.buffer.data(), piece.buffer.size());
    return value;
}
} // namespace

std::string_view ParameterRepName(std::int16_t sqlType, SqlData* value)
{
    if (value == nullptr || value->IsNull())
    {
        // With no value to ask, the name comes from the declared type alone, taken as signed.
        return GetRepName(GetVazedezTypeCode(ToServerParameterType(sqlType), false));
    }
    const Support::SqlTypeMetadata* type = value->GetMetadata();
    // The value's own concise type wins over the declared one; 0 means it has none, and sqlType is
    // used instead.
    const std::int16_t valueType = type->GetConciseType() != 0 ? type->GetConciseType() : sqlType;
    return GetRepName(GetVazedezTypeCode(ToServerParameterType(valueType), type->IsUnsigned()));
}

void BuildTypedValue(std::int16_t sqlType, SqlData* value, std::uint16_t parameterNumber, Protobuf::TypedValue& out)
{
    if (value == nullptr || value->IsNull())
    {
        // A null goes out as OBJECT whatever its SQL type, so ParameterRepName is not consulted
        // here.
        out.set_type(Protobuf::OBJECT);
        out.set_null(true);
        return;
    }
    out.set_type(GetProtobufRep(ParameterRepName(sqlType, value)));
    FillValue(*value, parameterNumber, out);
}

// Visits the current set only; moving the iterator to the next set is left to the caller.
void ForEachParameterValue(DSI::IInputParamSetIter& parameterSets, const QNPushedDataMapHandle& pushed,
                           const QNParameterVisitor& visit)
{
    DSI::IInputParameterSet& set = parameterSets.GetCurrentSet();
    const auto setNumber = static_cast<std::uint32_t>(parameterSets.GetCurrentSetNumber());
    const std::uint16_t count = set.GetParameterCount();
    for (std::uint16_t position = 0; position < count; ++position)
    {
        DSI::IParameterSource& parameter = set.GetParameter(position);
        // Pushed data is looked up by the zero-based position, not by the parameter number, and
        // takes precedence over the bound value, even when the piece is null.
        if (const QNPushedDataChunk* piece = pushed.FindFirstChunk(setNumber, position))
        {
            // This value lives only until the visit returns, so a visitor must not keep the
            // pointer.
            const std::unique_ptr<SqlData> value = ValueOfPiece(*piece, parameter.GetParameterNumber());
            visit(piece->sqlType, value.get(), parameter.GetParameterNumber());
        }
        else
        {
            visit(parameter.GetSqlType(), parameter.GetInputSqlData(), parameter.GetParameterNumber());
        }
    }
}

void BuildParamValuesList(DSI::IInputParamSetIter& parameterSets, const QNPushedDataMapHandle& pushed,
                          Protobuf::ExecuteRequest& request)
{
    ForEachParameterValue(parameterSets, pushed, [&](std::int16_t sqlType, SqlData* value, std::uint16_t number) {
        // Appends to whatever the request already holds. The element is added before it is filled,
        // so after a throw the request keeps an incomplete last value and should not be sent.
        BuildTypedValue(sqlType, value, number, *request.add_parameter_values());
    });
}
} // namespace Orvane::Vazedez
