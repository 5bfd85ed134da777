// The SQL-to-SQL converter of a table cell: the shared frame around the cell's step. NULL of any
// type becomes NULL of any type; otherwise the step runs and the null flag is cleared after it
// when the step wrote a value (no result or a warning), so that a target refusing to be sized (a
// caller's buffer) and a target the step refused to write keep their flag. A fixed-size target
// gets its converted length (its record's size) before the step; character and binary targets
// are sized and measured by the step.
#pragma once

#include "support/conversion/ExactNumericRecord.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/sql_to_sql/SqlToSqlStep.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"

#include <cstring>
#include <memory>

namespace Orvane::Support
{
namespace SqlToSqlSteps
{
// A value's bytes as the step reads them.
template <typename Source> Source ReadSource(const void* bytes, std::int64_t)
{
    Source value{};
    if (bytes != nullptr)
    {
        std::memcpy(&value, bytes, sizeof(Source));
    }
    return value;
}
template <> inline AnySourceValue ReadSource<AnySourceValue>(const void*, std::int64_t)
{
    return {};
}
template <> inline SourceBytes ReadSource<SourceBytes>(const void* bytes, std::int64_t length)
{
    return {static_cast<const std::uint8_t*>(bytes),
            bytes != nullptr && length > 0
                ? static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX))
                : 0};
}

template <typename Step>
std::unique_ptr<ConversionResult> RunStep(const Step& step, bool sourceIsNull,
                                          const typename Step::Source& value, SqlData& target,
                                          const Types& types)
{
    if (sourceIsNull)
    {
        target.SetNull(true);
        return nullptr;
    }
    SimpleWarningListener listener;
    if constexpr (std::is_same_v<typename Step::Target, VarLengthBytes>)
    {
        step(value, target, types, listener);
    }
    else
    {
        target.SetConvertedLength(static_cast<std::int32_t>(sizeof(typename Step::Target)));
        step(value, *static_cast<typename Step::Target*>(target.GetBuffer()), types, listener);
    }
    std::unique_ptr<ConversionResult> result = listener.TakeResult();
    if (result == nullptr || IsWarningResult(*result))
    {
        target.SetNull(false);
    }
    return result;
}
} // namespace SqlToSqlSteps

template <typename Step>
std::unique_ptr<ConversionResult> ConvertSqlValue(SqlData& source, SqlData& target, const Step& step = Step{})
{
    using Source = typename Step::Source;
    const SqlTypeMetadata* metadata = source.GetMetadata();
    const SqlToSqlSteps::Types types{metadata, *target.GetMetadata(),
                                     metadata != nullptr ? metadata->GetEncoding() : kEncInvalid};
    const bool isNull = source.IsNull();
    const Source value =
        isNull ? Source{} : SqlToSqlSteps::ReadSource<Source>(source.GetBuffer(), source.GetLength());
    if (!isNull && !IsReadable(value))
    {
        return std::make_unique<ConversionResult>(ConversionResult::CONV_INVALID_DATA());
    }
    return SqlToSqlSteps::RunStep(step, isNull, value, target, types);
}

template <typename Step> class SqlToSqlConverter final : public ISqlToSqlConverter
{
public:
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlData& target) override
    {
        return ConvertSqlValue<Step>(source, target);
    }
};

// A converter that also converts an application value of the source's C shape (a float or a
// double, narrow or wide text in the driver manager's encoding) into the same target type, with
// the step's CFaceStep (a float or a double into text stores its terminator in the data length).
template <typename Step>
class SqlToSqlConverterWithCFace final : public ISqlToSqlConverter, public ICToSqlConverter
{
public:
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlData& target) override
    {
        return ConvertSqlValue<Step>(source, target);
    }

    std::unique_ptr<ConversionResult> Convert(SqlCData& source, SqlData& target) override
    {
        using Source = typename Step::Source;
        const SqlToSqlSteps::Types types{nullptr, *target.GetMetadata(),
                                         orvane_wstring::GetDriverManagerEncoding()};
        const bool isNull = source.IsNull();
        return SqlToSqlSteps::RunStep(
            typename Step::CFaceStep{}, isNull,
            isNull ? Source{}
                   : SqlToSqlSteps::ReadSource<Source>(source.GetTargetAddress(), source.GetBufferLength()),
            target, types);
    }
};
} // namespace Orvane::Support
