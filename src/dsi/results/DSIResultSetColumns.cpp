/*
 * Keeps a result set's columns in order and finds them by number or by name. Both AddColumn
 * overloads check the ownership mode first and the room second, then append to m_columns, which
 * every lookup reads; an owning list also holds each column in m_owned at the same position.
 * Lookups by name go through GetColumnIndex, and narrow names are widened first.
 */
#include "dsi/results/DSIResultSetColumns.h"

#include "dsi/DSIException.h"
#include "dsi/DSILog.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/NumberConverter.h"

namespace Orvane::DSI
{
namespace
{
// Only a starting capacity; the lists grow past it up to kMaxResultColumns.
constexpr std::size_t kReservedColumns = 10;

// The line is the caller's, so the message tells which AddColumn overload was used on the wrong
// kind of list.
[[noreturn]] void ThrowWrongOwnership(int line)
{
    ORVANE_THROW(Support::InvalidOperationException(
        Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_OPR),
        {Support::orvane_wstring("DSIResultSetColumns::AddColumn"),
         Support::orvane_wstring("dsi/results/DSIResultSetColumns.cpp"),
         Support::NumberConverter::ConvertInt32ToWString(line)}));
}
} // namespace

DSIResultSetColumns::DSIResultSetColumns(bool owning) : m_owning(owning)
{
    m_columns.reserve(kReservedColumns);
    if (owning)
    {
        m_owned.reserve(kReservedColumns);
    }
}

DSIResultSetColumns::~DSIResultSetColumns() = default;

// Runs before anything is appended, so a refused column leaves the list as it was. The casts to
// uint16_t in GetColumnCount and GetColumnIndex rely on the list staying this short.
void DSIResultSetColumns::CheckRoom()
{
    if (m_columns.size() >= kMaxResultColumns)
    {
        ORVANE_THROW(DSIException(Support::orvane_wstring("TooManyColumns"),
                                  {Support::NumberConverter::ConvertInt32ToWString(kMaxResultColumns)}));
    }
}

void DSIResultSetColumns::AddColumn(std::unique_ptr<IColumn> column)
{
    if (!m_owning)
    {
        ThrowWrongOwnership(__LINE__);
    }
    CheckRoom();
    m_owned.push_back(std::move(column)); // on failure the argument still holds the column
    try
    {
        m_columns.push_back(m_owned.back().get());
    }
    catch (...)
    {
        // Deletes the new column again, so that m_owned and m_columns keep the same length and
        // order.
        m_owned.pop_back();
        throw;
    }
}

void DSIResultSetColumns::AddColumn(IColumn& column)
{
    if (m_owning)
    {
        ThrowWrongOwnership(__LINE__);
    }
    CheckRoom();
    m_columns.push_back(&column);
}

IColumn* DSIResultSetColumns::GetColumn(std::uint16_t column)
{
    if (column >= m_columns.size())
    {
        ORVANE_THROW(BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                        {Support::NumberConverter::ConvertUInt16ToWString(column)}));
    }
    return m_columns[column];
}

void DSIResultSetColumns::LogColumns(Support::ILogger& logger)
{
    ORVANE_DSI_ENTRY(&logger, "DSIResultSetColumns", "LogColumns");
    for (IColumn* column : m_columns)
    {
        column->LogColumn(logger);
    }
}

IColumn* DSIResultSetColumns::GetColumn(const Support::orvane_wstring& name)
{
    // The index is used unchecked because GetColumnIndex throws when nothing matches; an override
    // must also return only valid positions.
    return m_columns[GetColumnIndex(name)];
}

IColumn* DSIResultSetColumns::GetColumn(const std::string& name)
{
    return GetColumn(Support::orvane_wstring(name));
}

std::uint16_t DSIResultSetColumns::GetColumnIndex(const Support::orvane_wstring& name)
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        // orvane_wstring's equality is code unit by code unit, and null equals only null.
        if (m_columns[i]->GetName() == name)
        {
            return static_cast<std::uint16_t>(i);
        }
    }
    ORVANE_THROW(BadColumnException(Support::orvane_wstring("InvalidColumnName"), {name}));
}

std::uint16_t DSIResultSetColumns::GetColumnIndex(const std::string& name)
{
    return GetColumnIndex(Support::orvane_wstring(name));
}
} // namespace Orvane::DSI
