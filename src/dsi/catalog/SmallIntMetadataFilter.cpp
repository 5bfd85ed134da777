/*
 * Filters catalog rows by a small integer. GetSqlData lends out m_holder to receive the row's
 * value, and Matches then compares that value with the argument, by equality or, for the scope
 * column, as a minimum.
 */
#include "dsi/catalog/SmallIntMetadataFilter.h"

#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <cstring>
#include <string>

namespace Orvane::DSI
{
// The holder is created from m_metadata, so m_metadata must stay declared before m_holder: it is
// then built first and destroyed last.
SmallIntMetadataFilter::SmallIntMetadataFilter(DSIOutputMetadataColumnTag tag, std::int16_t value)
    : DSIMetadataFilter(tag), m_value(value),
      m_metadata(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_SMALLINT)),
      m_holder(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_metadata.get()))
{
}

SmallIntMetadataFilter::~SmallIntMetadataFilter() = default;

std::unique_ptr<DSIMetadataFilter> SmallIntMetadataFilter::Clone() const
{
    // The clone gets a holder of its own, so a value fetched for one filter does not show up in
    // the other.
    return std::make_unique<SmallIntMetadataFilter>(GetColumnTag(), m_value);
}

bool SmallIntMetadataFilter::Matches()
{
    const bool scope = GetColumnTag() == DSI_SCOPE_COLUMN_TAG;
    if (m_holder->IsNull())
    {
        return scope; // a row without a scope lasts as long as any asked for
    }
    std::int16_t value = 0;
    std::memcpy(&value, m_holder->GetBuffer(), sizeof value);
    // With an argument of 1, scopes 1 and 2 pass and 0 fails; for another column only 1 passes.
    return scope ? value >= m_value : value == m_value;
}

void SmallIntMetadataFilter::LogFilter(Support::ILogger* logger)
{
    try
    {
        LogFilterLine(logger, "SmallIntMetadataFilter", "Filter value is %s", std::to_string(m_value));
    }
    catch (...)
    {
    }
}

void SmallIntMetadataFilter::Accept(DSIMetadataRestrictionGenerator& generator)
{
    generator.Visit(*this);
}
} // namespace Orvane::DSI
