/*
 * Turns the parameter values that ForEachParameterValue hands over into the elements of one JSON
 * array. BuildTypedValue fills a protobuf TypedValue for each, and WriteValue picks the JSON form
 * from that message's type, so the typed and the bare array share one conversion. A decimal goes
 * out as raw text and must first pass IsJsonNumberText. A double or decimal with no JSON form ends
 * in an exception that carries the parameter's number.
 */
#include "vazedez/wire/QNJsonParameterValues.h"

#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNProtobufParameterValues.h"
#include "vazedez/base/QNPushedDataMap.h"

#include <cmath>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
void WriteText(QNJsonRequest::Writer& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void WriteValue(QNJsonRequest::Writer& writer, const Protobuf::TypedValue& value, std::uint16_t number)
{
    // Tested before the type, or a null would go out as whatever its type's field holds, such as 0
    // for an unset number.
    if (value.null())
    {
        writer.Null();
        return;
    }
    switch (value.type())
    {
    case Protobuf::STRING:
    case Protobuf::BYTE_STRING:
        WriteText(writer, value.string_value());
        return;
    case Protobuf::REP_BOOLEAN:
    case Protobuf::PRIMITIVE_BOOLEAN:
        writer.Bool(value.bool_value());
        return;
    case Protobuf::DOUBLE:
    case Protobuf::FLOAT:
    case Protobuf::PRIMITIVE_DOUBLE:
    case Protobuf::PRIMITIVE_FLOAT:
        // JSON has no NaN or infinity, and RapidJSON's writer, with its default flags, would put
        // no value in their place.
        if (!std::isfinite(value.double_value()))
        {
            ORVANE_THROW(
                MakeVazedezError("QNParameterNotFinite", {Support::NumberConverter::ConvertUInt16ToWString(number)}));
        }
        writer.Double(value.double_value());
        return;
    case Protobuf::BIG_DECIMAL:
        // RawValue copies the text unescaped and unchecked: "1,2" would become two elements of a
        // bare array. Digits stay as given, so 1.10 keeps its last zero.
        if (!IsJsonNumberText(value.string_value()))
        {
            ORVANE_THROW(MakeVazedezError("QNInvalidDecimalParameter",
                                          {Support::NumberConverter::ConvertUInt16ToWString(number),
                                           orvane_wstring(value.string_value())}));
        }
        writer.RawValue(value.string_value().data(), value.string_value().size(), rapidjson::kNumberType);
        return;
    default:
        // Any representation not named above is read from number_value, so one that keeps its
        // value in another field needs its own case.
        writer.Int64(value.number_value());
        return;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// Walks the text once with i, which the digits lambda moves on too. For "-0.50e+3" the sign, one
// whole digit, two decimals and one exponent digit bring i to 8, the text's size, so it passes.
bool IsJsonNumberText(std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i]))
        {
            ++i;
        }
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
    {
        ++i;
    }
    const std::size_t start = i;
    const std::size_t whole = digits();
    // A lone 0 may lead, but "007" counts three whole digits and is refused, as is "-07", since
    // start lies after the sign.
    if (whole == 0 || (whole > 1 && text[start] == '0'))
    {
        return false;
    }
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        if (digits() == 0)
        {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        {
            ++i;
        }
        if (digits() == 0)
        {
            return false;
        }
    }
    return i == text.size();
}

void WriteJsonParameterValues(QNJsonRequest::Writer& writer, DSI::IInputParamSetIter* parameterSets,
                              const QNPushedDataMapHandle* pushed, bool untyped)
{
    writer.StartArray();
    // With either pointer null the array is still opened and closed, so the member gets [] as its
    // value.
    if (parameterSets != nullptr && pushed != nullptr)
    {
        ForEachParameterValue(*parameterSets, *pushed,
                              [&](std::int16_t sqlType, Support::SqlData* value, std::uint16_t number) {
                                  // The name is the type's, for a null value too.
                                  const std::string_view repName = ParameterRepName(sqlType, value);
                                  Protobuf::TypedValue typed;
                                  BuildTypedValue(sqlType, value, number, typed);
                                  if (untyped)
                                  {
                                      WriteValue(writer, typed, number);
                                      return;
                                  }
                                  writer.StartObject();
                                  writer.Key("type");
                                  writer.String(repName.data(), static_cast<rapidjson::SizeType>(repName.size()));
                                  writer.Key("value");
                                  WriteValue(writer, typed, number);
                                  writer.EndObject();
                              });
    }
    writer.EndArray();
}
} // namespace Orvane::Vazedez
