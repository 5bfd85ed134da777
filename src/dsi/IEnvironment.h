// The DSI object behind an ODBC environment handle. DSIEnvironment is its base implementation.
#pragma once

#include "dsi/IDSIObject.h"
#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ILogger;
class OrvaneCredentials;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IConnection;
class IDriver;

class IEnvironment : public IDSIObject
{
public:
    // One per ODBC connection handle that takes the local user's credentials (asked for by driver
    // property 20); the credentials outlive the connection, and the caller owns the connection.
    virtual std::unique_ptr<IConnection> CreateConnection(Support::OrvaneCredentials& credentials) = 0;
    // One per ODBC connection handle; the caller owns it.
    virtual std::unique_ptr<IConnection> CreateConnection() = 0;
    // The driver log.
    virtual Support::ILogger* GetLog() = 0;
    virtual IDriver* GetParentDriver() = 0;
    // A shared hold on the stored value, so a concurrent SetProperty cannot free it under the
    // caller; an id the environment does not hold throws DSIException "DSIEnvPropNotFound".
    virtual std::shared_ptr<const Support::AttributeData> GetProperty(std::int32_t id) = 0;
    // Takes ownership.
    virtual void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) = 0;
};
} // namespace Orvane::DSI
