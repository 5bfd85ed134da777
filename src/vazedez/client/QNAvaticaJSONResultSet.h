// The results of the JSON dialects: the JSON answers' frames are decoded into the driver's column
// frames (QNJsonFrames.h), so a JSON result set is the protobuf result set with a reader of JSON fetch
// answers: the same cursor, prefetch, checks and reading rules. An execute answer gives a result
// set over its first frame or the row count of a statement that changed data.
#pragma once

#include "dsi/results/IResult.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/wire/QNJsonFrameStream.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Orvane::Vazedez
{
class QNAvaticaExecutionContext;
class QNAvaticaJSONExecutionContext;

class QNAvaticaJSONResultSet : public QNAvaticaProtobufResultSet
{
public:
    // A query's result; the context belongs to the statement and outlives the result set.
    QNAvaticaJSONResultSet(std::unique_ptr<QNColumnFrame> firstFrame, QNAvaticaJSONExecutionContext& context,
                           IQNAvaticaClient& client, const QNConnectionSettings& settings,
                           Support::ILogger& logger);
    // A catalog answer's result, which owns its context.
    QNAvaticaJSONResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                           std::unique_ptr<QNAvaticaJSONExecutionContext> context, IQNAvaticaClient& client,
                           const QNConnectionSettings& settings, Support::ILogger& logger);
};

// The last frame, without rows (a prepared statement's, before it runs).
std::unique_ptr<QNColumnFrame> LastEmptyFrame(const QNAvaticaExecutionContext& context);

// The frame of a "fetch" answer: "QNStatementNotFound" when the server no longer knows the
// statement, "QNNoResultsToFetch" when it has no rows for it, the server's error for an error
// answer, "QNAvaticaResponseMismatchError" for another kind.
void ReadJsonFetchAnswer(const QNJsonValue& root, const std::vector<QNColumnRule>& columns,
                         QNColumnFrame& into);
// The same of an answer's text, its rows read as it is parsed (no document of them), within the
// deadline when given.
void ReadJsonFetchAnswer(std::string_view answer, const std::vector<QNColumnRule>& columns,
                         QNColumnFrame& into, QNAnswerDeadline* deadline = nullptr);

// The frame a catalog answer ("resultSet") carries; an empty last frame when it has none.
std::unique_ptr<QNColumnFrame> ReadJsonFirstFrame(const QNJsonValue& root,
                                                  const QNAvaticaExecutionContext& context);

// The places of the frames an execute answer's kind may read, whose rows are streamed.
inline constexpr unsigned kJsonExecuteFramePlaces =
    kJsonRootFrame | kJsonRootFirstFrame | kJsonResultFirstFrame;

// What an execute answer gives: its first frame, or without one the row count.
struct QNJsonExecuteOutcome
{
    std::unique_ptr<QNColumnFrame> frame;
    std::int64_t rowCount = -1;
};

// The outcome of an execute answer ("executeResults" with exactly one result, whose statement
// must be statementId when given: "QNWrongStmtIDError"; or "fetch" or "resultSet" with the first
// frame). The rows streamed while the answer was parsed (ParseJsonAnswerStreamingRows into
// streamedRows, at kJsonExecuteFramePlaces) are read as ReadStreamedJsonFrame says.
QNJsonExecuteOutcome ReadJsonExecuteOutcome(const QNJsonValue& root, const std::vector<QNColumnRule>& columns,
                                            std::optional<std::uint32_t> statementId,
                                            const QNJsonStreamedRows& streamed,
                                            std::unique_ptr<QNColumnFrame> streamedRows);

// The same of an answer's text as an execute exchange reads it: parsed into the document with the
// rows of its first frame streamed, the server's error of an error answer, then the outcome.
QNJsonExecuteOutcome ReadJsonExecuteAnswer(std::string_view answer, const std::vector<QNColumnRule>& columns,
                                           std::optional<std::uint32_t> statementId,
                                           rapidjson::Document& document, QNAnswerDeadline* deadline = nullptr);

// A result set over the outcome's first frame, or the row count of an outcome without one.
std::unique_ptr<DSI::IResult>
JsonExecuteResult(QNJsonExecuteOutcome outcome, QNAvaticaJSONExecutionContext& context,
                  IQNAvaticaClient& client, const QNConnectionSettings& settings, Support::ILogger& logger);
} // namespace Orvane::Vazedez
