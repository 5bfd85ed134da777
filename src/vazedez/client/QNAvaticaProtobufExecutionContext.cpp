#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"

#include "dsi/parameters/IParameterSource.h"
#include "driver_support/DSLog.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/client/QNParameterDescription.h"

#include <algorithm>
#include <limits>

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvaticaProtobufExecutionContext";
constexpr int kMaxParameters = std::numeric_limits<std::uint16_t>::max();

QNColumnDescription Describe(const Protobuf::ColumnMetaData& column)
{
    QNColumnDescription description;
    description.label = column.label();
    description.name = column.column_name();
    description.tableName = column.table_name();
    description.schemaName = column.schema_name();
    description.catalogName = column.catalog_name();
    description.typeName = column.type().name();
    // Negative ids (BIGINT -5) travel in the unsigned 32 bits of the field.
    description.typeId = static_cast<std::int32_t>(column.type().id());
    description.bytesRep = column.type().rep() == Protobuf::BYTE_STRING;
    description.nullable = column.nullable();
    description.searchable = column.searchable();
    description.writable = column.writable();
    description.caseSensitive = column.case_sensitive();
    description.displaySize = column.display_size();
    description.precision = column.precision();
    description.scale = column.scale();
    return description;
}
} // namespace

QNAvaticaProtobufExecutionContext::QNAvaticaProtobufExecutionContext(const QNConnectionSettings& settings,
                                                                     Support::ILogger& logger,
                                                                     IQNAvaticaClient& client)
    : QNAvaticaExecutionContext(settings, logger, client)
{
}

QNAvaticaProtobufExecutionContext::~QNAvaticaProtobufExecutionContext()
{
    CloseOpenStatement();
}

void QNAvaticaProtobufExecutionContext::CloseOpenStatement() noexcept
{
    if (!m_statementOpen)
    {
        return;
    }
    try
    {
        GetClient().CloseStatement(*this);
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), DS_LOG_SITE(kNamespace, kClass, "CloseOpenStatement"),
                                    "Error occured while closing statement.");
    }
    m_statementOpen = false;
}

const Protobuf::Signature& QNAvaticaProtobufExecutionContext::GetSignature() const
{
    return m_signature ? *m_signature : Protobuf::Signature::default_instance();
}

std::uint16_t QNAvaticaProtobufExecutionContext::GetNumParams()
{
    return static_cast<std::uint16_t>(GetSignature().parameters_size());
}

bool QNAvaticaProtobufExecutionContext::HasParameters()
{
    return GetSignature().parameters_size() > 0;
}

const std::string& QNAvaticaProtobufExecutionContext::GetSql()
{
    return GetSignature().sql();
}

void QNAvaticaProtobufExecutionContext::PopulateParameters(DSI::IParameterSources& parameters)
{
    const Protobuf::Signature& signature = GetSignature();
    const int count = std::min<int>(signature.parameters_size(), parameters.GetParameterCount());
    for (int i = 0; i < count; ++i)
    {
        const Protobuf::AvaticaParameter& described = signature.parameters(i);
        DescribeParameter(parameters.GetParameter(static_cast<std::uint16_t>(i + 1)), described.type_name(),
                          described.precision(), described.scale(), GetSettings(),
                          static_cast<std::int32_t>(described.parameter_type()), &GetLogger());
    }
}

void QNAvaticaProtobufExecutionContext::InitializeFromStatementHandle(std::unique_ptr<Protobuf::StatementHandle> handle)
{
    std::unique_ptr<Protobuf::Signature> signature(handle->release_signature());
    if (!signature)
    {
        signature = std::make_unique<Protobuf::Signature>();
    }
    CloseOpenStatement();
    // Open before the columns are built: a failure there still closes the server statement.
    m_statementId = handle->id();
    m_statementOpen = true;
    m_handle = std::move(handle);
    Initialize(std::move(signature));
}

void QNAvaticaProtobufExecutionContext::InitializeFromSignature(std::unique_ptr<Protobuf::Signature> signature,
                                                                std::optional<std::uint32_t> statementId)
{
    CloseOpenStatement();
    m_statementId = statementId.value_or(kNoStatementId);
    m_statementOpen = statementId.has_value();
    Initialize(std::move(signature));
}

void QNAvaticaProtobufExecutionContext::Initialize(std::unique_ptr<Protobuf::Signature> signature)
{
    // Parameter numbers travel in 16 bits.
    if (signature->parameters_size() > kMaxParameters)
    {
        ORVANE_THROW(MakeVazedezError(
            "QNInitializeMetadataError",
            {Support::orvane_wstring(std::to_string(signature->parameters_size()) + " parameters")}));
    }
    m_signature = std::move(signature);
    BuildColumns();
}

void QNAvaticaProtobufExecutionContext::BuildColumns()
{
    ClearColumns();
    for (const Protobuf::ColumnMetaData& column : m_signature->columns())
    {
        AddColumn(MakeAvaticaColumn(Describe(column), GetSettings(), &GetLogger()));
    }
}
} // namespace Orvane::Vazedez
