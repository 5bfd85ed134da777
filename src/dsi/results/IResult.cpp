/*
 * Default behaviour for a bulk fetch's columns: an unreadable value throws, and no extra layout is
 * accepted.
 */
#include "dsi/results/IResult.h"

#include "support/exceptions/ErrorException.h"

namespace Orvane::DSI
{
void IBulkFetchColumns::Fail(std::uint16_t, Support::ErrorException& error)
{
    throw error;
}

bool IBulkFetchColumns::ReadsLayout(std::uint16_t, std::int32_t) const
{
    return false;
}
} // namespace Orvane::DSI
