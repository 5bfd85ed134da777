// The results of the JSON dialects: the JSON answers' frames are decoded into the driver's column
// frames (QNJsonFrames.h), so a JSON result set is the protobuf result set with a reader of JSON fetch
// answers: the same cursor, prefetch, checks and reading rules. An execute answer gives a result
// set over its first frame or the row count of a statement that changed data.
#pragma once

#include "dsi/results/IResult.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/wire/QNJsonValues.h"

#include <memory>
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
                           IQNAvaticaClient& client, const QNConnectionSettings& settings, Support::ILogger& logger);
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
void ReadJsonFetchAnswer(const QNJsonValue& root, const std::vector<QNColumnRule>& columns, QNColumnFrame& into);
// The same of an answer's text, its rows read as it is parsed (no document of them).
void ReadJsonFetchAnswer(std::string_view answer, const std::vector<QNColumnRule>& columns, QNColumnFrame& into);

// The frame a catalog answer ("resultSet") carries; an empty last frame when it has none.
std::unique_ptr<QNColumnFrame> ReadJsonFirstFrame(const QNJsonValue& root, const QNAvaticaExecutionContext& context);

// The outcome of an execute answer ("executeResults" with exactly one result, whose statement
// must be the context's when checkStatementId holds: "QNWrongStmtIDError"; or "fetch" or
// "resultSet" with the first frame): a result set over the first frame, or the row count of a
// result without one.
std::unique_ptr<DSI::IResult> ReadJsonExecuteAnswer(const QNJsonValue& root, QNAvaticaJSONExecutionContext& context,
                                                    IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                                    Support::ILogger& logger, bool checkStatementId);
} // namespace Orvane::Vazedez
