#include "vazedez/wire/QNJsonFrames.h"

#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/wire/QNBase64.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNTypeMapping.h"
#include "vazedez/wire/QNWireTypes.h"
#include "common.pb.h"

#include <cmath>
#include <limits>

namespace Orvane::Vazedez
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowWrongKind(std::int16_t sqlType, const QNJsonValue& value)
{
    ORVANE_THROW(MakeVazedezError("QNWrongStmtResultError", {NumberConverter::ConvertInt16ToWString(sqlType),
                                                             NumberConverter::ConvertUInt16ToWString(JsonKind(value))}));
}

[[noreturn]] void ThrowOutOfRange(const QNJsonValue& value, std::size_t column)
{
    ORVANE_THROW(MakeVazedezError("QNResultValueOutOfRange",
                                  {orvane_wstring(JsonNumberText(value)),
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
bool ReadInteger(const QNJsonValue& value, bool isUnsigned, std::size_t column, std::int64_t& out)
{
    if (JsonInt64(value, out))
    {
        return true;
    }
    std::uint64_t wide = 0;
    if (!JsonUInt64(value, wide))
    {
        return false;
    }
    if (!isUnsigned)
    {
        ThrowOutOfRange(value, column);
    }
    // Unsigned longs beyond the signed range travel in the same 64 bits.
    out = static_cast<std::int64_t>(wide);
    return true;
}

// A value read for a column: its fields as the protobuf dialect would carry them, with the texts
// that are no part of the document (decoded bytes, numbers' texts) kept in scratch.
struct Reading
{
    QNWireValue value;
    std::string scratch;
};

bool ReadBytes(const QNJsonValue& value, Reading& out)
{
    if (!IsJsonText(value))
    {
        return false;
    }
    std::optional<std::string> bytes = DecodeBase64(JsonText(value));
    if (!bytes)
    {
        return false;
    }
    out.scratch = std::move(*bytes);
    out.value.rep = Protobuf::BYTE_STRING;
    out.value.bytes = out.scratch;
    return true;
}

bool ReadDouble(const QNJsonValue& value, Reading& out)
{
    double number = 0;
    if (!JsonDouble(value, number) && !(IsJsonText(value) && ReadSpecialDouble(JsonText(value), number)))
    {
        return false;
    }
    out.value.rep = Protobuf::DOUBLE;
    out.value.real = number;
    return true;
}

bool ReadDecimal(const QNJsonValue& value, Reading& out)
{
    if (IsJsonNumber(value))
    {
        out.scratch = JsonNumberText(value);
        out.value.text = out.scratch;
    }
    else if (IsJsonText(value) && value.GetStringLength() != 0)
    {
        out.value.text = JsonText(value);
    }
    else
    {
        return false;
    }
    out.value.rep = Protobuf::BIG_DECIMAL;
    return true;
}

bool ReadText(const QNJsonValue& value, Reading& out)
{
    if (!IsJsonText(value))
    {
        return false;
    }
    out.value.rep = Protobuf::STRING;
    out.value.text = JsonText(value);
    return true;
}

bool ReadBoolean(const QNJsonValue& value, Reading& out)
{
    if (!value.IsBool())
    {
        return false;
    }
    out.value.rep = Protobuf::REP_BOOLEAN;
    out.value.boolean = value.IsTrue();
    return true;
}

bool ReadLong(const QNJsonValue& value, const QNWireType& wire, std::size_t column, Reading& out)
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

// A value of a column that is no array, by the wire type of the column's type.
bool ReadScalar(const QNJsonValue& value, const QNWireType& wire, std::size_t column, Reading& out)
{
    switch (wire.rep)
    {
    case QNWireRep::kText:
        return ReadText(value, out);
    case QNWireRep::kBytes:
        return ReadBytes(value, out);
    case QNWireRep::kDecimal:
        return ReadDecimal(value, out);
    case QNWireRep::kBoolean:
        return ReadBoolean(value, out);
    case QNWireRep::kDouble:
        return ReadDouble(value, out);
    case QNWireRep::kInteger:
    case QNWireRep::kDate:
    case QNWireRep::kTime:
    case QNWireRep::kTimestamp:
        return ReadLong(value, wire, column, out);
    default:
        // Read as the type says, which fails for a type without a rule.
        out.value.rep = Protobuf::OBJECT;
        return true;
    }
}

// One element of an array, by the wire type of the elements.
bool ReadElement(const QNJsonValue& value, const QNWireType& wire, std::size_t column, Reading& out)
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
        if (IsJsonText(value))
        {
            out.value.text = JsonText(value);
        }
        else if (IsJsonNumber(value))
        {
            out.scratch = JsonNumberText(value);
            out.value.text = out.scratch;
        }
        else
        {
            return false;
        }
        out.value.rep = Protobuf::STRING;
        return true;
    }
}

void ReadCell(const QNJsonValue& value, const QNJsonColumnRule& rule, std::size_t column, QNColumnFrame& out)
{
    if (value.IsNull())
    {
        out.AppendValue(column, QNCellView{});
        return;
    }
    if (value.IsArray() != rule.isArray)
    {
        ThrowWrongKind(rule.sqlType, value);
    }
    Reading reading;
    if (!rule.isArray)
    {
        const QNWireType& wire = out.WireType(column);
        if (!ReadScalar(value, wire, column, reading))
        {
            ThrowWrongKind(rule.sqlType, value);
        }
        out.AppendValue(column, ResolveValue(reading.value, wire, QNValueUse::kScalar));
        return;
    }
    const std::uint32_t elementsBefore = out.ElementsStored();
    const QNWireType& wire = out.ElementWireType(column);
    for (const QNJsonValue& element : value.GetArray())
    {
        if (element.IsNull())
        {
            out.AppendElement(QNCellView{});
            continue;
        }
        reading.value = {};
        if (!ReadElement(element, wire, column, reading))
        {
            ThrowWrongKind(rule.sqlType, element);
        }
        out.AppendElement(ResolveValue(reading.value, wire, QNValueUse::kElement));
    }
    out.AppendArray(column, elementsBefore);
}

void ReadColumn(const QNJsonValue& entry, Protobuf::ColumnMetaData& out)
{
    out.set_label(OptionalJsonText(entry, "label").value_or(""));
    out.set_column_name(OptionalJsonText(entry, "columnName").value_or(""));
    out.set_table_name(OptionalJsonText(entry, "tableName").value_or(""));
    out.set_schema_name(OptionalJsonText(entry, "schemaName").value_or(""));
    out.set_catalog_name(OptionalJsonText(entry, "catalogName").value_or(""));
    const auto unsigned32 = [&](const char* name, std::uint32_t fallback) {
        const std::optional<std::int64_t> value = OptionalJsonInt64(entry, name);
        return value && *value >= 0 && *value <= std::numeric_limits<std::uint32_t>::max()
                   ? static_cast<std::uint32_t>(*value)
                   : fallback;
    };
    out.set_nullable(unsigned32("nullable", 2));
    out.set_display_size(unsigned32("displaySize", 0));
    out.set_precision(unsigned32("precision", 0));
    out.set_scale(unsigned32("scale", 0));
    out.set_searchable(JsonFlag(entry, "searchable"));
    out.set_writable(JsonFlag(entry, "writable"));
    out.set_definitely_writable(JsonFlag(entry, "definitelyWritable"));
    out.set_case_sensitive(JsonFlag(entry, "caseSensitive"));
    if (const QNJsonValue* type = FindJsonMember(entry, "type"))
    {
        out.mutable_type()->set_name(OptionalJsonText(*type, "name").value_or(""));
    }
}

void ReadParameter(const QNJsonValue& entry, Protobuf::AvaticaParameter& out)
{
    std::string typeName = OptionalJsonText(entry, "typeName").value_or("");
    const std::optional<std::int64_t> code = OptionalJsonInt64(entry, "parameterType");
    if (typeName.empty() && code && *code >= std::numeric_limits<std::int16_t>::min() &&
        *code <= std::numeric_limits<std::int16_t>::max())
    {
        typeName = std::string(GetVazedezTypeName(static_cast<std::int16_t>(*code), false));
    }
    // A parameter the server describes no further takes text.
    out.set_type_name(typeName.empty() || typeName == "UNKNOWN_TYPE" ? "VARCHAR" : typeName);
}

} // namespace

void ReadJsonFrame(const QNJsonValue& frame, const std::vector<QNJsonColumnRule>& rules, QNColumnFrame& out)
{
    out.Start(rules);
    if (!frame.IsObject())
    {
        ORVANE_THROW(MakeVazedezError("GetMemberElementValueRequiredError", {orvane_wstring("rows")}));
    }
    std::uint64_t offset = 0;
    if (const QNJsonValue* member = FindJsonMember(frame, "offset"); member != nullptr && JsonUInt64(*member, offset))
    {
        out.SetOffset(offset);
    }
    out.SetDone(JsonFlag(frame, "done"));
    // An empty frame has an empty list; a frame without one lost its rows on the way, and reading
    // it as empty would end the result early.
    const QNJsonValue* rows = FindJsonMember(frame, "rows");
    if (rows == nullptr || !rows->IsArray())
    {
        ORVANE_THROW(MakeVazedezError("QNJsonFrameWithoutRows"));
    }
    for (const QNJsonValue& row : rows->GetArray())
    {
        if (!row.IsArray() || row.Size() != rules.size())
        {
            ORVANE_THROW(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
        }
        for (std::size_t column = 0; column < rules.size(); ++column)
        {
            ReadCell(row[static_cast<rapidjson::SizeType>(column)], rules[column], column, out);
        }
        out.EndRow(rules.size());
    }
}

std::unique_ptr<Protobuf::Signature> ReadJsonSignature(const QNJsonValue& signature)
{
    auto out = std::make_unique<Protobuf::Signature>();
    out->set_sql(OptionalJsonText(signature, "sql").value_or(""));
    if (const QNJsonValue* columns = FindJsonMember(signature, "columns"); columns != nullptr && columns->IsArray())
    {
        for (const QNJsonValue& entry : columns->GetArray())
        {
            ReadColumn(entry, *out->add_columns());
        }
    }
    if (const QNJsonValue* parameters = FindJsonMember(signature, "parameters");
        parameters != nullptr && parameters->IsArray())
    {
        for (const QNJsonValue& entry : parameters->GetArray())
        {
            ReadParameter(entry, *out->add_parameters());
        }
    }
    return out;
}
} // namespace Orvane::Vazedez
