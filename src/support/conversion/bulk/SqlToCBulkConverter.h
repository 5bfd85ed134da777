// The bulk converter of a cell of the SQL-to-C table: the row loops of the two source layouts
// (and of plain decimal texts, for a step that writes them from the text) around the cell's
// single-value step, so that each row gets exactly what the single-value converter of the pair
// gives one value (bytes, length, result). A row's result is posted to the listener while its row
// number is current, and the loop goes on.
#pragma once

#include "support/conversion/ExactNumericRecord.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/bulk/IBulkWarningListener.h"
#include "support/conversion/bulk/ISqlToCBulkConverter.h"
#include "support/conversion/bulk/SqlToCBulkSource.h"
#include "support/conversion/sql_to_c/SqlToCConverter.h"
#include "support/numbers/PlainDecimalText.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/utilities/SaturateToInt32.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Orvane::Support
{
namespace BulkRows
{
// InvalidArgumentException: a layout that is neither strided, indexed nor custom, or a block of
// rows without its lengths, entries or indicators.
[[noreturn]] void ThrowInvalidSource();
// InvalidOperationException: no converter reads a custom layout.
[[noreturn]] void ThrowCustomLayout();
// Only inside a catch block: a step's exception (an ErrorException, memory exhaustion) as the
// result of its row, with the exception's SQLSTATE and message, as the row path reports it.
// Any other exception passes on.
void PostStepFailure(IWarningListener& listener);

// The rows of the strided layout. Rows and lengths need not be aligned.
class Strided
{
public:
    explicit Strided(const SqlToCBulkSource& source)
        : m_data(static_cast<const char*>(source.data)), m_dataStride(source.dataStride),
          m_lengths(reinterpret_cast<const char*>(source.lengths)), m_lengthStride(source.lengthStride)
    {
        if (source.rowCount != 0 && m_lengths == nullptr)
        {
            ThrowInvalidSource();
        }
    }

    // Row i's value (null when the block has no values) and its length.
    const void* Value(std::uint32_t i) const
    {
        return m_data == nullptr ? nullptr : m_data + static_cast<std::ptrdiff_t>(i) * m_dataStride;
    }
    std::int32_t Length(std::uint32_t i) const
    {
        std::int32_t length = 0;
        std::memcpy(&length, m_lengths + static_cast<std::ptrdiff_t>(i) * m_lengthStride, sizeof(length));
        return length;
    }

private:
    const char* m_data;
    std::ptrdiff_t m_dataStride;
    const char* m_lengths;
    std::ptrdiff_t m_lengthStride;
};

// The rows of the indexed layout: an (address, length) entry per row.
class Indexed
{
public:
    explicit Indexed(const SqlToCBulkSource& source)
        : m_entries(static_cast<const SqlToCBulkEntry*>(source.data))
    {
        if (source.rowCount != 0 && m_entries == nullptr)
        {
            ThrowInvalidSource();
        }
    }

    const void* Value(std::uint32_t i) const { return m_entries[i].value; }
    std::int32_t Length(std::uint32_t i) const { return m_entries[i].length; }

private:
    const SqlToCBulkEntry* m_entries;
};

// A row's value as the step reads it; false when the row's length cannot hold one (a fixed-size
// value is read at its full width only from a row that has it) or its record is not one of the
// type (an exact number of more magnitude words than the type has).
template <typename Source> inline bool Read(const void* bytes, std::int32_t length, Source& value)
{
    if (bytes == nullptr || length < static_cast<std::int32_t>(sizeof(Source)))
    {
        return false;
    }
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(Source));
    return IsReadable(value);
}
template <> inline bool Read(const void* bytes, std::int32_t length, SqlToCSteps::SourceBytes& value)
{
    if (length < 0 || (bytes == nullptr && length > 0))
    {
        return false;
    }
    value = {static_cast<const std::uint8_t*>(bytes), length};
    return true;
}
template <> inline bool Read(const void*, std::int32_t length, SqlToCSteps::AnySource&)
{
    return length >= 0;
}

inline void StoreIndicator(char* indicator, std::int32_t value)
{
    std::memcpy(indicator, &value, sizeof(value));
}
} // namespace BulkRows

// A step of an exact number that also writes the value of a plain decimal text from the text.
template <typename Step>
concept ReadsPlainDecimal = std::same_as<typename Step::Source, TDWExactNumericType> &&
    requires(const Step& step, const PlainDecimalText& text, SqlToCSteps::CTarget target,
             IWarningListener& listener)
{
    {
        step(text, target, listener)
        } -> std::same_as<SQLLEN>;
};

