// What the output strategies read of the driver and the process: the chunk size of transcoding,
// how far a total length is counted, whether character data to SQL_C_BINARY is transcoded, and
// the encodings on both sides. Read once when the cursor is set up.
#pragma once

#include "dsi/DSIDriverProperties.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::DSI
{
class IDriver;
}

namespace Orvane::ODBC
{
struct OutputSettings
{
    // source bytes per transcoding step
    std::int32_t chunkSize =
        static_cast<std::int32_t>(DSI::DriverPropertyDefault(DSI::kDriverTranscodeChunkSize));
    // source bytes read to count a total length
    std::int32_t lengthScanLimit =
        static_cast<std::int32_t>(DSI::DriverPropertyDefault(DSI::kDriverWideScanLimit));
    bool transcodeBinaryCharacterData = false;
    Support::EncodingType narrowTargetEncoding = Support::kEncUtf8;   // character data to SQL_C_BINARY
    Support::EncodingType wideTargetEncoding = Support::kEncUtf16Le;  // wide character data to SQL_C_BINARY
    Support::EncodingType ansiEncoding = Support::kEncUtf8;           // SQL_C_CHAR
    Support::EncodingType driverManagerEncoding = Support::kEncUtf16Le; // SQL_C_WCHAR

    // The driver's properties with the process encodings of the moment.
    static OutputSettings FromDriver(const DSI::IDriver& driver);
    // The code-unit size of SQL_C_WCHAR: 2 for UTF-16, 4 for UTF-32, else 1.
    std::int32_t WideUnitSize() const;
};
} // namespace Orvane::ODBC
