/*
 * Turns the application's parameter arrays into a sequence of converted parameter sets for the
 * data engine. The constructor spreads the pushed pairs into a flat table of flags. MoveToNextSet
 * takes the next set number, has the status set translate it into an array row, and lets PullInput
 * refill the one shared ParameterSet from that row, so a set must be consumed before the next
 * move. Converters are kept by parameter position and reused from set to set.
 */
#include "odbc/parameters/InputParamSetIter.h"

#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/parameters/ParamValueConverter.h"
#include "odbc/parameters/ParameterSetStatusSet.h"
#include "odbc/parameters/ParameterSources.h"

#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::ODBC
{
InputParamSetIter::InputParamSetIter(DiagManager& diagnostics, AppDescriptor& apd, ImplParamDescriptor& ipd,
                                     std::uint16_t count, ParameterSetStatusSet& statuses,
                                     const std::vector<std::pair<std::uint64_t, std::uint16_t>>& pushed)
    : m_diagnostics(diagnostics), m_apd(apd), m_set(ipd, count), m_statuses(statuses), m_count(count)
{
    // Set and parameter share one index: with 3 parameters, parameter 1 of set 2 is at 2 * 3 + 0 =
    // 6.
    m_pushed.assign(static_cast<std::size_t>(m_statuses.GetCount()) * count, 0);
    for (const auto& [set, parameter] : pushed)
    {
        // Pairs out of range are dropped; without the test for parameter 0, the subtraction below
        // would wrap.
        if (set < m_statuses.GetCount() && parameter >= 1 && parameter <= count)
        {
            m_pushed[static_cast<std::size_t>(set) * count + (parameter - 1u)] = 1;
        }
    }
    m_converters.resize(m_set.GetParameterCount());
}

InputParamSetIter::~InputParamSetIter() = default;

std::uint64_t InputParamSetIter::GetParameterSetCount()
{
    return m_statuses.GetCount();
}

bool InputParamSetIter::MoveToNextSet()
{
    if (m_moved >= m_statuses.GetCount())
    {
        return false;
    }
    // Advanced before the pull, so after a conversion throws GetCurrentSetNumber names the failed
    // set and another move goes on to the one after it.
    const std::uint64_t set = m_moved++;
    PullInput(set, m_statuses.GetRow(set));
    return true;
}

void InputParamSetIter::PullInput(std::uint64_t set, SQLULEN row)
{
    m_apd.CaptureBindOffset();
    const std::ptrdiff_t bindOffset = m_apd.GetBindOffsetInEffect();
    const SQLULEN bindType = m_apd.GetHeader().GetBindType();
    ParameterSet& parameters = m_set.GetSet();
    for (std::uint16_t i = 0; i < parameters.GetCount(); ++i)
    {
        ExecuteParamSource& item = parameters.GetItem(i);
        const auto number = static_cast<std::uint16_t>(parameters.GetRecord(i).GetParameterNumber());
        // The items are reused for each set, so the marks of the previous row must be cleared
        // first.
        item.SetDefaultValue(false);
        item.SetPushed(false);
        item.GetValue().SetNull(false);
        if (m_pushed[static_cast<std::size_t>(set) * m_count + (number - 1u)] != 0)
        {
            // The bound buffer is not read for a pushed value; the mark tells the consumer so.
            item.SetPushed(true);
            continue;
        }
        AppDescriptorRecord* record = m_apd.FindRecord(static_cast<SQLSMALLINT>(number));
        if (record == nullptr)
        {
            throw ODBCInternalException(Support::orvane_wstring("DescRecNotFound"));
        }
        record->PositionOnRow(bindOffset, static_cast<std::ptrdiff_t>(row), bindType);
        // Rows are 0-based here and reported 1-based: row 0 is passed as 1.
        ParamValueConverter::ConvertInputParamValue(record->GetCurrentOctetLength(), record->GetCurrentIndicator(),
                                                    record->GetCData(), static_cast<std::int64_t>(row + 1), number,
                                                    item, m_diagnostics, m_converters[i]);
    }
}
} // namespace Orvane::ODBC