template <typename Step> class SqlToCBulkConverter final : public ISqlToCBulkConverter
{
public:
    SqlToCBulkConverter(Step step, SqlToCTargetRoom room) : m_step(std::move(step)), m_room(room) {}

    bool ReadsLayout(std::int32_t layout) const override
    {
        return ISqlToCBulkConverter::ReadsLayout(layout) ||
               (layout == kBulkLayoutPlainDecimal && ReadsPlainDecimal<Step>);
    }

    std::uint32_t Convert(const SqlToCBulkSource& source, void* target, std::int32_t targetLength,
                          std::int32_t targetStride, std::int32_t* indicators, std::int32_t indicatorStride,
                          IBulkWarningListener& listener) override
    {
        if (source.layout == kBulkLayoutStrided)
        {
            return ConvertRows(BulkRows::Strided(source), source.rowCount, target, targetLength, targetStride,
                               indicators, indicatorStride, listener);
        }
        if (source.layout == kBulkLayoutIndexed)
        {
            return ConvertRows(BulkRows::Indexed(source), source.rowCount, target, targetLength, targetStride,
                               indicators, indicatorStride, listener);
        }
        if constexpr (ReadsPlainDecimal<Step>)
        {
            if (source.layout == kBulkLayoutPlainDecimal)
            {
                return ConvertRows<true>(BulkRows::Indexed(source), source.rowCount, target, targetLength,
                                         targetStride, indicators, indicatorStride, listener);
            }
        }
        if (static_cast<std::uint32_t>(source.layout) >= static_cast<std::uint32_t>(kBulkLayoutCustom))
        {
            return ConvertCustom(source, target, targetLength, targetStride, indicators, indicatorStride,
                                 listener);
        }
        BulkRows::ThrowInvalidSource();
    }

    std::uint32_t ConvertCustom(const SqlToCBulkSource&, void*, std::int32_t, std::int32_t, std::int32_t*,
                                std::int32_t, IBulkWarningListener&) override
    {
        BulkRows::ThrowCustomLayout();
    }

    const Step& GetStep() const { return m_step; }

private:
    // Plain: the rows are plain decimal texts.
    template <bool Plain = false, typename Rows>
    std::uint32_t ConvertRows(const Rows& rows, std::uint32_t count, void* target, std::int32_t targetLength,
                              std::int32_t targetStride, std::int32_t* indicators,
                              std::int32_t indicatorStride, IBulkWarningListener& listener)
    {
        if (count != 0 && indicators == nullptr)
        {
            BulkRows::ThrowInvalidSource();
        }
        std::int32_t* rowNumber = listener.GetRowNumber();
        const std::int32_t start = *rowNumber;
        auto* element = static_cast<char*>(target);
        auto* indicator = reinterpret_cast<char*>(indicators);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // A row that throws (a listener, an allocation) keeps the element length.
            BulkRows::StoreIndicator(indicator, targetLength);
            const std::int32_t length = rows.Length(i);
            if (length == kBulkNullLength)
            {
                BulkRows::StoreIndicator(indicator, kBulkNullLength);
            }
            else if (length <= kBulkLastReservedLength)
            {
                listener.PostResult(ConversionResult::DSI_INVALID_MULTI_FIELD_INTERVAL_CONVERSION());
            }
            else
            {
                BulkRows::StoreIndicator(
                    indicator, ConvertRow<Plain>(rows.Value(i), length, element, targetLength, listener));
            }
            ++*rowNumber;
            indicator += indicatorStride;
            if (element != nullptr)
            {
                element += targetStride;
            }
        }
        return static_cast<std::uint32_t>(*rowNumber - start);
    }

    template <bool Plain>
    std::int32_t ConvertRow(const void* bytes, std::int32_t length, void* element, std::int32_t targetLength,
                            IBulkWarningListener& listener)
    {
        std::conditional_t<Plain, PlainDecimalText, typename Step::Source> value{};
        bool read = false;
        if constexpr (Plain)
        {
            read = bytes != nullptr && length >= 0 &&
                   ReadPlainDecimalText(static_cast<const char*>(bytes), static_cast<std::size_t>(length),
                                        value);
        }
        else
        {
            read = BulkRows::Read(bytes, length, value);
        }
        if (!read)
        {
            listener.PostResult(ConversionResult::CONV_INVALID_DATA());
            return targetLength;
        }
        // The row's most severe result, as the single-value converter hands it out. A step that
        // throws fails its row alone: the element length stays its indicator.
        SimpleWarningListener row;
        SqlToCTargetRoom::Scratch scratch;
        SQLLEN produced = targetLength;
        try
        {
            produced =
                m_step(value, m_room.For(element, element != nullptr ? targetLength : 0, scratch), row);
        }
        catch (...)
        {
            BulkRows::PostStepFailure(row);
        }
        if (const ConversionResult* result = row.GetResult())
        {
            listener.PostResult(*result);
        }
        return SaturateToInt32(produced);
    }

    Step m_step;
    SqlToCTargetRoom m_room;
};
} // namespace Orvane::Support
