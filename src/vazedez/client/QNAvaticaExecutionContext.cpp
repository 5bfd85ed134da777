#include "vazedez/client/QNAvaticaExecutionContext.h"

namespace Orvane::Vazedez
{
QNAvaticaExecutionContext::QNAvaticaExecutionContext(const QNConnectionSettings& settings, Support::ILogger& logger,
                                                     IQNAvaticaClient& client)
    : m_settings(settings), m_logger(logger), m_client(client),
      m_columns(std::make_unique<DSI::DSIResultSetColumns>(true))
{
}

void QNAvaticaExecutionContext::SetCanceled(bool canceled)
{
    m_canceled.store(canceled);
    m_pushedData.RequestClear();
}

ExchangeControl QNAvaticaExecutionContext::MakeExchangeControl(std::function<bool()> alsoStop) const
{
    ExchangeControl control;
    control.timeoutSeconds = GetQueryTimeout();
    if (alsoStop)
    {
        control.isAborted = [this, stop = std::move(alsoStop)] { return IsCanceled() || stop(); };
    }
    else
    {
        control.isAborted = [this] { return IsCanceled(); };
    }
    return control;
}

void QNAvaticaExecutionContext::ClearColumns()
{
    m_columnList.clear();
    m_columns = std::make_unique<DSI::DSIResultSetColumns>(true);
}

void QNAvaticaExecutionContext::AddColumn(std::unique_ptr<QNAvaticaColumn> column)
{
    QNAvaticaColumn* kept = column.get();
    m_columns->AddColumn(std::move(column));
    m_columnList.push_back(kept);
}
} // namespace Orvane::Vazedez
