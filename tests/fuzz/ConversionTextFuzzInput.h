// One fuzz input through every text parser of the conversion kernels: dates, times, timestamps,
// GUIDs, numbers, bits and the thirteen interval kinds, narrow and wide. Shared by the libFuzzer
// target and the unit test that replays the corpus, so both check the same properties:
//   - no kernel writes past its target, and every parser posts at most one error and nothing
//     after it;
//   - a value a parser accepted without an error reads back the same from the text the
//     formatting kernels write for it (timestamps, intervals, integers).
#pragma once

#include "support/conversion/ConversionKernels.h"
#include "support/conversion/IntervalLayout.h"
#include "support/exceptions/ErrorException.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane::Support::Fuzzing
{
struct ConversionFinding : std::logic_error
{
    using std::logic_error::logic_error;
};

inline void Check(bool holds, const std::string& what)
{
    if (!holds)
    {
        throw ConversionFinding(what);
    }
}

// Counts the results of one call and fails on a post after an error.
class CheckingListener : public IWarningListener
{
public:
    explicit CheckingListener(std::string what) : m_what(std::move(what)) {}
    void PostResult(const ConversionResult& result) override
    {
        Check(!m_error, "a result posted after an error: " + m_what);
        m_error = !IsWarningResult(result);
        ++m_count;
    }
    bool HadError() const { return m_error; }
    int Count() const { return m_count; }

private:
    std::string m_what;
    bool m_error = false;
    int m_count = 0;
};

// A target with guard bytes after it, checked after the call.
template <typename T> struct Guarded
{
    T value{};
    unsigned char guard[16];
    Guarded() { std::memset(guard, 0xA5, sizeof(guard)); }
    void CheckGuard(const std::string& what) const
    {
        for (const unsigned char g : guard)
        {
            Check(g == 0xA5, "written past the target: " + what);
        }
    }
};

inline void CheckDateTimeParsers(const std::string& text, bool strict, std::int16_t precision)
{
    {
        CheckingListener listener("date");
        Guarded<SQL_DATE_STRUCT> date;
        ConversionKernels::ConvertCharToDate(text.data(), text.size(), strict, &date.value.year, &date.value.month,
                                             &date.value.day, listener);
        date.CheckGuard("date");
    }
    {
        CheckingListener listener("time");
        Guarded<SQL_TIME_STRUCT> time;
        std::uint32_t fraction = 0;
        ConversionKernels::ConvertCharToTime(text.data(), text.size(), strict, precision, &time.value.hour,
                                             &time.value.minute, &time.value.second, &fraction, listener);
        time.CheckGuard("time");
    }
    CheckingListener listener("timestamp");
    Guarded<SQL_TIMESTAMP_STRUCT> stamp;
    ConversionKernels::ConvertCharToTimestamp(text.data(), text.size(), strict, precision, &stamp.value, listener);
    stamp.CheckGuard("timestamp");
    if (listener.Count() != 0)
    {
        return;
    }
    // Read back from its own text.
    TDWTimestamp value;
    value.Year = stamp.value.year;
    value.Month = stamp.value.month;
    value.Day = stamp.value.day;
    value.Hour = stamp.value.hour;
    value.Minute = stamp.value.minute;
    value.Second = stamp.value.second;
    value.Fraction = stamp.value.fraction;
    char written[64];
    SQLLEN length = sizeof(written);
    CheckingListener format("timestamp text");
    ConversionKernels::ConvertTimestampToChar(value, 9, written, length, format);
    Guarded<SQL_TIMESTAMP_STRUCT> again;
    CheckingListener reread("timestamp again");
    ConversionKernels::ConvertCharToTimestamp(written, static_cast<std::size_t>(length), false, 9, &again.value,
                                              reread);
    Check(reread.Count() == 0 && std::memcmp(&again.value, &stamp.value, sizeof(stamp.value)) == 0,
          "timestamp does not read back: " + text + " -> " + written);
}

inline void CheckNumberParsers(const std::string& text, bool strict)
{
    {
        CheckingListener listener("bigint");
        Guarded<std::int64_t> value;
        ConversionKernels::ConvertCharToSBigInt(text.data(), text.size(), strict, &value.value, listener);
        value.CheckGuard("bigint");
        if (listener.Count() == 0)
        {
            char written[32];
            SQLLEN length = sizeof(written);
            CheckingListener format("bigint text");
            ConversionKernels::ConvertSBigIntToChar(&value.value, written, length, format);
            std::int64_t again = 0;
            CheckingListener reread("bigint again");
            ConversionKernels::ConvertCharToSBigInt(written, static_cast<std::size_t>(length), true, &again, reread);
            Check(reread.Count() == 0 && again == value.value, "bigint does not read back: " + text);
        }
    }
    {
        CheckingListener listener("tinyint");
        Guarded<std::uint8_t> value;
        ConversionKernels::ConvertCharToUTinyInt(text.data(), text.size(), strict, &value.value, listener);
        value.CheckGuard("tinyint");
    }
    {
        CheckingListener listener("numeric");
        Guarded<SQL_NUMERIC_STRUCT> value;
        ConversionKernels::ConvertCharToNumeric(text.data(), text.size(), &value.value, 38, 6, listener);
        value.CheckGuard("numeric");
    }
    {
        CheckingListener listener("bit");
        Guarded<std::uint8_t> value;
        ConversionKernels::ConvertCharToBit(text.data(), text.size(), &value.value, listener);
        value.CheckGuard("bit");
    }
    for (const bool isDouble : {true, false})
    {
        CheckingListener listener("double");
        Guarded<double> value;
        ConversionKernels::ConvertCharToDouble(text.data(), text.size(), &value.value, 8, listener, isDouble);
        value.CheckGuard("double");
    }
    CheckingListener listener("guid");
    Guarded<SQLGUID> guid;
    SQLLEN length = 0;
    ConversionKernels::ConvertCharToGuidStruct(text.data(), text.size(), &guid.value, length, listener);
    guid.CheckGuard("guid");
}

inline void CheckIntervalParsers(const std::string& text, std::int16_t precision, std::uint32_t leadingPrecision)
{
    for (SQLINTERVAL kind = SQL_IS_YEAR; kind <= SQL_IS_MINUTE_TO_SECOND; kind = static_cast<SQLINTERVAL>(kind + 1))
    {
        const std::string what = "interval kind " + std::to_string(kind);
        CheckingListener listener(what);
        Guarded<SQL_INTERVAL_STRUCT> record;
        SQLLEN length = 0;
        ConversionKernels::ConvertCharToInterval(text.data(), text.size(), kind, &record.value, length, precision,
                                                 leadingPrecision, listener);
        record.CheckGuard(what);
        if (listener.Count() != 0)
        {
            continue;
        }
        // Read back from the interval text of the record's fields.
        const auto& ds = record.value.intval.day_second;
        const auto& ym = record.value.intval.year_month;
        const ConversionKernels::IntervalLayout& layout = ConversionKernels::GetIntervalLayout(kind);
        std::vector<std::uint32_t> fields;
        const std::uint32_t all[6] = {ym.year, ym.month, ds.day, ds.hour, ds.minute, ds.second};
        for (std::uint32_t unit = layout.First; unit <= layout.Last; ++unit)
        {
            fields.push_back(all[unit]);
        }
        fields.push_back(ds.fraction);
        char written[64];
        SQLLEN textLength = sizeof(written);
        CheckingListener format(what + " text");
        ConversionKernels::ConvertIntervalToChar(fields.data(), record.value.interval_sign == SQL_TRUE, kind, written,
                                                 textLength, 9, precision, format);
        Check(format.Count() == 0, what + " text of an accepted value: " + text);
        Guarded<SQL_INTERVAL_STRUCT> again;
        CheckingListener reread(what + " again");
        ConversionKernels::ConvertCharToInterval(written, static_cast<std::size_t>(textLength), kind, &again.value,
                                                 length, precision, 9, reread);
        Check(reread.Count() == 0 && std::memcmp(&again.value, &record.value, sizeof(record.value)) == 0,
              what + " does not read back: " + text + " -> " + written);
    }
}

inline void CheckWideParsers(const std::uint8_t* data, std::size_t size)
{
    for (const EncodingType encoding : {kEncUtf16Le, kEncUtf16Be, kEncUtf32Le, kEncUtf8})
    {
        CheckingListener listener("wide");
        Guarded<SQL_TIMESTAMP_STRUCT> stamp;
        SQLLEN length = 0;
        ConversionKernels::ConvertWCharToTimestamp(data, size, encoding, &stamp.value, length, 6, listener);
        stamp.CheckGuard("wide timestamp");
        Guarded<SQL_INTERVAL_STRUCT> record;
        CheckingListener interval("wide interval");
        ConversionKernels::ConvertWCharToDaySecondInterval(data, size, encoding, &record.value, length, 6, 9, interval);
        record.CheckGuard("wide interval");
        Guarded<std::int32_t> integer;
        CheckingListener number("wide integer");
        ConversionKernels::ConvertWCharToSInteger(data, size, &integer.value, length, encoding, number);
        integer.CheckGuard("wide integer");
    }
}

// The first byte picks the strict flag and the precisions; the rest is the text.
inline void FuzzConversionTextOnce(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return;
    }
    const bool strict = (data[0] & 0x80) != 0;
    const auto precision = static_cast<std::int16_t>(data[0] % 10);
    const std::uint32_t leadingPrecision = 1 + (data[0] >> 4) % 9;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckDateTimeParsers(text, strict, precision);
    CheckNumberParsers(text, strict);
    CheckIntervalParsers(text, precision, leadingPrecision);
    CheckWideParsers(data + 1, size - 1);
}
} // namespace Orvane::Support::Fuzzing
