#include "sqlengine/PSParser.h"

#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSParseTreeBuilder.h"
#include "sqlengine/PSParserLimits.h"

namespace Orvane::SQLEngine
{
std::unique_ptr<PSParseTree> PSParser::Parse(const DSI::IConnection* connection,
                                             const Support::orvane_wstring& statement, bool enforcementOff)
{
    InitializeNodeNameMaps();
    PSParserLimits limits(connection, enforcementOff);
    // The builder dies before the limits record, taking every node made so far with it.
    PSParseTreeBuilder builder(&limits, statement);
    return builder.Parse();
}
} // namespace Orvane::SQLEngine
