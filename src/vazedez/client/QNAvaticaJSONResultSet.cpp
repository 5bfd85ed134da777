/*
 * Decodes fetch, execute and catalog answers into column frames and turns execute outcomes into
 * results. For the text of a fetch or execute answer, the parser streams rows straight into a
 * frame while a document collects the other members; that document is then checked for a server
 * error, the answer's kind and a lost statement before the frame is accepted. The record of
 * streamed rows and the frame they went into belong together and must be passed on as a pair. An
 * execute answer ends either as a frame, which becomes a result set, or as a count.
 */
#include "vazedez/client/QNAvaticaJSONResultSet.h"

#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufRowCountResult.h"
#include "vazedez/wire/QNJsonAnswer.h"
#include "vazedez/wire/QNJsonFrameStream.h"
#include "vazedez/wire/QNJsonFrames.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
void RaiseIfError(const QNJsonValue& root)
{
    if (std::optional<Support::ErrorException> error = ErrorOfAnswer(root))
    {
        ORVANE_THROW(*error);
    }
}

[[noreturn]] void ThrowMismatch(const char* expected, const std::string& kind)
{
    // The kind is text from the answer, so it is capped at 256 before it enters the message.
    ORVANE_THROW(MakeVazedezError("QNAvaticaResponseMismatchError",
                                  {orvane_wstring(expected), orvane_wstring::FromUTF8(CapText(kind, 256))}));
}

const QNJsonValue* FirstFrameOf(const QNJsonValue& result)
{
    // A missing firstFrame and a null one mean the same, so callers need to test only for a null
    // pointer.
    const QNJsonValue* frame = FindJsonMember(result, "firstFrame");
    return frame == nullptr || frame->IsNull() ? nullptr : frame;
}

std::int64_t UpdateCountOf(const QNJsonValue& result)
{
    return OptionalJsonInt64(result, "updateCount").value_or(-1);
}

std::unique_ptr<DSI::IResult> RowCount(std::int64_t count)
{
    // The result takes an unsigned count, so the -1 of an answer without updateCount arrives as
    // 18446744073709551615.
    return std::make_unique<QNAvaticaProtobufRowCountResult>(static_cast<std::uint64_t>(count));
}

// The frame object of a "fetch" answer, failing as ReadJsonFetchAnswer says.
const QNJsonValue& FetchFrameOf(const QNJsonValue& root)
{
    // The server's error goes first: an error answer is not of kind "fetch", so the kind check
    // would hide its message behind a mismatch.
    RaiseIfError(root);
    const std::string kind = AnswerKind(root);
    if (!SameAnswerKind(kind, "fetch"))
    {
        ThrowMismatch("fetch", kind);
    }
    // Tested before the frame, so that an answer with this flag and no frame reports the lost
    // statement and not merely that there is nothing to fetch.
    if (JsonFlag(root, "missingStatement"))
    {
        ORVANE_THROW(MakeVazedezError("QNStatementNotFound", {orvane_wstring("fetch")}));
    }
    const QNJsonValue* frame = FindJsonMember(root, "frame");
    if (frame == nullptr || frame->IsNull())
    {
        ORVANE_THROW(MakeVazedezError("QNNoResultsToFetch"));
    }
    return *frame;
}

// Fetch answers are read as they are parsed: their rows go straight into the frame.
class JsonFetchAnswerReader : public QNFetchAnswerReader
{
public:
    void ReadFrame(const std::string& answer, const std::vector<QNColumnRule>& columns, QNColumnFrame& frame,
                   QNAnswerDeadline& deadline) const override
    {
        ReadJsonFetchAnswer(std::string_view(answer), columns, frame, &deadline);
    }
};
} // namespace

QNAvaticaJSONResultSet::QNAvaticaJSONResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                                               QNAvaticaJSONExecutionContext& context,
                                               IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                               Support::ILogger& logger)
    : QNAvaticaProtobufResultSet(std::move(firstFrame), context, client, settings, logger,
                                 std::make_unique<JsonFetchAnswerReader>())
{
}

QNAvaticaJSONResultSet::QNAvaticaJSONResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                                               std::unique_ptr<QNAvaticaJSONExecutionContext> context,
                                               IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                               Support::ILogger& logger)
    : QNAvaticaProtobufResultSet(std::move(firstFrame),
                                 std::unique_ptr<QNAvaticaProtobufExecutionContext>(std::move(context)),
                                 client, settings, logger, std::make_unique<JsonFetchAnswerReader>())
{
}

std::unique_ptr<QNColumnFrame> LastEmptyFrame(const QNAvaticaExecutionContext& context)
{
    // Start gives the frame its column rules even though no row follows, and the done mark tells a
    // reader that no further frame is to be fetched.
    auto frame = std::make_unique<QNColumnFrame>();
    frame->Start(ColumnRulesOf(context));
    frame->SetDone(true);
    return frame;
}

void ReadJsonFetchAnswer(const QNJsonValue& root, const std::vector<QNColumnRule>& columns,
                         QNColumnFrame& into)
{
    ReadJsonFrame(FetchFrameOf(root), columns, into);
}

void ReadJsonFetchAnswer(std::string_view answer, const std::vector<QNColumnRule>& columns,
                         QNColumnFrame& into, QNAnswerDeadline* deadline)
{
    // The document holds all but the rows: a few members.
    rapidjson::Document document;
    // The parse comes before the checks, so rows may already be in the caller's frame when
    // FetchFrameOf throws. After an exception the frame's content must not be used.
    const QNJsonStreamedRows rows =
        ParseJsonAnswerStreamingRows(answer, kJsonRootFrame, columns, document, into, deadline);
    ReadStreamedJsonFrame(FetchFrameOf(document), kJsonRootFrame, columns, rows, into);
}

