/*
 * Manages the length and storage of SQL values. Fixed-size values ignore a new length, attached
 * values take buffer and length together from the caller, and owned values allocate as the length
 * demands. Calls that do not suit a kind of storage throw.
 */
#include "support/typed_data/SqlData.h"

#include "support/numbers/TypedDataErrors.h"

#include <algorithm>

namespace Orvane::Support
{
namespace
{
constexpr std::uint32_t kInitialCapacityLimit = 256;
constexpr std::uint32_t kDoublingLimit = 65536;
} // namespace

void SqlData::SetLength(std::int32_t) {}

void SqlData::AttachBuffer(void*, std::int32_t)
{
    TypedDataErrors::ThrowInvalidOperation("AttachBuffer", "typed_data/SqlData", __LINE__);
}

void SqlVarLengthAttachedType::SetLength(std::int32_t)
{
    TypedDataErrors::ThrowInvalidOperation("SetLength", "typed_data/SqlVarLengthAttachedType", __LINE__);
}

void SqlVarLengthAttachedType::AttachBuffer(void* buffer, std::int32_t length)
{
    // Just the pointer is kept, so the caller's buffer must stay alive while the value is in use.
    m_buffer = buffer;
    StoreLength(length);
}

// The first buffer follows the declared length up to 256 bytes: 100 gives 100 and 4000 gives 256.
// A length of 0 or null metadata allocates nothing until SetLength.
SqlVarLengthOwnedType::SqlVarLengthOwnedType(const SqlTypeMetadata* metadata)
    : SqlData(metadata, 0),
      m_capacity(std::min(metadata != nullptr ? metadata->GetLengthOrIntervalPrecision() : 0u,
                          kInitialCapacityLimit))
{
    if (m_capacity > 0)
    {
        m_buffer = std::make_unique<std::uint8_t[]>(m_capacity);
    }
}

void SqlVarLengthOwnedType::SetLength(std::int32_t length)
{
    // The common case, a length within the buffer, without the growing path's frame.
    if (length >= 0 && m_buffer && m_capacity >= static_cast<std::uint32_t>(length)) [[likely]]
    {
        // A shorter length keeps the buffer and its capacity, so later values can use the room
        // again.
        StoreLength(length);
        return;
    }
    Grow(length);
}

void SqlVarLengthOwnedType::Grow(std::int32_t length)
{
    if (length < 0)
    {
        TypedDataErrors::ThrowInvalidArgParam("SetLength", "typed_data/SqlVarLengthOwnedType", __LINE__);
    }
    const auto n = static_cast<std::uint32_t>(length);
    if (m_buffer && m_capacity >= n)
    {
        StoreLength(length);
        return;
    }
    std::uint32_t capacity = n;
    // From 65536 bytes on, the capacity is exactly the length. Below that it doubles from the
    // present one: 100 bytes asked for 300 become 200, then 400. Starting at 1 keeps the loop from
    // doubling zero forever, and gives a first length of 0 a one-byte buffer.
    if (n < kDoublingLimit)
    {
        capacity = m_capacity == 0 ? 1 : m_capacity;
        while (capacity < n)
        {
            capacity *= 2;
        }
    }
    if (capacity != m_capacity || !m_buffer)
    {
        // Allocated first: a failure leaves the old buffer and capacity in place.
        auto buffer = std::make_unique<std::uint8_t[]>(capacity);
        m_buffer = std::move(buffer);
    }
    m_capacity = capacity;
    StoreLength(length);
}

void SqlVarLengthOwnedType::AttachBuffer(void*, std::int32_t)
{
    TypedDataErrors::ThrowInvalidOperation("AttachBuffer", "typed_data/SqlVarLengthOwnedType", __LINE__);
}
} // namespace Orvane::Support
