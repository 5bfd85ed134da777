// A value of an SQL type from its text, as the golden rows and the bulk harness write values:
// 'text' or 0xHEX for character and binary data, numbers, dates, times, interval fields, GUIDs.
#pragma once

#include "../GoldenText.h"
#include "../IntervalValues.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <sstream>
#include <string>

namespace Orvane::Support::Testing
{
// FillValue reads both TIME values and the clock half of a TIMESTAMP through this. ReadClock
// writes directly into the caller's four fields.
inline void ParseTime(std::string_view text, TDWTime& time)
{
    ReadClock(text, time.Hour, time.Minute, time.Second, time.Fraction);
}

// Puts the row's value into the holder of the source type.
inline void FillValue(const std::string& text, TDWType index, SqlData& data)
{
    void* buffer = data.GetBuffer();
    // Copies exactly sizeof the deduced type, so the template argument of Number in each case
    // below decides how many bytes of the holder are written. It must match the width of the SQL
    // type.
    const auto fixed = [&](auto value) { std::memcpy(data.GetBuffer(), &value, sizeof(value)); };
    if (TypeFacts::IsCharacterOrBinary(index))
    {
        // Hex text gives its bytes as they are. Quoted text is encoded with the encoding in the
        // value's metadata, so enc= has to be applied before the value is filled.
        const std::string bytes =
            text.starts_with("0x") ? Unhex(text) : EncodeQuoted(text, data.GetMetadata()->GetEncoding());
        // The length is set first and the pointer fetched again afterwards, so the copy does not
        // depend on the buffer taken before the length changed.
        data.SetLength(static_cast<std::int32_t>(bytes.size()));
        std::memcpy(data.GetBuffer(), bytes.data(), bytes.size());
        return;
    }
    switch (index)
    {
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return fixed(Number<std::uint8_t>(text));
    case TDW_SQL_STINYINT:
        return fixed(Number<std::int8_t>(text));
    case TDW_SQL_SSMALLINT:
        return fixed(Number<std::int16_t>(text));
    case TDW_SQL_USMALLINT:
        return fixed(Number<std::uint16_t>(text));
    case TDW_SQL_SINTEGER:
        return fixed(Number<std::int32_t>(text));
    case TDW_SQL_UINTEGER:
        return fixed(Number<std::uint32_t>(text));
    case TDW_SQL_SBIGINT:
        return fixed(Number<std::int64_t>(text));
    case TDW_SQL_UBIGINT:
        return fixed(Number<std::uint64_t>(text));
    case TDW_SQL_REAL:
        return fixed(Number<float>(text));
    // FLOAT is double precision in ODBC and shares the eight-byte case; REAL is the four-byte one.
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return fixed(Number<double>(text));
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        static_cast<TDWExactNumericType*>(buffer)->SetFromText(text, true);
        return;
    case TDW_SQL_TYPE_DATE:
    {
        auto& date = *static_cast<TDWDate*>(buffer);
        return ReadDate(text, date.Year, date.Month, date.Day);
    }
    case TDW_SQL_TYPE_TIME:
        return ParseTime(text, *static_cast<TDWTime*>(buffer));
    case TDW_SQL_TYPE_TIMESTAMP:
    {
        auto& timestamp = *static_cast<TDWTimestamp*>(buffer);
        TDWTime time;
        // The first blank splits the text: in "2024-01-02 03:04:05" it is at 10, so the clock
        // starts at 11 and the date is the first 10 characters. Without a blank, npos + 1 wraps to
        // 0 and both readers get the whole text.
        ParseTime(text.substr(text.find(' ') + 1), time);
        ReadDate(text.substr(0, text.find(' ')), timestamp.Year, timestamp.Month, timestamp.Day);
        timestamp.Hour = time.Hour;
        timestamp.Minute = time.Minute;
        timestamp.Second = time.Second;
        timestamp.Fraction = time.Fraction;
        return;
    }
    case TDW_SQL_GUID:
        static_cast<TDWGuid*>(buffer)->Set(text.data(), text.size(), true);
        return;
    default:
        break;
    }
    // Interval types match no case and arrive here. The lambda is generic because the holder's
    // type depends on the index.
    WithIntervalValue(index, buffer, [&](auto& value) { ReadIntervalFields(text, value); });
}

// The standard description of an SQL type with a row's settings: p=, s=, lp=, enc=.
inline std::unique_ptr<SqlTypeMetadata> MakeSourceMetadata(TDWType index,
                                                           const std::map<std::string, std::string>& settings)
{
    auto metadata = MakeSqlMetadata(index);
    // A map iterates in key order, so the settings are applied as enc, lp, p, s however the row
    // orders them: precision is set before scale.
    for (const auto& [key, value] : settings)
    {
        // An unknown key throws, so a misspelt setting fails its row instead of leaving the
        // standard value in place.
        if (key == "p")
            metadata->SetPrecision(Number<std::int16_t>(value));
        else if (key == "s")
            metadata->SetScale(Number<std::int16_t>(value));
        else if (key == "lp")
            metadata->SetLengthOrIntervalPrecision(Number<std::uint32_t>(value));
        else if (key == "enc")
            metadata->SetEncoding(EncodingNamed(value));
        else
            throw std::invalid_argument("source setting " + key);
    }
    return metadata;
}
} // namespace Orvane::Support::Testing
