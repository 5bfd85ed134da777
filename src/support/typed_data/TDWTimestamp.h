// The value of a TIMESTAMP, laid out as the ODBC timestamp record (date fields first).
#pragma once

#include "support/typed_data/TDWDate.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
struct TDWTimestamp
{
    TDWTimestamp() = default;
    // That time of day on 1970-01-01; raises "InvalidDatetimeValue" when it is no valid time.
    TDWTimestamp(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint32_t fraction);

    bool IsValid() const;

    // Reads "[-]YYYY-MM-DD[ hh:mm:ss[.f...]]" or "hh:mm:ss[.f...]" (today's date). Never raises:
    // text it cannot read leaves marker values that IsValid rejects.
    void ParseDatePart(const char* text, std::size_t length);

    std::int16_t Year = 1900;
    std::uint16_t Month = 1;
    std::uint16_t Day = 1;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint32_t Fraction = 0;

private:
    void SetInvalidMarkers();
    bool ParseTimePart(const char* text, std::size_t length);
};
static_assert(sizeof(TDWTimestamp) == 16);
} // namespace Orvane::Support
