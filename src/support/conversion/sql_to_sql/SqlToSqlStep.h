// What a conversion step of an SQL-to-SQL cell sees: the source value as its SQL type holds it,
// the target (its record for a fixed-size type, the value itself for character and binary data,
// which the step sizes), the two type descriptions and a listener. The frame (SqlToSqlConverter.h)
// alone decides NULL handling, the null flag and the converted length of fixed-size targets.
#pragma once

#include "support/conversion/IWarningListener.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeFacts.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Orvane::Support::SqlToSqlSteps
{
// Character and binary data: the bytes of the value and their count.
struct SourceBytes
{
    const std::uint8_t* Data = nullptr;
    std::int32_t Length = 0;

    const char* Text() const { return reinterpret_cast<const char*>(Data); }
    std::size_t Size() const { return Data != nullptr && Length > 0 ? static_cast<std::size_t>(Length) : 0; }
};

// A step that reads nothing of the value (it answers from the types alone).
struct AnySourceValue
{
};

// What a step reads of the two types at every conversion: no converter keeps a parameter of its
// own. The source's encoding stands apart because an application value (the C face of a few
// converters) has no SQL description: it is the driver manager's encoding there.
struct Types
{
    const SqlTypeMetadata* Source = nullptr;
    const SqlTypeMetadata& Target;
    EncodingType SourceEncoding = kEncInvalid;
};

// The value an SqlData of the SQL type holds, as a step reads it.
template <TDWType S>
using SourceOf = std::conditional_t<std::is_same_v<typename TDWValueType<S>::Type, VarLengthBytes>,
                                    SourceBytes, typename TDWValueType<S>::Type>;

// The record a fixed-size target is written through; character and binary targets are the value
// itself (VarLengthBytes), which the step sizes with SetLength.
template <TDWType T> using TargetOf = typename TDWValueType<T>::Type;
template <TDWType T> inline constexpr bool kVariableTarget = std::is_same_v<TargetOf<T>, VarLengthBytes>;

// Hands on what a kernel posted to a listener of its own; true when it was an error (the step
// then writes nothing).
bool PassOnKernelResult(const SimpleWarningListener& local, IWarningListener& listener);

// Runs a kernel on a scratch value (through a listener of the Local kind) and stores the value
// only when the kernel posted no error; whatever it posted goes on to the listener.
template <typename Local = SimpleWarningListener, typename T, typename Kernel>
void StoreUnlessError(T& target, IWarningListener& listener, Kernel&& kernel)
{
    Local local;
    T value{};
    kernel(value, static_cast<IWarningListener&>(local));
    if (!PassOnKernelResult(local, listener))
    {
        target = value;
    }
}

// The precisions of an interval column as the kernels take them: the leading one (at most 9) and
// the seconds one within 0 to 9 (0 without a description).
std::uint32_t LeadingPrecisionOf(const SqlTypeMetadata& column);
std::int16_t SecondsPrecisionOf(const SqlTypeMetadata* column);

// Applies X to each of the eight integer types, for explicit instantiations.
#define ORVANE_SQL_TO_SQL_INTEGERS(X)                                                                        \
    X(std::int8_t)                                                                                           \
    X(std::int16_t)                                                                                          \
    X(std::int32_t) X(std::int64_t) X(std::uint8_t) X(std::uint16_t) X(std::uint32_t) X(std::uint64_t)
} // namespace Orvane::Support::SqlToSqlSteps
