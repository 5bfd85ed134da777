// The moment an exchange's time limit ends, carried from the transfer to the reading of its
// answer: the transfer stops at that moment, and the decoders ask here as they go, so that an
// answer that takes long to read (a huge text, millions of cells or elements) ends there too.
// The decoders run over every cell of a fetch, so asking costs a subtraction: the clock is read
// once per kUnitsPerClockRead units of work (a cell, an element, a parser event, or kBytesPerUnit
// bytes of text).
#pragma once

#include "support/exceptions/DiagState.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Orvane::Vazedez
{
class QNAnswerDeadline
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::int64_t kUnitsPerClockRead = 4096;
    static constexpr std::size_t kBytesPerUnit = 4096;

    // No limit.
    QNAnswerDeadline() = default;
    // The limit ends at that moment with that state (a query or a connection timeout); abandoned,
    // when given, is called once when the reading ends there (see ExchangeControl::abandoned).
    QNAnswerDeadline(Clock::time_point at, Support::DiagState state, std::function<void()> abandoned = {});

    // Counts units of work on the answer; false once the limit has passed, and from then on.
    bool Spend(std::int64_t units = 1)
    {
        m_unitsLeft -= units;
        return m_unitsLeft > 0 || StillInTime();
    }
    // The units of a text of that many bytes.
    static std::int64_t UnitsOfText(std::size_t bytes) { return 1 + static_cast<std::int64_t>(bytes / kBytesPerUnit); }
    // Spend, raising the timeout ("QNAnswerReadTimedOut") once the limit has passed.
    void Check(std::int64_t units = 1)
    {
        if (!Spend(units))
        {
            ThrowPassed();
        }
    }
    // True once Spend found the limit passed (or the clock says so now).
    bool Passed();
    // Marks the exchange abandoned and raises the timeout.
    [[noreturn]] void ThrowPassed();

private:
    bool StillInTime();

    bool m_limited = false;
    bool m_passed = false;
    std::int64_t m_unitsLeft = kUnitsPerClockRead;
    Clock::time_point m_at{};
    Support::DiagState m_state = Support::DIAG_TIMEOUT_EXPIRED;
    std::function<void()> m_abandoned;
};
} // namespace Orvane::Vazedez
