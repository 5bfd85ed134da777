// One SQL value of one type with its length and null flag: what result sets fill, parameters
// supply and every converter reads. The subclass holds the value itself or points at it.
#pragma once

#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWInterval.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlData
{
public:
    SqlData(const SqlData&) = delete;
    SqlData& operator=(const SqlData&) = delete;
    virtual ~SqlData() = default;

    // The address of the value's bytes.
    virtual void* GetBuffer() = 0;
    // Variable-length values resize their buffer; fixed-size values ignore it.
    virtual void SetLength(std::int32_t length);
    // Only values whose bytes live in the caller's buffer accept one.
    virtual void AttachBuffer(void* buffer, std::int32_t length);

    const SqlTypeMetadata* GetMetadata() const { return m_metadata; }
    std::int32_t GetLength() const { return m_length; }
    bool IsNull() const { return m_isNull; }
    void SetNull(bool isNull) { m_isNull = isNull; }
    // The bytes of the value a conversion last wrote into this value; 0 in a new value.
    std::int32_t GetConvertedLength() const { return m_convertedLength; }
    void SetConvertedLength(std::int32_t length) { m_convertedLength = length; }

protected:
    SqlData(const SqlTypeMetadata* metadata, std::int32_t length) : m_metadata(metadata), m_length(length) {}
    void StoreLength(std::int32_t length) { m_length = length; }

private:
    // Not owned: the metadata belongs to the column or parameter and outlives the value.
    const SqlTypeMetadata* m_metadata;
    std::int32_t m_length;
    std::int32_t m_convertedLength = 0;
    bool m_isNull = false;
};

// A value of fixed size held inside the object.
template <typename Value> class SqlFixedLengthType : public SqlData
{
public:
    explicit SqlFixedLengthType(const SqlTypeMetadata* metadata, const Value& initial = Value{})
        : SqlData(metadata, static_cast<std::int32_t>(sizeof(Value))), m_value(initial)
    {
    }

    void* GetBuffer() override { return &m_value; }
    void SetLength(std::int32_t) override {}
    Value& GetValue() { return m_value; }

private:
    Value m_value;
};

// Character or binary bytes in a buffer the caller owns.
class SqlVarLengthAttachedType : public SqlData
{
public:
    explicit SqlVarLengthAttachedType(const SqlTypeMetadata* metadata) : SqlData(metadata, 0) {}

    void* GetBuffer() override { return m_buffer; }
    void SetLength(std::int32_t length) override;
    void AttachBuffer(void* buffer, std::int32_t length) override;

private:
    void* m_buffer = nullptr;
};

// Character or binary bytes in a buffer of its own that grows with the length.
class SqlVarLengthOwnedType : public SqlData
{
public:
    explicit SqlVarLengthOwnedType(const SqlTypeMetadata* metadata);

    void* GetBuffer() override { return m_buffer.get(); }
    // Grows the buffer (doubling below 64 KiB); the earlier bytes are not kept.
    void SetLength(std::int32_t length) override;
    void AttachBuffer(void* buffer, std::int32_t length) override;
    std::uint32_t GetCapacity() const { return m_capacity; }

private:
    [[gnu::noinline]] void Grow(std::int32_t length);

    std::uint32_t m_capacity = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
};
} // namespace Orvane::Support
