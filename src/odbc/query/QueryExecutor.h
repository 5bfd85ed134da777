// Where the parameters of a prepared statement meet the data engine: the type check of every
// parameter, the data-at-execution sequence (the next parameter that needs data, SQLPutData
// pieces converted and pushed, character pieces streamed into the parameter's encoding), and the
// execution of every parameter set.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class IStreamConverter;
}

namespace Orvane::DSI
{
class IQueryExecutor;
}

namespace Orvane::ODBC
{
class AppDescriptor;
class DiagManager;
class ImplParamDescriptor;

// What the executor needs of its statement.
class IExecutionContext
{
public:
    virtual ~IExecutionContext() = default;
    virtual AppDescriptor& GetCurrentAPD() = 0;
    virtual ImplParamDescriptor& GetIPD() = 0;
    virtual DiagManager& GetDiagManager() = 0;
    // SQL_ATTR_ODBC_VERSION of the environment.
    virtual std::int32_t GetOdbcVersion() = 0;
    // Whether the statement is a searched change (IsSearchedChange of its text).
    virtual bool IsSearchedChange() = 0;
    // The largest precision of an exact numeric parameter; 0: no limit.
    virtual std::uint64_t GetLargestExactPrecision() = 0;
};

class QueryExecutor
{
public:
    // bufferSize: the conversion buffer of streamed character pieces; 0 or less takes the default of
    // the driver property that sets it.
    QueryExecutor(DSI::IQueryExecutor& executor, IExecutionContext& context, std::int32_t bufferSize = 0);
    ~QueryExecutor();

    // Before every execution attempt: no parameter current, nothing pushed.
    void Reset();
    // 07002 when a parameter has no APD or IPD record; HY104 when an exact numeric parameter's
    // precision or scale is one the data source cannot take, however the IPD record was set.
    void ValidateParamDescriptors();
    // Makes the next data-at-execution input parameter current; false when there is none. The
    // parameter before it is finished first (its streamed data flushed).
    bool FindNextNeedDataParam();
    // The current parameter's SQL_DESC_DATA_PTR, for SQLParamData.
    SQLPOINTER GetNeedDataPtr();
    // One SQLPutData piece of the current parameter.
    void PutData(SQLPOINTER data, SQLLEN lengthOrIndicator);
    // Executes every parameter set; SQL_SUCCESS, or SQL_NO_DATA for a searched change that gave
    // no result or touched no row (for an ODBC 3 application).
    SQLRETURN Execute();
    // From any thread: only asks the data engine to stop.
    void Cancel();
    // On the statement's own thread: drops the data-at-execution sequence.
    void AbandonDataAtExecution();

    bool IsNeedData() const { return m_needData; }
    SQLUSMALLINT GetCurrentParameter() const { return m_parameter; }

private:
    void CheckForIllegalConversion(std::uint16_t count);
    void BeginParameter(SQLULEN row, SQLULEN set, SQLUSMALLINT parameter);
    void PutConverted(SQLPOINTER data, SQLLEN lengthOrIndicator);
    void PutStreamed(SQLPOINTER data, SQLLEN length);
    void FlushStream();
    void ResetOutput();
    void Charge(std::int64_t bytes);
    void PushBytes(std::int32_t bytes);
    [[noreturn]] void ThrowAtParameter(std::int32_t diagState, const char* key, std::int64_t row) const;

    DSI::IQueryExecutor& m_executor;
    IExecutionContext& m_context;
    std::set<std::pair<std::uint64_t, std::uint16_t>> m_pushed; // (set from 0, parameter)
    bool m_needData = false;
    bool m_nullPushed = false;
    bool m_piecesAllowed = false;
    bool m_dataPushed = false;
    bool m_outputTaken = false;
    bool m_charged = false; // the SQL type is character or binary
    SQLULEN m_row = 0;
    SQLULEN m_set = 0; // 1-based among the processed sets
    SQLUSMALLINT m_parameter = 0;
    std::int32_t m_bufferSize;
    std::unique_ptr<Support::IStreamConverter> m_stream;
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_budget = 0;
};
} // namespace Orvane::ODBC
