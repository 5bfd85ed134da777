// The byte copy and fill every layer uses, tuned for the short and medium lengths of single
// values and rows.
#pragma once

#include <cstddef>

namespace Orvane::Support
{
// Writes the byte value into the first n bytes; returns the buffer.
void* MemFill(void* buffer, int value, std::size_t n) noexcept;

// Copies n bytes front to back; the ranges must not overlap. The caller guarantees that n fits
// the destination capacity, which documents the destination's size.
void* MemCopy(void* destination, std::size_t destinationCapacity, const void* source, std::size_t n) noexcept;
} // namespace Orvane::Support
