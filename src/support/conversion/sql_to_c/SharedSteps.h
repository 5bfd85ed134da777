// Steps that serve cells of several source families: a value copied in its own form, the binary
// image of a fixed-size value, and the refusal of the multi-field intervals for plain numbers.
#pragma once

#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <type_traits>

namespace Orvane::Support::SqlToCSteps
{
// The value unchanged in the C type of the same form (SINTEGER to SQL_C_SLONG, BIT to SQL_C_BIT).
template <typename T> struct ValueCopy : NoCapture
{
    using NoCapture::NoCapture;
    using Source = T;

    SQLLEN operator()(const T& value, CTarget target, IWarningListener&) const
    {
        Store(target.Address, value);
        return kSizeOf<T>;
    }
};

// The bytes of a value as its SQL type holds it, with every byte that carries nothing (padding,
// magnitude words beyond the ones in use) written as zero, so that no stale memory leaves the
// driver.
template <typename T> struct BinaryImageOf
{
    static constexpr SQLLEN kSize = kSizeOf<T>;
    static void Write(const T& value, void* target) { std::memcpy(target, &value, sizeof(T)); }
};

template <std::size_t N> struct BinaryImageOf<TDWIntervalValue<N>>
{
    static constexpr SQLLEN kSize = kSizeOf<TDWIntervalValue<N>>;
    static void Write(const TDWIntervalValue<N>& value, void* target)
    {
        TDWIntervalValue<N> image;
        std::memcpy(image.Fields, value.Fields, sizeof(image.Fields));
        image.IsNegative = value.IsNegative;
        std::memcpy(target, &image, sizeof(image));
    }
};

template <> struct BinaryImageOf<TDWGuid>
{
    static constexpr SQLLEN kSize = kSizeOf<TDWGuid>;
    static void Write(const TDWGuid& value, void* target);
};

template <> struct BinaryImageOf<TDWExactNumericType>
{
    static constexpr SQLLEN kSize = kSizeOf<TDWExactNumericType>;
    static void Write(const TDWExactNumericType& value, void* target);
};

// DATE: year, month and day, 16 bits each.
template <> struct BinaryImageOf<TDWDate>
{
    static constexpr SQLLEN kSize = 6;
    static void Write(const TDWDate& value, void* target);
};

// The image into SQL_C_BINARY when the buffer holds all of it; else nothing written, 22003
// (info 2), and the indicator is the buffer length. Without a buffer only the image's length is
// asked for.
template <typename T> struct BinaryImage : NoCapture
{
    using NoCapture::NoCapture;
    using Source = T;

    SQLLEN operator()(const T& value, CTarget target, IWarningListener& listener) const
    {
        if (target.Address == nullptr)
        {
            return BinaryImageOf<T>::kSize;
        }
        if (ConversionKernels::Capacity(target.Capacity) < BinaryImageOf<T>::kSize)
        {
            ConversionKernels::PostTargetTooShort(listener);
            return ConversionKernels::Capacity(target.Capacity);
        }
        BinaryImageOf<T>::Write(value, target.Address);
        return BinaryImageOf<T>::kSize;
    }
};

// BIT and the plain numbers into the seven multi-field interval types: such a value has no field
// layout to fill, so nothing is written and 22015 (info 2) is posted; the indicator is the
// target's length.
struct MultiFieldIntervalOverflow : NoCapture
{
    using NoCapture::NoCapture;
    using Source = AnySource;

    SQLLEN operator()(AnySource, CTarget target, IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToCSteps
