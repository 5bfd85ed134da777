// What the kernel tests compare: every result a kernel posted, written as its SQLSTATE and, for
// the kinded results, the info ("22003/2", "01S07/1"), joined by commas.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/IWarningListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace Orvane::Support::Testing
{
inline std::string Describe(const ConversionResult& result)
{
    switch (result.GetResultCode())
    {
    case kConvCodeNumericOutOfRange:
        return "22003/" + std::to_string(result.GetOverflowInfo());
    case kConvCodeIntervalFieldOverflow:
        return "22015/" + std::to_string(result.GetOverflowInfo());
    case kConvCodeFractionalTruncation:
        return "01S07/" + std::to_string(result.GetFractionalTruncationInfo());
    case kConvCodeStringRightTruncation:
        return "01004";
    case kConvCodeStringRightTruncationError:
        return "22001";
    case kConvCodeInvalidCharValForCast:
        return "22018";
    case kConvCodeDatetimeFieldOverflow:
        return "22008";
    default:
        return "code " + std::to_string(result.GetResultCode());
    }
}

// Keeps every posted result in order, so that a test sees a kernel that posts twice.
class RecordingListener : public IWarningListener
{
public:
    void PostResult(const ConversionResult& result) override { m_posted.push_back(Describe(result)); }

    std::string Text() const
    {
        std::string text;
        for (const std::string& posted : m_posted)
        {
            text += (text.empty() ? "" : ",") + posted;
        }
        return text;
    }

private:
    std::vector<std::string> m_posted;
};

// What a narrow text kernel left: the text up to its terminator ("untouched" when nothing was
// written), the length and the results.
struct TextOutcome
{
    std::string text;
    SQLLEN length;
    std::string posted;
    bool operator==(const TextOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TextOutcome& o)
{
    return out << "'" << o.text << "' " << o.length << " [" << o.posted << "]";
}

// Runs kernel(buffer, length, listener) with the capacity in a larger guarded buffer and checks
// that nothing was written past the capacity.
template <typename Kernel> TextOutcome RunTextKernel(SQLLEN capacity, Kernel&& kernel)
{
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    SQLLEN length = capacity;
    RecordingListener listener;
    kernel(buffer, length, listener);
    const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    for (std::size_t i = room; i < sizeof(buffer); ++i)
    {
        EXPECT_EQ(buffer[i], '#') << "written past the capacity at " << i;
    }
    const std::string text = buffer[0] == '#' ? "untouched" : std::string(buffer, strnlen(buffer, room));
    return {text, length, listener.Text()};
}

// Sets the driver-wide formatting flags for one test and restores the defaults.
class FlagsScope
{
public:
    explicit FlagsScope(const FormattingFlags& flags) { FormattingFlags::Set(flags); }
    ~FlagsScope() { FormattingFlags::Set(FormattingFlags{}); }
    FlagsScope(const FlagsScope&) = delete;
    FlagsScope& operator=(const FlagsScope&) = delete;
};
} // namespace Orvane::Support::Testing
