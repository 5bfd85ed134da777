#include "vazedez/wire/QNJsonFrames.h"

#include "orvane/vazedez/common.pb.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNJsonCells.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <limits>
#include <optional>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// A value of a row: an array value of an array column element by element, any other whole. Gives
// the kind of a value (or element) that the column does not take.
std::optional<QNJsonKind> ReadCell(const QNJsonValue& value, const QNJsonColumnRule& rule, std::size_t column,
                                   QNColumnFrame& out)
{
    if (!rule.isArray || !value.IsArray())
    {
        const QNJsonScalar scalar = JsonScalarOf(value);
        return AppendJsonCell(scalar, rule, column, out) ? std::nullopt : std::optional(scalar.kind);
    }
    const std::uint32_t elementsBefore = out.ElementsStored();
    for (const QNJsonValue& element : value.GetArray())
    {
        const QNJsonScalar scalar = JsonScalarOf(element);
        if (!AppendJsonElement(scalar, column, out))
        {
            return scalar.kind;
        }
    }
    out.AppendArray(column, elementsBefore);
    return std::nullopt;
}

// A member that holds an unsigned 32-bit number; fallback when it is missing or out of range.
std::uint32_t OptionalJsonUInt32(const QNJsonValue& entry, const char* name, std::uint32_t fallback)
{
    const std::optional<std::int64_t> value = OptionalJsonInt64(entry, name);
    return value && *value >= 0 && *value <= std::numeric_limits<std::uint32_t>::max()
               ? static_cast<std::uint32_t>(*value)
               : fallback;
}

// A standard type id (java.sql.Types); 0 (no type) when missing or out of range. The wire message
// holds it in 32 unsigned bits, as the protobuf dialect sends it.
std::int32_t StandardTypeIdOf(const std::optional<std::int64_t>& id)
{
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    return id && *id >= kLowest && *id <= kHighest ? static_cast<std::int32_t>(*id) : 0;
}

void ReadColumn(const QNJsonValue& entry, Protobuf::ColumnMetaData& out)
{
    out.set_label(OptionalJsonText(entry, "label").value_or(""));
    out.set_column_name(OptionalJsonText(entry, "columnName").value_or(""));
    out.set_table_name(OptionalJsonText(entry, "tableName").value_or(""));
    out.set_schema_name(OptionalJsonText(entry, "schemaName").value_or(""));
    out.set_catalog_name(OptionalJsonText(entry, "catalogName").value_or(""));
    out.set_nullable(OptionalJsonUInt32(entry, "nullable", 2));
    out.set_display_size(OptionalJsonUInt32(entry, "displaySize", 0));
    out.set_precision(OptionalJsonUInt32(entry, "precision", 0));
    out.set_scale(OptionalJsonUInt32(entry, "scale", 0));
    out.set_searchable(JsonFlag(entry, "searchable"));
    out.set_writable(JsonFlag(entry, "writable"));
    out.set_definitely_writable(JsonFlag(entry, "definitelyWritable"));
    out.set_case_sensitive(JsonFlag(entry, "caseSensitive"));
    if (const QNJsonValue* type = FindJsonMember(entry, "type"))
    {
        out.mutable_type()->set_name(OptionalJsonText(*type, "name").value_or(""));
        const std::int32_t id = StandardTypeIdOf(OptionalJsonInt64(*type, "id"));
        out.mutable_type()->set_id(static_cast<std::uint32_t>(id));
        if (OptionalJsonText(*type, "rep") == "BYTE_STRING")
        {
            out.mutable_type()->set_rep(Protobuf::BYTE_STRING);
        }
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
    out.set_parameter_type(static_cast<std::uint32_t>(StandardTypeIdOf(code)));
    out.set_precision(OptionalJsonUInt32(entry, "precision", 0));
    out.set_scale(OptionalJsonUInt32(entry, "scale", 0));
}

} // namespace

const QNJsonValue& ReadJsonFrameHead(const QNJsonValue& frame, QNColumnFrame& out)
{
    if (!frame.IsObject())
    {
        ORVANE_THROW(MakeVazedezError("GetMemberElementValueRequiredError", {orvane_wstring("rows")}));
    }
    std::uint64_t offset = 0;
    if (const QNJsonValue* member = FindJsonMember(frame, "offset"); member != nullptr && !member->IsNull())
    {
        // A negative or fractional offset is no row: read as 0 it would pass for the first rows.
        if (!JsonUInt64(*member, offset))
        {
            const std::string given = IsJsonNumber(*member) ? JsonNumberText(*member) : "(not a number)";
            ORVANE_THROW(MakeVazedezError("QNFrameOffsetNotARow", {orvane_wstring(given)}));
        }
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
    return *rows;
}

void ReadJsonFrame(const QNJsonValue& frame, const std::vector<QNJsonColumnRule>& rules, QNColumnFrame& out)
{
    out.Start(rules);
    const QNJsonValue& rows = ReadJsonFrameHead(frame, out);
    out.Reserve(rows.Size(), 0);
    for (const QNJsonValue& row : rows.GetArray())
    {
        if (!row.IsArray() || row.Size() != rules.size())
        {
            ORVANE_THROW(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
        }
        for (std::size_t column = 0; column < rules.size(); ++column)
        {
            if (const std::optional<QNJsonKind> wrong =
                    ReadCell(row[static_cast<rapidjson::SizeType>(column)], rules[column], column, out))
            {
                ThrowWrongJsonValue(rules, {column, out.RowCount(), *wrong}, out.Offset());
            }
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
