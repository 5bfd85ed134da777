/*
 * Creates the binary collation's identifier on first use and lets Build force that at load time.
 */
#include "dsi/DSILoadTimeConstants.h"

#include "dsi/collation/DSIBinaryCollation.h"

namespace Orvane::DSI
{
namespace
{
constexpr char kBinaryCollationIdText[] = "2AD49772-9E07-4671-8B5E-957A00EA36C7";

Support::TDWGuid ParseBinaryCollationId()
{
    Support::TDWGuid id;
    // sizeof counts the terminating NUL, so one is taken off and 36 characters are parsed.
    id.Set(kBinaryCollationIdText, sizeof kBinaryCollationIdText - 1, true);
    return id;
}
} // namespace

const Support::TDWGuid& DSILoadTimeConstants::BinaryCollationId()
{
    static const Support::TDWGuid id = ParseBinaryCollationId();
    return id;
}

void DSILoadTimeConstants::Build()
{
    BinaryCollationId();
    DSIBinaryCollation::GetInstance();
}
} // namespace Orvane::DSI
