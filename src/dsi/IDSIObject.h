// What the environment, connection and statement share: the message source forwarded up to the
// driver, and the warning listener (the ODBC handle's diagnostics) the ODBC layer registers.
#pragma once

#include <memory>

namespace Orvane::Support
{
class IDiagnosticSink;
}

namespace Orvane::DSI
{
class IMessageSource;

class IDSIObject
{
public:
    virtual ~IDSIObject() = default;

    virtual std::shared_ptr<IMessageSource> GetMessageSource() = 0;
    // Not owned; null until the ODBC layer registers its diagnostics.
    virtual Support::IDiagnosticSink* GetWarningListener() = 0;
    virtual void SetWarningListener(Support::IDiagnosticSink* listener) = 0;
};
} // namespace Orvane::DSI
