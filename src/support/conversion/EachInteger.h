// The eight integer types the kernels serve, for instantiating a kernel template for each.
#pragma once

#include <cstdint>

// Apply(Integer) for each of the eight integers.
#define ORVANE_FOR_EACH_INTEGER(Apply)                                                                       \
    Apply(std::int8_t) Apply(std::int16_t) Apply(std::int32_t) Apply(std::int64_t) Apply(std::uint8_t)       \
        Apply(std::uint16_t) Apply(std::uint32_t) Apply(std::uint64_t)
