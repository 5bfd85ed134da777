// The parse entry: one SQL statement in, its parse tree out, under the SQL limits of a connection.
#pragma once

#include "sqlengine/PSParseTree.h"
#include "support/text/orvane_wstring.h"

#include <memory>

namespace Orvane::DSI
{
class IConnection;
}

namespace Orvane::SQLEngine
{
class PSParser
{
public:
    // The caller owns the tree; null when the parse ended without a root. With enforcementOff
    // only the identifier length is checked. Failures throw ErrorException subclasses.
    static std::unique_ptr<PSParseTree> Parse(const DSI::IConnection* connection,
                                              const Support::orvane_wstring& statement, bool enforcementOff);
};
} // namespace Orvane::SQLEngine
