/*
 * Gathers the driver's properties and the process's text encodings into one plain settings object.
 * Each property is optional: one that is absent leaves the default of its member in place.
 */
#include "odbc/output/OutputSettings.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/IDriver.h"

#include "support/attributes/AttributeData.h"
#include "support/text/EncodingUtils.h"
#include "support/text/orvane_wstring.h"

namespace Orvane::ODBC
{
OutputSettings OutputSettings::FromDriver(const DSI::IDriver& driver)
{
    OutputSettings settings;
    // Zero or a negative number counts as not set, since a chunk must hold at least one byte for
    // the transcoding to advance.
    if (const auto* value = driver.GetProperty(DSI::kDriverTranscodeChunkSize); value != nullptr && value->GetInt32Value() > 0)
    {
        settings.chunkSize = value->GetInt32Value();
    }
    if (const auto* value = driver.GetProperty(DSI::kDriverWideScanLimit); value != nullptr && value->GetInt32Value() > 0)
    {
        settings.lengthScanLimit = value->GetInt32Value();
    }
    if (const auto* value = driver.GetProperty(DSI::kDriverTranscodeBinaryCharacterData); value != nullptr)
    {
        // Only the value 1 turns this on; any other number turns it off.
        settings.transcodeBinaryCharacterData = value->GetUInt32Value() == 1;
    }
    if (const auto* value = driver.GetProperty(DSI::kDriverCharEncoding); value != nullptr)
    {
        settings.narrowTargetEncoding = static_cast<Support::EncodingType>(value->GetInt16Value());
    }
    if (const auto* value = driver.GetProperty(DSI::kDriverWCharEncoding); value != nullptr)
    {
        settings.wideTargetEncoding = static_cast<Support::EncodingType>(value->GetInt16Value());
    }
    // Copied at this moment, so a later change of the process encodings does not reach settings
    // already made.
    settings.ansiEncoding = Support::orvane_wstring::GetAnsiEncoding();
    settings.driverManagerEncoding = Support::orvane_wstring::GetDriverManagerEncoding();
    return settings;
}

std::int32_t OutputSettings::WideUnitSize() const
{
    return Support::EncodingUtils::GetCodeUnitSize(driverManagerEncoding);
}
} // namespace Orvane::ODBC
