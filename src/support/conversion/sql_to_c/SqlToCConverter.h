// The single-value SQL-to-C converter of a table cell: the shared frame (NULL, the target's
// address and room, the indicator, the result) around the cell's step, which reads the value in
// its SQL type's own form and does the per-value work.
#pragma once

#include "support/conversion/ExactNumericRecord.h"
#include "support/conversion/SqlToCConversionFrame.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/typed_data/ISqlToCConverter.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace Orvane::Support
{
// The value's bytes as the step reads them.
template <typename Source> struct SqlToCSource
{
    static const Source& Read(const void* bytes, SQLLEN) { return *static_cast<const Source*>(bytes); }
};
template <> struct SqlToCSource<SqlToCSteps::SourceBytes>
{
    static SqlToCSteps::SourceBytes Read(const void* bytes, SQLLEN length)
    {
        return {static_cast<const std::uint8_t*>(bytes),
                bytes != nullptr && length > 0 ? static_cast<std::int32_t>(length) : 0};
    }
};
template <> struct SqlToCSource<SqlToCSteps::AnySource>
{
    static SqlToCSteps::AnySource Read(const void*, SQLLEN) { return {}; }
};

// How much of the application buffer a conversion may use: a fixed-size C type has its size, a
// character or binary buffer the length the frame reads at every conversion (SQLGetData may pass
// a smaller one than the last call, a rebind another one).
struct SqlToCTargetRoom
{
    bool FixedLength = false;
    SQLLEN FixedSize = 0;

    // The largest fixed-size C value (SQL_INTERVAL_STRUCT).
    static constexpr std::size_t kScratchSize = 32;
    struct alignas(8) Scratch
    {
        unsigned char Bytes[kScratchSize];
    };

    SqlToCSteps::CTarget For(void* address, SQLLEN capacity, Scratch& scratch) const
    {
        if (FixedLength)
        {
            // A fixed-size value without a buffer is converted into scratch room, so that its
            // checks still run and post their results; only the indicator reaches the application.
            return {address != nullptr ? address : scratch.Bytes, FixedSize};
        }
        return {address, capacity};
    }
};

template <typename Step> class SqlToCConverter final : public ISqlToCConverter
{
public:
    SqlToCConverter(Step step, SqlToCTargetRoom room) : m_step(std::move(step)), m_room(room) {}

    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlCData& target) override
    {
        return RunSqlToCConversion(
            source, target,
            [this](const void* bytes, SQLLEN length, void* address, SQLLEN capacity,
                   IWarningListener& listener)
            {
                if constexpr (std::is_same_v<typename Step::Source, TDWExactNumericType>)
                {
                    // A record of more magnitude words than the type has would be read past its bytes.
                    if (!HasValidWordCount(*static_cast<const TDWExactNumericType*>(bytes)))
                    {
                        listener.PostResult(ConversionResult::CONV_INVALID_DATA());
                        return capacity;
                    }
                }
                SqlToCTargetRoom::Scratch scratch;
                return m_step(SqlToCSource<typename Step::Source>::Read(bytes, length),
                              m_room.For(address, capacity, scratch), listener);
            });
    }

    const Step& GetStep() const { return m_step; }

private:
    Step m_step;
    SqlToCTargetRoom m_room;
};
} // namespace Orvane::Support
