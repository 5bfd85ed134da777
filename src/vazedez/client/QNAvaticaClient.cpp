/*
 * Holds what the dialect clients share: the transport's lifetime, closing the connection and its
 * statements, and turning a failed exchange into the error the caller sees. Closes of abandoned
 * statements are queued under a lock and sent later by SendDeferredCloses, or dropped when the
 * connection closes. FailureOfExchange is also where a broken link is recorded, which then keeps
 * CloseConnectionOnce from sending a close.
 */
#include "vazedez/client/QNAvaticaClient.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIException.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "dsi/results/IResult.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNMetadataColumnNames.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/QNConnectAnswers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Orvane::Vazedez
{
QNAvaticaClient::QNAvaticaClient(QNConnectionSettings& settings, Support::ILogger& logger)
    : IQNAvaticaClient(settings, logger)
{
}

QNAvaticaClient::~QNAvaticaClient() = default;

void QNAvaticaClient::CreateTransport()
{
    // The old transport is destroyed before the new one is built, so the two never exist side by
    // side, and a failing constructor leaves none.
    m_transport.reset();
    m_transport = std::make_unique<RESTAction>(GetSettings(), GetLogger());
}

// Works once per connection: a second call finds the client not connected and returns. The
// transport is dropped whether the close succeeds, fails or is not sent.
void QNAvaticaClient::CloseConnectionOnce(const std::function<void()>& sendClose)
{
    if (GetTransport() == nullptr || !IsConnected())
    {
        return;
    }
    // Cleared before the close is sent, so a close that fails is not tried again by a later call.
    SetConnected(false);
    // Closing the connection closes its statements on the server: the closes put off are not
    // sent, so that a disconnect waits for one close only.
    DropDeferredCloses();
    if (IsConnectionLost())
    {
        DriverSupport::LogDebugLine(&GetLogger(), DS_LOG_SITE("Orvane::Vazedez", "QNAvaticaClient", "CloseConnection"),
                                    "The connection is lost: no close is sent.");
        DropTransport();
        return;
    }
    try
    {
        sendClose();
    }
    catch (...)
    {
        DropTransport();
        throw;
    }
    DropTransport();
}

// Runs the requests that follow a successful open. If one fails, abandon runs first and the
// failure is thrown after it, so abandon should not throw: its own exception would replace the
// real cause.
void QNAvaticaClient::RunAfterOpening(const std::function<void()>& requests, const std::function<void()>& abandon)
{
    try
    {
        requests();
    }
    catch (const Support::ErrorException& e)
    {
        abandon();
        // Only an ErrorException is rewritten for the caller; other exceptions pass through as
        // they are.
        ORVANE_THROW(FailureAfterOpening(GetSettings(), e));
    }
    catch (...)
    {
        abandon();
        throw;
    }
}

void QNAvaticaClient::CloseServerStatement(std::uint32_t statementId, bool abandoned)
{
    if (!MayCloseStatements())
    {
        // The connection is closed, and the server's statements with it, or lost.
        return;
    }
    // An abandoned statement must not make its caller wait for another exchange, so only its id is
    // queued here.
    if (abandoned)
    {
        DriverSupport::LogDebugLine(&GetLogger(),
                                    DS_LOG_SITE("Orvane::Vazedez", "QNAvaticaClient", "CloseServerStatement"),
                                    "Statement %u was abandoned; its close goes with the next request.",
                                    static_cast<unsigned>(statementId));
        const std::lock_guard<std::mutex> lock(m_deferredLock);
        m_deferredCloses.push_back(statementId);
        return;
    }
    SendCloseStatement(statementId, CloseExchangeControl());
}

namespace
{
// True for a timeout or a cancel, the failures after which the caller should not be kept waiting
// for more closes.
bool EndsTheWait(Support::DiagState state)
{
    return state == Support::DIAG_TIMEOUT_EXPIRED || state == Support::DIAG_CONN_TIMEOUT_EXPIRED ||
           state == Support::DIAG_OPERATION_CANCELED;
}
} // namespace

void QNAvaticaClient::SendDeferredCloses(const ExchangeControl& control)
{
    std::vector<std::uint32_t> closes;
    {
        const std::lock_guard<std::mutex> lock(m_deferredLock);
        // The queue is emptied under the lock but sent without it, so other threads can queue
        // closes while the requests are on their way.
        closes.swap(m_deferredCloses);
    }
    // The closes run under a changed copy of the control. The test in the handler below reads the
    // caller's tidiesUp, since the copy's is true in every case.
    ExchangeControl own = control;
    own.tidiesUp = true;
    own.changesNothing = false;
    own.abandoned = {};
    for (std::size_t i = 0; i < closes.size(); ++i)
    {
        try
        {
            SendCloseStatement(closes[i], own);
        }
        catch (const Support::ErrorException& e)
        {
            DriverSupport::LogDebugLine(&GetLogger(),
                                        DS_LOG_SITE("Orvane::Vazedez", "QNAvaticaClient", "SendDeferredCloses"),
                                        "The close of statement %u failed: %s", static_cast<unsigned>(closes[i]),
                                        e.ToString().GetAsUTF8().c_str());
            // With closes 5, 6 and 7 and a timeout on 6, only 7 goes back, ahead of ids queued in
            // the meantime, and the failure ends the caller's exchange. Other failures are only
            // logged and the loop goes on, as it does when the caller is itself tidying up.
            if (!control.tidiesUp && EndsTheWait(e.GetDiagState()))
            {
                // That close went out; those after it did not and wait for the next exchange.
                const std::lock_guard<std::mutex> lock(m_deferredLock);
                m_deferredCloses.insert(m_deferredCloses.begin(), closes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        closes.end());
                throw;
            }
        }
    }
}

void QNAvaticaClient::DropDeferredCloses()
{
    const std::lock_guard<std::mutex> lock(m_deferredLock);
    m_deferredCloses.clear();
}

std::uint16_t QNAvaticaClient::GetColumnsMetadataResultColumnIndex(DSI::IResult& catalogResult, std::uint32_t tag)
{
    // The tag is translated to a column name and the name is looked up in the result, so the order
    // of the answer's columns does not matter. An empty name means the tag is unknown.
    const std::string_view name = GetMetadataColumnName(tag);
    if (name.empty())
    {
        ORVANE_THROW(MakeVazedezError("InvalidColumnsMetadataResultColumnTag"));
    }
    const Support::orvane_wstring wideName = Support::orvane_wstring::FromUTF8(std::string(name));
    // The cast also gives null when the result has no column list at all.
    auto* columns = dynamic_cast<DSI::DSIResultSetColumns*>(catalogResult.GetSelectColumns());
    if (columns == nullptr)
    {
        // A result without the clients' column list (a row count) has no such column.
        ORVANE_THROW(DSI::BadColumnException(Support::orvane_wstring("InvalidColumnName"), {wideName}));
    }
    return columns->GetColumnIndex(wideName);
}

void QNAvaticaClient::SetConnectionTimeout(std::uint32_t seconds)
{
    if (m_transport != nullptr)
    {
        m_transport->SetConnectionTimeout(seconds);
    }
}

void QNAvaticaClient::EndLogin()
{
    if (m_transport != nullptr)
    {
        m_transport->EndLogin();
    }
}

namespace
{
// A failure of the link or of a time limit, or a canceled exchange: the transport's, whatever the
// dialect.
bool IsTransportState(Support::DiagState state)
{
    return state == Support::DIAG_UNABLE_TO_CONNECT || state == Support::DIAG_COMM_LINK_FAILURE ||
           state == Support::DIAG_TIMEOUT_EXPIRED || state == Support::DIAG_CONN_TIMEOUT_EXPIRED ||
           state == Support::DIAG_OPERATION_CANCELED;
}
} // namespace

// True when trying another dialect would not help: the link, the time limit, the login or TLS
// failed, not the request format. Ask before CreateTransport replaces the transport, because the
// TLS answer comes from the transport that failed.
bool QNAvaticaClient::EndsDialectFallback(const Support::ErrorException& failure) const
{
    if (IsTransportState(failure.GetDiagState()))
    {
        return true;
    }
    // Keys can be compared only while the message is not built; after that the text is no longer a
    // key.
    if (!failure.IsMessageBuilt() &&
        (failure.GetMessageKeyOrText() == Support::orvane_wstring("QNAuthError") ||
         failure.GetMessageKeyOrText() == Support::orvane_wstring("QNCredentialsAsked") ||
         failure.GetMessageKeyOrText() == Support::orvane_wstring("QNKerberosAuthError")))
    {
        return true;
    }
    return m_transport && m_transport->LastFailureWasTls();
}

// Recognizes failures showing that something answered, but not in the form a query server would.
// Only general errors with one of these keys count; a built message or a more specific state gives
// false.
bool QNAvaticaClient::IsNoQueryServerAnswer(const Support::ErrorException& failure)
{
    static constexpr std::array<std::u16string_view, 5> kKeys{
        u"QNHttpErr", u"QNAvaticaProtobufResponseError", u"RapidJSONParseError", u"QNAvaticaResponseMismatchError",
        u"GetMemberElementValueRequiredError"};
    if (failure.IsMessageBuilt() || failure.GetDiagState() != Support::DIAG_GENERAL_ERROR)
    {
        return false;
    }
    const std::u16string key = failure.GetMessageKeyOrText().GetAsWString();
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

namespace
{
// Picks one error by rank: the server's own error first, unless a time limit ended the exchange,
// then failureKey with a description of the answer in place of a bare QNHttpErr, and otherwise the
// transport's error. A null failureKey skips the second step.
Support::ErrorException RaisedForExchange(const Support::ErrorException& transportError,
                                          std::optional<Support::ErrorException> serverError,
                                          const std::string& answer, const char* failureKey)
{
    const Support::DiagState state = transportError.GetDiagState();
    if (serverError && state != Support::DIAG_TIMEOUT_EXPIRED && state != Support::DIAG_CONN_TIMEOUT_EXPIRED)
    {
        // A time limit ends the exchange whatever part of an answer arrived before it.
        return *serverError;
    }
    if (failureKey != nullptr && !transportError.IsMessageBuilt() &&
        transportError.GetMessageKeyOrText() == Support::orvane_wstring("QNHttpErr"))
    {
        return MakeVazedezError(failureKey, {Support::orvane_wstring::FromUTF8(DescribeAnswerBytes(answer))});
    }
    return transportError;
}
} // namespace

Support::ErrorException QNAvaticaClient::FailureOfExchange(const Support::ErrorException& transportError,
                                                           std::optional<Support::ErrorException> serverError,
                                                           const std::string& answer, const char* failureKey)
{
    Support::ErrorException failure = RaisedForExchange(transportError, std::move(serverError), answer, failureKey);
    // The chosen error is tested, not the transport's, so a server answer saying that it no longer
    // knows the connection marks it lost as well.
    if (SaysConnectionIsGone(failure))
    {
        SetConnectionLost();
    }
    return failure;
}

Support::ErrorException QNAvaticaClient::FailureOfExchange(const Support::ErrorException& transportError,
                                                           ServerErrorDecoder decodeServerError,
                                                           const std::string& answer, const char* failureKey)
{
    const Support::DiagState state = transportError.GetDiagState();
    const bool timedOut = state == Support::DIAG_TIMEOUT_EXPIRED || state == Support::DIAG_CONN_TIMEOUT_EXPIRED;
    // After a timeout the answer may be incomplete, so the decoder is not called on it.
    return FailureOfExchange(transportError, timedOut ? std::nullopt : decodeServerError(answer), answer,
                             failureKey);
}

// Decides from the first keyword whether a statement yields a row count, ignoring leading white
// space and letter case. Empty or blank text matches nothing and gives false.
bool QNAvaticaClient::HasRowCount(const std::string& sqlText)
{
    static constexpr std::array<std::string_view, 5> kRowCountKeywords{"UPSERT", "DELETE", "DROP", "ALTER",
                                                                        "CREATE"};
    std::size_t start = 0;
    // The range from tab to carriage return covers the codes 9 to 13, so line feeds and form feeds
    // are skipped too. For "  drop table T" start ends at 2.
    while (start < sqlText.size() && (sqlText[start] == ' ' || (sqlText[start] >= '\t' && sqlText[start] <= '\r')))
    {
        ++start;
    }
    const std::string_view rest(sqlText.data() + start, sqlText.size() - start);
    for (const std::string_view keyword : kRowCountKeywords)
    {
        // Keeps the loop below from reading past the end: "DRO" has 3 characters and is not
        // compared with the 4 of "DROP".
        if (rest.size() < keyword.size())
        {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < keyword.size() && same; ++i)
        {
            const char c = rest[i];
            // Upper-cases ASCII letters by arithmetic, so the result does not depend on the
            // locale: 'd' becomes 'D', and other characters are compared unchanged.
            same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == keyword[i];
        }
        if (same)
        {
            return true;
        }
    }
    return false;
}
} // namespace Orvane::Vazedez