std::unique_ptr<QNColumnFrame> ReadJsonFirstFrame(const QNJsonValue& root,
                                                  const QNAvaticaExecutionContext& context)
{
    const QNJsonValue* frame = FirstFrameOf(root);
    if (frame == nullptr)
    {
        return LastEmptyFrame(context);
    }
    auto out = std::make_unique<QNColumnFrame>();
    ReadJsonFrame(*frame, ColumnRulesOf(context), *out);
    return out;
}

QNJsonExecuteOutcome ReadJsonExecuteOutcome(const QNJsonValue& root, const std::vector<QNColumnRule>& columns,
                                            std::optional<std::uint32_t> statementId,
                                            const QNJsonStreamedRows& streamed,
                                            std::unique_ptr<QNColumnFrame> streamedRows)
{
    QNJsonExecuteOutcome out;
    // Moves from both streamedRows and out, so it may run only once per call; each use below
    // returns its result at once. Without a streamed frame it starts from a new one. rowCount
    // keeps its -1, as the frame alone marks this outcome.
    const auto frameAt = [&](const QNJsonValue& frame, QNJsonFramePlace place)
    {
        out.frame = streamedRows ? std::move(streamedRows) : std::make_unique<QNColumnFrame>();
        ReadStreamedJsonFrame(frame, place, columns, streamed, *out.frame);
        return std::move(out);
    };
    RaiseIfError(root);
    const std::string kind = AnswerKind(root);
    if (SameAnswerKind(kind, "fetch"))
    {
        return frameAt(FetchFrameOf(root), kJsonRootFrame);
    }
    // result and place must change together, since place tells the frame reader where the frame
    // sat in the answer. A "resultSet" answer keeps the root and its firstFrame; "executeResults"
    // moves both to results[0] and the firstFrame in there.
    const QNJsonValue* result = &root;
    QNJsonFramePlace place = kJsonRootFirstFrame;
    if (SameAnswerKind(kind, "executeResults"))
    {
        if (JsonFlag(root, "missingStatement"))
        {
            ORVANE_THROW(MakeVazedezError("QNStatementNotFound", {orvane_wstring("execute")}));
        }
        const QNJsonValue* results = FindJsonMember(root, "results");
        if (results == nullptr || !results->IsArray() || results->Empty())
        {
            ORVANE_THROW(MakeVazedezError("QNNoExecuteResult"));
        }
        // An outcome has room for one frame or one count, so an answer with two results is refused
        // rather than cut down to its first.
        if (results->Size() != 1)
        {
            ORVANE_THROW(MakeVazedezError("ParseCurrentFrameError"));
        }
        result = &(*results)[0];
        place = kJsonResultFirstFrame;
        // Compared in 64 bits, so an answer's 4294967303 does not pass for statement 7, as it
        // would after narrowing. The check is skipped when the caller gave no id or the answer
        // carries none.
        const std::optional<std::int64_t> id = OptionalJsonInt64(*result, "statementId");
        if (statementId && id && *id != static_cast<std::int64_t>(*statementId))
        {
            ORVANE_THROW(MakeVazedezError("QNWrongStmtIDError",
                                          {Support::NumberConverter::ConvertUInt32ToWString(*statementId),
                                           Support::NumberConverter::ConvertInt64ToWString(*id)}));
        }
    }
    else if (!SameAnswerKind(kind, "resultSet"))
    {
        ThrowMismatch("executeResults", kind);
    }
    // The answer tells: a statement with rows comes with its first frame, anything else with a
    // count (the statement's first word would misread one that starts with a comment).
    const QNJsonValue* first = FirstFrameOf(*result);
    // The frame stays null here, which is how JsonExecuteResult recognises a count. An updateCount
    // of 3 gives 3, a missing one gives -1, and the frame prepared for streaming is dropped
    // unused.
    if (first == nullptr)
    {
        out.rowCount = UpdateCountOf(*result);
        return out;
    }
    return frameAt(*first, place);
}

QNJsonExecuteOutcome ReadJsonExecuteAnswer(std::string_view answer, const std::vector<QNColumnRule>& columns,
                                           std::optional<std::uint32_t> statementId,
                                           rapidjson::Document& document, QNAnswerDeadline* deadline)
{
    // The parse fills this frame and describes what it did in streamed, so exactly this frame has
    // to be handed on with it. The document belongs to the caller and still holds the other
    // members after the return.
    auto rows = std::make_unique<QNColumnFrame>();
    const QNJsonStreamedRows streamed =
        ParseJsonAnswerStreamingRows(answer, kJsonExecuteFramePlaces, columns, document, *rows, deadline);
    return ReadJsonExecuteOutcome(document, columns, statementId, streamed, std::move(rows));
}

std::unique_ptr<DSI::IResult>
JsonExecuteResult(QNJsonExecuteOutcome outcome, QNAvaticaJSONExecutionContext& context,
                  IQNAvaticaClient& client, const QNConnectionSettings& settings, Support::ILogger& logger)
{
    // The frame pointer decides, not the number of rows: a query that matched nothing but came
    // with a first frame still gives a result set with its columns.
    if (!outcome.frame)
    {
        return RowCount(outcome.rowCount);
    }
    // Passing the context by reference picks the constructor that does not own it, so the caller
    // must keep it alive while the result set is in use.
    return std::make_unique<QNAvaticaJSONResultSet>(std::move(outcome.frame), context, client, settings,
                                                    logger);
}
} // namespace Orvane::Vazedez
