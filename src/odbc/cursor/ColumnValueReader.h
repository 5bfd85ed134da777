// One result column read whole into a fixed-size application target through a single-value
// converter, made once per C type and kept across rows.
#pragma once

#include "support/OdbcTypes.h"
#include "support/typed_data/SqlCData.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ISqlToCConverter;
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IResult;
}

namespace Orvane::ODBC
{
class DiagManager;

class ColumnValueReader
{
public:
    // columnNumber is 1-based.
    ColumnValueReader(DSI::IResult& result, const Support::SqlTypeMetadata& metadata, std::uint16_t columnNumber,
                      DiagManager& diagnostics);
    ~ColumnValueReader();

    // The converter made for a target serves every later target of its C type, precision, scale
    // and length or interval precision: a converter takes those from the target it is made for.
    void Bind(Support::SqlCData& target)
    {
        m_target = &target;
        if (m_converter == nullptr || !m_converterShape.Matches(target.GetMetadata()))
        {
            MakeConverter(target);
        }
    }
    // The current row's value into the target; NULL without an indicator is 22002. True when the
    // conversion posted a warning for the row.
    bool Read(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t row);

private:
    void MakeConverter(Support::SqlCData& target);

    DSI::IResult& m_result;
    std::unique_ptr<Support::SqlData> m_data;
    Support::SqlCData* m_target = nullptr;
    DiagManager& m_diagnostics;
    std::unique_ptr<Support::ISqlToCConverter> m_converter;
    // What the converter took from its target.
    struct ConverterShape
    {
        std::int16_t cType = 0;
        std::int16_t precision = 0;
        std::int16_t scale = 0;
        std::int32_t lengthOrIntervalPrecision = 0;

        bool Matches(const Support::SqlCTypeMetadata& metadata) const
        {
            return cType == metadata.GetCType() && precision == metadata.GetPrecision() &&
                   scale == metadata.GetScale() && lengthOrIntervalPrecision == metadata.GetLengthOrIntervalPrecision();
        }
    };

    std::uint16_t m_columnNumber;
    ConverterShape m_converterShape;
};
} // namespace Orvane::ODBC
