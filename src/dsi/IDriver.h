// The one driver object of the process: driver-wide properties, the message source, the driver
// log and the module it was loaded from. DSIDriver is its base implementation.
#pragma once

#include "support/attributes/AttributeData.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ILogger;
class OrvaneCredentialFactory;
class TypedDataObjectFactory;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IEnvironment;
class IMessageSource;

// Called by the ODBC layer at each function's entry (2 environment, 3 connection, 4 statement,
// with the DSI object) and exit (5, with the function id), and by each worker thread of the pool
// when it starts (0) and ends (1). Workers may call it after the driver is gone: it must keep no
// state of the driver.
using DriverEventHandler = void (*)(int event, void* object);

class IDriver
{
public:
    virtual ~IDriver() = default;

    // A Kerberos credential factory from the process's holder, logging to the driver log; the
    // caller owns it. Fails with "InvalidOperation" while nothing is started.
    virtual std::unique_ptr<Support::OrvaneCredentialFactory> CreateCredentialFactory() = 0;
    // One per ODBC environment handle; the caller owns it.
    virtual std::unique_ptr<IEnvironment> CreateEnvironment() = 0;
    // The driver-wide log, owned by the driver; never null.
    virtual Support::ILogger* GetDriverLog() = 0;
    virtual DriverEventHandler GetEventHandler() = 0;
    virtual const void* GetModuleHandle() const = 0;
    virtual std::shared_ptr<IMessageSource> GetMessageSource() = 0;
    // Still owned by the driver; an id the driver does not hold throws DSIException
    // "DSIDriverPropNotFound".
    virtual const Support::AttributeData* GetProperty(std::int32_t id) const = 0;
    virtual bool IsShuttingDown() const = 0;
    virtual void SetShuttingDown() = 0;
    // Records the module (an address inside the driver library) and the directory of its file.
    virtual void SetModuleHandle(const void* module) = 0;
    // The factory of the six typed-data objects start-up installs; the caller owns it.
    virtual std::unique_ptr<Support::TypedDataObjectFactory> CreateTypedDataObjectFactory() = 0;
    // The directory of the driver library, ending in "/"; empty before SetModuleHandle.
    virtual const Support::orvane_wstring& GetDriverDirectory() const = 0;
    // The data source's name of a SQL type (SQL_DESC_TYPE_NAME), as its type information names
    // it; a null text where the driver has none, and the type keeps its standard name.
    virtual Support::orvane_wstring GetDataSourceTypeName(std::int16_t sqlType, bool isUnsigned) const
    {
        return {};
    }
};
} // namespace Orvane::DSI
