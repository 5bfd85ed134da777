// The source of one character or binary value handed out in parts: a column of the current row,
// or the value of an output parameter.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IResult;
}

namespace Orvane::ODBC
{
class DataAdaptor
{
public:
    virtual ~DataAdaptor() = default;
    // The value from the byte offset on, at most maxLength bytes (DSI::kRetrieveAll: the rest).
    virtual Support::SqlData& GetData(std::int64_t offset, std::int64_t maxLength) = 0;
    virtual void ResetSqlData(Support::SqlData& data) = 0;

    const Support::SqlTypeMetadata& GetMetadata() const { return *m_metadata; }
    // Whether the last GetData left part of the value behind.
    bool HasMoreData() const { return m_moreData; }
    void SetMoreData(bool moreData) { m_moreData = moreData; }

protected:
    explicit DataAdaptor(const Support::SqlTypeMetadata& metadata) : m_metadata(&metadata) {}

    const Support::SqlTypeMetadata* m_metadata;
    bool m_moreData = true;
};

// One column of a result: each read asks the result for the current row's value.
class ResultSetAdaptor : public DataAdaptor
{
public:
    // columnNumber is 1-based.
    ResultSetAdaptor(DSI::IResult& result, const Support::SqlTypeMetadata& metadata, std::uint16_t columnNumber);
    ~ResultSetAdaptor() override;

    Support::SqlData& GetData(std::int64_t offset, std::int64_t maxLength) override;
    // A result column always reads into its own value.
    void ResetSqlData(Support::SqlData& data) override;

private:
    DSI::IResult& m_result;
    std::unique_ptr<Support::SqlData> m_data;
    std::uint16_t m_columnNumber;
    std::uint16_t m_columnIndex;
};

// The value of an output parameter, written by the data engine: character and binary values
// from any offset, other values once.
class OutputParamAdaptor : public DataAdaptor
{
public:
    OutputParamAdaptor(Support::SqlData& data, std::uint16_t paramNumber);
    ~OutputParamAdaptor() override;

    Support::SqlData& GetData(std::int64_t offset, std::int64_t maxLength) override;
    void ResetSqlData(Support::SqlData& data) override;

private:
    Support::SqlData* m_data;
    std::unique_ptr<Support::SqlData> m_slice;
    std::uint16_t m_paramNumber;
};
} // namespace Orvane::ODBC
