#include "vazedez/client/QNAvaticaExecutionContext.h"

#include "vazedez/base/QNConnectionSettings.h"

#include <algorithm>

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
    control.abandoned = [this] { m_abandoned.store(true); };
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

std::uint32_t QNAvaticaExecutionContext::GetRowsPerFrame() const
{
    std::size_t perRow = m_bytesPerRow.load();
    if (perRow == 0)
    {
        perRow = std::max<std::size_t>(GetColumnCount(), 1) * kEstimatedBytesPerValue;
    }
    const std::size_t rows = std::max<std::size_t>(kFrameBudgetBytes / perRow, 1);
    return static_cast<std::uint32_t>(std::min<std::size_t>(rows, m_settings.RowsFetchPerBlock));
}

void QNAvaticaExecutionContext::MeasureFrame(std::size_t bytes, std::uint64_t rows)
{
    if (bytes != 0 && rows != 0)
    {
        m_bytesPerRow.store(std::max<std::size_t>(bytes / rows, 1));
    }
}

void QNAvaticaExecutionContext::ClearColumns()
{
    m_bytesPerRow.store(0);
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
