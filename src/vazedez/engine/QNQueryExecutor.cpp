/*
 * Runs one SQL statement through the client, with m_context as the state shared by all steps:
 * timeout, cancel flag, parameters and pushed pieces. The constructor prepares the statement,
 * PushParamData collects pieces in the context, and JoinPushedParamData merges them per parameter.
 * Execute then passes the context to the client once per parameter set and gathers the answers in
 * m_results, which must be emptied before the context goes away.
 */
#include "vazedez/engine/QNQueryExecutor.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIException.h"
#include "dsi/DSIStmtProperties.h"
#include "dsi/IStatement.h"
#include "dsi/parameters/IInputParamSetIter.h"
#include "dsi/parameters/IParameterSetStatusSet.h"
#include "dsi/parameters/IParameterSource.h"
#include "support/attributes/AttributeData.h"
#include "support/exceptions/SEExceptions.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNQueryExecutor";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

[[noreturn]] void ThrowSEError(SQLEngine::SEErrorType code)
{
    ORVANE_THROW(SQLEngine::SESqlErrorException(SQLEngine::SEError(code)));
}

// The pieces of one parameter as one piece, checked first so that a failure changes nothing.
void JoinPieces(std::vector<QNPushedDataChunk>& pieces)
{
    // An empty list has no first piece to take the type from.
    if (pieces.empty())
    {
        ThrowSEError(SQLEngine::SE_ERR_INVALID_PUSHED_PARAM_CONVERSION);
    }
    // A single piece returns before the type check below, so a fixed-length value pushed whole is
    // accepted.
    if (pieces.size() == 1)
    {
        return;
    }
    const std::int16_t type = pieces.front().sqlType;
    std::uint64_t total = 0;
    for (const QNPushedDataChunk& piece : pieces)
    {
        if (piece.sqlType != type)
        {
            ThrowSEError(SQLEngine::SE_ERR_INVALID_PUSHED_PARAM_CONVERSION);
        }
        if (!Support::TypedDataGlobals::GetSqlTypeUtilities().IsCharacterOrBinaryType(type))
        {
            ThrowSEError(SQLEngine::SE_ERR_CANT_PUSH_FIXED_LENGTH_DATA_IN_PARTS);
        }
        // The sum is 64-bit and is checked after each piece, before any memory is reserved. Two
        // pieces of 0x40000000 bytes give 0x80000000, one above the limit, and throw.
        total += piece.buffer.size();
        CheckJoinedPushedLength(total);
    }
    QNPushedDataChunk joined;
    joined.sqlType = type;
    joined.buffer.reserve(static_cast<std::size_t>(total));
    for (QNPushedDataChunk& piece : pieces)
    {
        joined.buffer.insert(joined.buffer.end(), piece.buffer.begin(), piece.buffer.end());
        // Swapping with an empty vector releases the piece's storage at once, so the bytes already
        // copied are not held twice until the loop ends.
        std::vector<std::uint8_t>().swap(piece.buffer);
    }
    pieces.clear();
    pieces.push_back(std::move(joined));
}
} // namespace

void CheckJoinedPushedLength(std::uint64_t total)
{
    if (total > kMaxJoinedPushedBytes)
    {
        ThrowSEError(SQLEngine::SE_ERR_PUSHED_PARAM_DATA_TOO_LARGE);
    }
}

QNQueryExecutor::QNQueryExecutor(const Support::orvane_wstring& sql, IQNAvaticaClient& client,
                                 Support::ILogger* logger, const DSI::IStatement* statement)
    : m_context(client.CreateExecutionContext()), m_sql(sql), m_client(client), m_logger(logger),
      m_statement(statement)
{
    DriverSupport::LogEntrance(m_logger, QN_SITE("QNQueryExecutor"));
    // Must come before Prepare, which already runs on this context. If Prepare throws, the
    // destructor body does not run, but member order still destroys the results before the
    // context.
    ApplyQueryTimeout();
    m_results.AddResult(m_client.Prepare(m_sql.GetAsUTF8(), *m_context));
}

