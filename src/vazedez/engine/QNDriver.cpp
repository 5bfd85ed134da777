/*
 * Sets up the driver object and makes environments from it. CreateDriver records the product
 * information first, because the QNDriver constructor reads the vendor, driver name and version
 * back from DSProductHelper. The constructor then opens the log, routes libprotobuf's lines into
 * it, starts libcurl, registers the message files and sets the driver properties.
 */
#include "vazedez/engine/QNDriver.h"

#include "driver_support/DSCURLUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/LoggerFactory.h"
#include "dsi/DSIMessageSource.h"
#include "support/attributes/AttributeData.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/engine/QNEnvironment.h"
#include "vazedez/wire/QNTypeMapping.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNDriver";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

// {C8CA6CE6-6E1D-4CF7-A3FF-55C7668CC4D6}: the event-tracing provider of the driver.
constexpr SQLGUID kProviderGuid{0xC8CA6CE6, 0x6E1D, 0x4CF7, {0xA3, 0xFF, 0x55, 0xC7, 0x66, 0x8C, 0xC4, 0xD6}};
constexpr std::int32_t kDriverSupportComponent = 110;
} // namespace

QNDriver::QNDriver() : m_log(DriverSupport::CreateLogger(orvane_wstring(u"vazedez_driver.log")))
{
    DriverSupport::LogEntrance(m_log.get(), QN_SITE("QNDriver"));
    // The route gets the raw log pointer, so the log has to exist before it and outlive it.
    m_protobufLog = std::make_unique<QNProtobufLogRoute>(m_log.get());
    // The shared start-up makes the driver under its lock: libcurl starts there, before any thread
    // of the driver may use it.
    DriverSupport::InitializeCurl();
    // If the message source is of another type the cast gives null; the message files and the
    // vendor name are then skipped and the driver still starts.
    auto* messages = dynamic_cast<DSI::DSIMessageSource*>(GetMessageSource().get());
    if (messages != nullptr)
    {
        messages->RegisterMessages("QNMessages", kVazedezComponent);
        messages->RegisterMessages("DSMessages", kDriverSupportComponent);
    }
    DriverSupport::DSProductHelper::LogProductInfo(*m_log);
    const orvane_wstring vendor = DriverSupport::DSProductHelper::GetVendorName();
    if (messages != nullptr && !vendor.IsEmpty())
    {
        messages->SetVendorName(vendor);
    }
    orvane_wstring version = DriverSupport::DSProductHelper::GetVersionNumber();
    if (version.IsEmpty())
    {
        // An empty product version falls back to the built-in one, so the version property is not
        // left empty.
        version = orvane_wstring(kDefaultDriverVersion);
    }
    SetProperty(DSI::kDriverName, Support::MakeNewWStringAttributeData(DriverSupport::DSProductHelper::GetDriverName()));
    SetProperty(DSI::kDriverVersion, Support::MakeNewWStringAttributeData(version));
    // The server's character data, narrow and wide, is UTF-8.
    SetProperty(DSI::kDriverCharEncoding, Support::MakeNewInt16AttributeData(Support::kEncUtf8));
    SetProperty(DSI::kDriverWCharEncoding, Support::MakeNewInt16AttributeData(Support::kEncUtf8));
    // With 1 the ODBC layer passes a statement through native SQL first, so the data engine's
    // Prepare gets text that is already rewritten.
    SetProperty(DSI::kDriverNativeSqlBeforePrepare, Support::MakeNewInt32AttributeData(1));
}

QNDriver::~QNDriver()
{
    // The route goes before the log it writes to; the other order would leave it with a dangling
    // pointer.
    m_protobufLog.reset();
    m_log.reset();
}

Support::orvane_wstring QNDriver::GetDataSourceTypeName(std::int16_t sqlType, bool isUnsigned) const
{
    // The lookup uses the type a parameter travels as, not sqlType itself; a type without a name
    // gives an empty text.
    const std::string_view name = FindVazedezTypeName(ToServerParameterType(sqlType), isUnsigned);
    return name.empty() ? orvane_wstring() : orvane_wstring::FromUTF8(std::string(name));
}

std::unique_ptr<DSI::IEnvironment> QNDriver::CreateEnvironment()
{
    DriverSupport::LogEntrance(m_log.get(), QN_SITE("CreateEnvironment"));
    return std::make_unique<QNEnvironment>(this);
}

std::unique_ptr<DSI::IDriver> CreateDriver(const void*& module)
{
    module = DriverSupport::DSProductHelper::GetModuleHandle();
    // The identifier has static storage, so the pointer handed over here stays valid after this
    // function returns.
    DriverSupport::SetEtwProviderGuid(&kProviderGuid);
    const orvane_wstring iniFile(u".Quillon.ini");
    DriverSupport::DSProductHelper::SetProductInfo(orvane_wstring(u"Quillon.did"),
                                                   orvane_wstring(u"Orvane Quillon Driver"),
                                                   orvane_wstring(kDefaultDriverVersion), &iniFile,
                                                   orvane_wstring(u"Orvane"));
    return std::make_unique<QNDriver>();
}
} // namespace Orvane::Vazedez
