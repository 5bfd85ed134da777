/*
 * Turns a parsed JSON answer into the signature and server statement id that the base class keeps.
 * The answer's kind picks the path: an execute envelope is first unwrapped to its results, a
 * result set hands over its signature with an optional id, and a prepare answer must bring both.
 * Anything else throws before a base initializer has run.
 */
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNJsonAnswer.h"
#include "vazedez/wire/QNJsonFrames.h"
#include "vazedez/base/QNServerError.h"

#include <limits>

namespace Orvane::Vazedez
{
namespace
{
// A statement id, when the member holds one.
std::optional<std::uint32_t> StatementIdOf(const QNJsonValue& holder, const char* name)
{
    // The range is checked in 64 bits before narrowing; otherwise -1 or 4294967296 (which would
    // narrow to 0) could name some other statement.
    const std::optional<std::int64_t> id = OptionalJsonInt64(holder, name);
    if (!id || *id < 0 || *id >= std::numeric_limits<std::uint32_t>::max())
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*id);
}
} // namespace

QNAvaticaJSONExecutionContext::QNAvaticaJSONExecutionContext(const QNConnectionSettings& settings,
                                                             Support::ILogger& logger, IQNAvaticaClient& client)
    : QNAvaticaProtobufExecutionContext(settings, logger, client)
{
}

void QNAvaticaJSONExecutionContext::InitializeFromResponse(const QNJsonValue& root, std::string_view answer)
{
    if (!root.IsObject())
    {
        ORVANE_THROW(MakeVazedezError("QNInitializeMetadataError",
                                      {Support::orvane_wstring(DescribeAnswerBytes(answer))}));
    }
    const QNJsonValue* holder = &root;
    std::string kind = AnswerKind(root);
    if (SameAnswerKind(kind, "Service$ExecuteResponse"))
    {
        holder = &RequiredJsonMember(root, "results");
        kind = AnswerKind(*holder);
    }
    if (SameAnswerKind(kind, "resultSet"))
    {
        std::unique_ptr<Protobuf::Signature> signature = ReadJsonSignature(RequiredJsonMember(*holder, "signature"));
        // A catalog answer's own statement is closed with the context.
        const QNJsonValue* own = FindJsonMember(*holder, "ownStatement");
        // Only a literal false disowns the statement: a missing or null member counts as owned.
        // With ownStatement false and statementId 7 the signature is kept but the 7 is dropped, so
        // this context gets no id to close.
        const bool ownStatement = own == nullptr || !own->IsFalse();
        InitializeFromSignature(std::move(signature),
                                ownStatement ? StatementIdOf(*holder, "statementId") : std::nullopt);
        return;
    }
    if (SameAnswerKind(kind, "prepare"))
    {
        const QNJsonValue& statement = RequiredJsonMember(root, "statement");
        auto handle = std::make_unique<Protobuf::StatementHandle>();
        const std::optional<std::uint32_t> id = StatementIdOf(statement, "id");
        if (!id)
        {
            ORVANE_THROW(MakeVazedezError("GetMemberElementValueRequiredError", {Support::orvane_wstring("id")}));
        }
        handle->set_id(*id);
        // The handle takes ownership of the released signature, so nothing here may free it.
        handle->set_allocated_signature(ReadJsonSignature(RequiredJsonMember(statement, "signature")).release());
        InitializeFromStatementHandle(std::move(handle));
        return;
    }
    ORVANE_THROW(MakeVazedezError("QNInitializeMetadataError", {Support::orvane_wstring(DescribeAnswerBytes(answer))}));
}
} // namespace Orvane::Vazedez