void QNQueryExecutor::ApplyQueryTimeout()
{
    const Support::AttributeData* timeout =
        m_statement == nullptr ? nullptr : m_statement->GetProperty(DSI::kStmtQueryTimeout);
    const std::uintptr_t seconds = timeout == nullptr ? 0 : timeout->GetUIntNativeValue();
    // No statement or no attribute gives 0. Larger values are clamped because a plain cast would
    // wrap: 4294967296 would become 0.
    m_context->SetQueryTimeout(static_cast<std::uint32_t>(std::min<std::uintptr_t>(seconds, UINT32_MAX)));
}

QNQueryExecutor::~QNQueryExecutor()
{
    m_results.RemoveAll();
    m_context.reset();
}

void QNQueryExecutor::CancelExecute()
{
    // Within this class only ClearCancel resets the flag; Execute leaves it as it is.
    m_context->SetCanceled(true);
}

void QNQueryExecutor::ClearCancel()
{
    m_context->SetCanceled(false);
}

std::uint16_t QNQueryExecutor::GetNumParams()
{
    return m_context->HasParameters() ? m_context->GetNumParams() : 0;
}

void QNQueryExecutor::PopulateParameters(DSI::IParameterSources& parameters)
{
    if (m_context->HasParameters())
    {
        m_context->PopulateParameters(parameters);
    }
}

void QNQueryExecutor::PushParamData(std::uint64_t parameterSet, DSI::IParameterSource& parameter)
{
    DriverSupport::LogEntrance(m_logger, QN_SITE("PushParamData"));
    const std::uint16_t number = parameter.GetParameterNumber();
    // Rejected before anything is appended, so the pieces gathered so far stay unchanged.
    if (parameter.IsInputDefaultValue())
    {
        ORVANE_THROW(DSI::BadDefaultParamException(Support::orvane_wstring(u"DefaultParamNotAllowed"),
                                                   static_cast<std::int32_t>(parameterSet), number));
    }
    QNPushedDataChunk piece;
    piece.sqlType = ToServerParameterType(parameter.GetSqlType());
    std::uint32_t length = 0;
    // Null or zero-length data still goes on as an empty piece, so the parameter keeps an entry
    // with its type when the pieces are joined.
    if (const void* bytes = parameter.GetInputData(length); bytes != nullptr && length > 0)
    {
        piece.buffer.resize(length);
        std::memcpy(piece.buffer.data(), bytes, length);
    }
    // The clients name a parameter by its position among the set's input parameters.
    const QNPushedDataMapHandle pushed = m_context->GetPushedParameterData();
    // Parameter number 1 is filed under position 0.
    pushed.Append(static_cast<std::uint32_t>(parameterSet), static_cast<std::uint16_t>(number - 1), std::move(piece));
}

void QNQueryExecutor::JoinPushedParamData()
{
    DriverSupport::LogEntrance(m_logger, QN_SITE("JoinPushedParamData"));
    const QNPushedDataMapHandle pushed = m_context->GetPushedParameterData();
    // Calling this again does no harm: a list that is already joined holds one piece, and
    // JoinPieces returns at once.
    for (auto& [set, parameters] : pushed.GetPieces())
    {
        for (auto& [parameter, pieces] : parameters)
        {
            JoinPieces(pieces);
        }
    }
}

void QNQueryExecutor::Execute(Support::IDiagnosticSink*, DSI::IInputParamSetIter* input, DSI::IOutputParamSetIter*,
                              DSI::IParameterSetStatusSet* statuses)
{
    DriverSupport::LogEntrance(m_logger, QN_SITE("Execute"));
    // Also drops the result of the prepare. The timeout is then read again, so a change made since
    // the last call applies to this execution.
    m_results.RemoveAll();
    ApplyQueryTimeout();
    if (!m_context->HasParameters() || input == nullptr)
    {
        m_results.AddResult(m_client.Execute(*m_context, nullptr));
        return;
    }
    // If a request throws, the loop ends there: results of earlier sets stay in m_results, and
    // neither the failing set nor later ones are marked here.
    while (input->MoveToNextSet())
    {
        m_results.AddResult(m_client.Execute(*m_context, input));
        if (statuses != nullptr)
        {
            statuses->SetStatus(input->GetCurrentSetNumber(), DSI::kParameterSetSucceeded);
        }
    }
}
} // namespace Orvane::Vazedez
