// One bound column of a bulk fetch: its bulk converter, where this fetch's rows go in the
// application's buffers, and what each row's conversion reported (truncations, warnings, errors).
// The converter's 32-bit lengths are widened into the application's SQLLEN lengths and indicators.
#pragma once

#include "dsi/results/IResult.h"

#include "support/OdbcTypes.h"
#include "support/conversion/bulk/IBulkWarningListener.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Orvane::Support
{
class ErrorException;
class ISqlToCBulkConverter;
class ISqlToCBulkConverterFactory;
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
class DiagManager;

// Row 0 of a rowset in the application's buffers and the steps to the next rows.
struct BulkTarget
{
    char* data = nullptr; // null: only lengths and indicators are written
    std::int32_t elementLength = 0;
    std::int32_t dataStride = 0;
    SQLLEN* indicator = nullptr;
    SQLLEN* octetLength = nullptr;
    std::ptrdiff_t indicatorStride = sizeof(SQLLEN);
    std::uint64_t rows = 0; // room of the rowset
};

class SqlToCBulkConverterWrapper
{
public:
    // No converter for the pair throws InvalidTypeConversionException naming both types.
    // batchesCuts: the row path reports a cut value of this column as a batched truncation record
    // (character and binary output); otherwise a cut is the conversion's own warning, as the row
    // path's converter reports it.
    SqlToCBulkConverterWrapper(std::uint16_t columnIndex, const Support::SqlTypeMetadata& source,
                               const Support::SqlCTypeMetadata& target,
                               Support::ISqlToCBulkConverterFactory& factory, DiagManager& diagnostics,
                               bool batchesCuts);
    ~SqlToCBulkConverterWrapper();

    std::uint16_t GetColumnIndex() const { return m_listener.column - 1u; }
    // A new rowset into these buffers: rows count from 1 again and nothing is recorded.
    void Point(const BulkTarget& target);
    // Whether the converter reads blocks of the layout.
    bool ReadsLayout(std::int32_t layout) const;
    // Converts the next block of rows after those already converted in this rowset.
    void Convert(const Support::SqlToCBulkSource& block);
    // The next row could not be read: it is in error with this record, nothing written for it.
    void Fail(Support::ErrorException& error);

    // Rows (1-based in the rowset) by what their conversion reported.
    const std::set<std::int32_t>& GetTruncatedRows() const { return m_listener.truncated; }
    const std::set<std::int32_t>& GetWarningRows() const { return m_listener.warnings; }
    const std::set<std::int32_t>& GetErrorRows() const { return m_listener.errors; }

private:
    struct Listener final : Support::IBulkWarningListener
    {
        void PostResult(const Support::ConversionResult& result) override;
        std::int32_t* GetRowNumber() override { return &row; }
        void SetRowNumber(const std::int32_t& value) override { row = value; }

        DiagManager* diagnostics = nullptr;
        bool batchesCuts = true;
        std::uint16_t column = 0; // 1-based
        std::int32_t row = 1;
        std::set<std::int32_t> truncated;
        std::set<std::int32_t> warnings;
        std::set<std::int32_t> errors;
    };

    void WriteLengths(std::uint64_t rowIndex, std::int32_t length, std::int32_t rowNumber);

    std::unique_ptr<Support::ISqlToCBulkConverter> m_converter;
    Listener m_listener;
    BulkTarget m_target;
    std::uint64_t m_rowsDone = 0;
    std::vector<std::int32_t> m_lengths;
};

// The bound columns handed to the result's bulk fetch.
class BulkFetchColumns final : public DSI::IBulkFetchColumns
{
public:
    explicit BulkFetchColumns(std::vector<std::unique_ptr<SqlToCBulkConverterWrapper>>& wrappers)
        : m_wrappers(wrappers)
    {
    }

    std::uint16_t GetBoundColumnCount() const override { return static_cast<std::uint16_t>(m_wrappers.size()); }
    std::uint16_t GetColumnNumber(std::uint16_t i) const override;
    void Convert(std::uint16_t i, const Support::SqlToCBulkSource& block) override;
    void Fail(std::uint16_t i, Support::ErrorException& error) override;
    bool ReadsLayout(std::uint16_t i, std::int32_t layout) const override;

private:
    std::vector<std::unique_ptr<SqlToCBulkConverterWrapper>>& m_wrappers;
};
} // namespace Orvane::ODBC
