// Steps checked on their own, where a table of rows cannot reach every input.
#include "support/conversion/sql_to_c/DateTimeSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace Orvane::Support::SqlToCSteps
{
namespace
{
// The remainder by a precomputed reciprocal equals the plain remainder for every precision and
// every 32-bit fraction, also those above a second that a bad value may carry.
TEST(SqlToCSteps, TheFractionBeyondThePrecisionIsThePlainRemainder)
{
    std::mt19937 rng(7);
    for (std::int16_t precision = -1; precision <= 10; ++precision)
    {
        const FractionBeyondPrecision beyond(precision);
        std::uint32_t unit = 1;
        for (std::int16_t digits = precision < 0 ? 0 : precision; digits < 9; ++digits)
        {
            unit *= 10;
        }
        const auto check = [&](std::uint32_t fraction)
        { EXPECT_EQ(beyond(fraction), fraction % unit) << "precision " << precision << ", fraction " << fraction; };
        for (const std::uint32_t fraction : {0u, 1u, unit - 1, unit, unit + 1, 999'999'999u, 1'000'000'000u,
                                             std::numeric_limits<std::uint32_t>::max()})
        {
            check(fraction);
        }
        for (int i = 0; i < 10000; ++i)
        {
            check(static_cast<std::uint32_t>(rng()));
        }
    }
}
} // namespace
} // namespace Orvane::Support::SqlToCSteps
