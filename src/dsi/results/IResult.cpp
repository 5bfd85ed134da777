#include "dsi/results/IResult.h"

#include "support/exceptions/ErrorException.h"

namespace Orvane::DSI
{
void IBulkFetchColumns::Fail(std::uint16_t, Support::ErrorException& error)
{
    throw error;
}
} // namespace Orvane::DSI
