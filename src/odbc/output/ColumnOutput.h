// One result column or output parameter on its way into application buffers: the source of the
// value, the strategy for the target's C type, and the row and column that diagnostics name.
#pragma once

#include "odbc/output/OutputSettings.h"

#include "support/OdbcTypes.h"
#include "support/exceptions/ErrorException.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class IDiagnosticSink;
class SqlCData;
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IResult;
}

namespace Orvane::ODBC
{
class DataAdaptor;
class OutputStrategy;

class ColumnOutput
{
public:
    // A result column (1-based); totalLength: report the whole length of a cut value (bound
    // columns), else SQL_NO_TOTAL (SQLGetData).
    ColumnOutput(DSI::IResult& result, const Support::SqlTypeMetadata& metadata, std::uint16_t columnNumber,
                 Support::IDiagnosticSink& diagnostics, bool totalLength,
                 const OutputSettings& settings = {});
    // An output parameter's value.
    ColumnOutput(Support::SqlData& parameter, std::uint16_t paramNumber,
                 Support::IDiagnosticSink& diagnostics, const OutputSettings& settings = {});
    ~ColumnOutput();

    // The next parts go into this target; a new strategy when its C type changed.
    void Bind(Support::SqlCData& target);
    // Back to the start of the value (a new row, the first SQLGetData of a column).
    void Restart();
    // The next part of the value; true when it was cut, which posts 01004 for this row and column
    // unless the caller collects the cuts itself.
    bool ConvertPart(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t row, bool postTruncation = true);
    // Whether part of the value is still to be delivered.
    bool HasMoreData() const;
    bool HasSameCType(std::int16_t cType) const;
    [[noreturn]] void ThrowNullIndPtrNotSupplied() const;

    DataAdaptor& GetAdaptor() { return *m_adaptor; }
    std::uint16_t GetColumnNumber() const { return m_columnNumber; }

private:
    std::int16_t ResolveCType(std::int16_t cType) const;
    std::unique_ptr<OutputStrategy> ChooseStrategy(std::int16_t cType);

    std::unique_ptr<DataAdaptor> m_adaptor;
    Support::IDiagnosticSink& m_diagnostics;
    std::int64_t m_row = 0;
    std::uint16_t m_columnNumber;
    std::unique_ptr<OutputStrategy> m_strategy;
    bool m_totalLength;
    OutputSettings m_settings;
};

// A NULL without an indicator (22002) or a data warning, naming its row and column.
class DataWarningOrError : public Support::ErrorException
{
public:
    DataWarningOrError(bool isError, Support::DiagState state, const Support::orvane_wstring& messageKey,
                       std::int64_t row, std::int32_t column);
    bool IsError() const { return m_isError; }

private:
    bool m_isError;
};
} // namespace Orvane::ODBC
