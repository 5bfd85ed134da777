#include "dsi/results/DSIColumn.h"

#include "dsi/DSILog.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/logging/ILogger.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>

namespace Orvane::DSI
{
DSIColumn::DSIColumn(std::unique_ptr<Support::SqlTypeMetadata> typeMetadata,
                     std::unique_ptr<DSIColumnMetadata> columnMetadata)
    : m_typeMetadata(std::move(typeMetadata)), m_columnMetadata(std::move(columnMetadata))
{
    if (!m_columnMetadata || !m_columnMetadata->collation)
    {
        ORVANE_THROW(Support::InvalidArgumentException(
            Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_ARG),
            {Support::orvane_wstring("dsi/results/DSIColumn.cpp"),
             Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
    }
}

std::uint32_t DSIColumn::GetColumnSize()
{
    if (!m_typeMetadata)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(
        m_typeMetadata->GetColumnSize(static_cast<std::uint32_t>(std::max(m_columnMetadata->columnLength, 0))));
}

void DSIColumn::LogColumn(Support::ILogger& logger)
{
    ORVANE_DSI_ENTRY(&logger, "DSIColumn", "LogColumn");
    logger.LogTrace(kDsiNamespace, "DSIColumn", "LogColumn", "\tName: %s", m_columnMetadata->name.GetAsUTF8().c_str());
    logger.LogTrace(kDsiNamespace, "DSIColumn", "LogColumn", "\tType: %s",
                    m_typeMetadata ? m_typeMetadata->GetTypeName().GetAsUTF8().c_str() : "");
}
} // namespace Orvane::DSI
