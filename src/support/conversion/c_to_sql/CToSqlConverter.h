// The C-to-SQL converter of a table cell: the shared frame (NULL, the target's first length and
// buffer, the produced length, the result) around the cell's step, which reads the application
// value in its C type's own form and writes the SQL value.
#pragma once

#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"

#include <memory>
#include <utility>

namespace Orvane::Support
{
// The application value as the step reads it: a fixed-size C value copied out of its buffer, or
// the bytes and the resolved length of character and binary data.
template <typename Source> struct CToSqlSource
{
    static Source Read(const void* address, SQLLEN) { return CToSqlSteps::Load<Source>(address); }
};
template <> struct CToSqlSource<CToSqlSteps::SourceBytes>
{
    static CToSqlSteps::SourceBytes Read(const void* address, SQLLEN length)
    {
        return {static_cast<const std::uint8_t*>(address), address != nullptr && length > 0 ? length : 0};
    }
};

// A step hands back the produced length, negated when it cut the value; the value keeps its
// magnitude.
constexpr std::int32_t RecordedLength(std::int64_t produced)
{
    return CToSqlSteps::ClampLength(produced < 0 ? -produced : produced);
}

template <typename Step> class CToSqlConverter final : public ICToSqlConverter
{
public:
    explicit CToSqlConverter(Step step) : m_step(std::move(step)) {}

    std::unique_ptr<ConversionResult> Convert(SqlCData& source, SqlData& target) override
    {
        if (source.IsNull())
        {
            target.SetNull(true);
            return nullptr;
        }
        target.SetNull(false);
        const auto value =
            CToSqlSource<typename Step::Source>::Read(source.GetTargetAddress(), source.GetLengthOrIndicator());
        SimpleWarningListener listener;
        if constexpr (requires { Step::kFixedValue; })
        {
            m_step(value, CToSqlSteps::SqlTarget{target.GetBuffer(), Step::kSize}, listener);
        }
        else
        {
            const std::int32_t room = m_step.Room(value);
            target.SetLength(room);
            const std::int64_t produced = m_step(value, CToSqlSteps::SqlTarget{target.GetBuffer(), room}, listener);
            target.SetLength(RecordedLength(produced));
        }
        return listener.TakeResult();
    }

    const Step& GetStep() const { return m_step; }

private:
    Step m_step;
};
} // namespace Orvane::Support
