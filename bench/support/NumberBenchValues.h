// The numbers the number and kernel benchmarks share, drawn from a seed: integers of every
// magnitude, doubles as columns hold them (a few decimals), half of each negative, and the
// shortest text of each double.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace OrvaneBench
{
inline std::vector<std::int64_t> RandomIntegers(std::uint64_t seed, std::size_t count)
{
    std::mt19937_64 rng(seed);
    std::vector<std::int64_t> values(count);
    for (auto& x : values)
    {
        const auto magnitude = static_cast<std::int64_t>(rng() >> (1 + rng() % 63));
        x = rng() % 2 ? magnitude : -magnitude;
    }
    return values;
}

inline std::vector<double> RandomDoubles(std::uint64_t seed, std::size_t count)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values(count);
    for (auto& x : values)
    {
        x = std::ldexp(unit(rng), static_cast<int>(rng() % 40) - 10) * (rng() % 2 ? 1 : -1);
    }
    return values;
}

inline std::vector<std::string> ShortestTexts(const std::vector<double>& values)
{
    std::vector<std::string> texts;
    for (const double x : values)
    {
        char buffer[32];
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof(buffer), x).ptr);
    }
    return texts;
}
} // namespace OrvaneBench
