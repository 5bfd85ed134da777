// Fixed-size outputs into application memory: a value at its own width, and a length at the
// width of the pointer the application gave. Application buffers need not be aligned, so every
// write is a byte copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orvane::ODBC
{
template <typename T>
void WriteOutputValue(void* target, T value) noexcept
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (target != nullptr)
    {
        std::memcpy(target, &value, sizeof(T));
    }
}

// A length that does not fit the pointer's width is clamped to its largest value: a 16-bit length
// of a text longer than 32,767 characters reads 32,767 (the text was cut in any 16-bit buffer).
template <typename T>
void WriteOutputLength(T* target, std::int64_t length) noexcept
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    if (target == nullptr)
    {
        return;
    }
    if (length > std::numeric_limits<T>::max())
    {
        length = std::numeric_limits<T>::max();
    }
    WriteOutputValue(target, static_cast<T>(length));
}
} // namespace Orvane::ODBC
