// What the bulk converter tests share: a listener that records each posted result with the row
// number it was posted on, and the factory's converter for a pair.
#pragma once

#include "../sql_to_c/SqlToCValues.h"
#include "support/conversion/bulk/IBulkWarningListener.h"
#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/SqlToCBulkSource.h"

#include <map>
#include <string>
#include <vector>

namespace Orvane::Support::Testing
{
// A result as the tests compare it: the SQLSTATE form of Describe, the key for the codes it has
// no SQLSTATE for.
inline std::string DescribeBulkResult(const ConversionResult& result)
{
    const std::string described = Describe(result);
    return described.starts_with("code ") ? described + " " + result.GetMessageKey().GetAsUTF8() : described;
}

class RecordingBulkListener : public IBulkWarningListener
{
public:
    void PostResult(const ConversionResult& result) override
    {
        m_posted[m_row].push_back(DescribeBulkResult(result));
    }
    std::int32_t* GetRowNumber() override { return &m_row; }
    void SetRowNumber(const std::int32_t& row) override { m_row = row; }

    // The results posted while the row number was row, joined by commas; "ok" for none.
    std::string PostedOn(std::int32_t row) const
    {
        const auto found = m_posted.find(row);
        if (found == m_posted.end())
        {
            return "ok";
        }
        std::string text;
        for (const std::string& posted : found->second)
        {
            text += (text.empty() ? "" : ",") + posted;
        }
        return text;
    }
    std::size_t RowsWithResults() const { return m_posted.size(); }

private:
    std::int32_t m_row = 1;
    std::map<std::int32_t, std::vector<std::string>> m_posted;
};

// The reserved-length result and the result of a row whose length holds no value.
inline const std::string kReservedLengthResult = "code 14 InvalidMultiFieldIntervalConversion";
inline const std::string kNoValueResult = "code 4 ConvInvalidData";
} // namespace Orvane::Support::Testing
