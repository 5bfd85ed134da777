// The parameter sources through which a data engine sees one parameter: its description read
// from (or, while a prepared query is described, written into) the parameter's IPD record, and
// for the execute-time and put-data sources its value. An operation that does not fit a
// source's phase throws, so a data engine that calls it gets a diagnostic, not wrong data.
#pragma once

#include "dsi/parameters/IParameterSource.h"
#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
class ImplParamDescriptorRecord;

class ImplParamSource : public DSI::IParameterSource
{
public:
    // metadataChanged: the record's changed flag as the maker took it.
    ImplParamSource(ImplParamDescriptorRecord& record, bool metadataChanged);

    // The description, from the IPD record.
    std::uint32_t GetIntervalPrecision();
    std::uint32_t GetLength();
    Support::orvane_wstring GetName();
    std::int32_t GetNumPrecRadix();
    // 1, 2 or 4; another value throws "InvalidParameterType".
    std::int16_t GetParameterType();
    std::int16_t GetPrecision();
    std::int16_t GetScale();
    Support::EncodingType GetEncoding();
    std::int16_t GetSqlType() override;
    // 0, 1 or 2; another value throws "DescFieldNotRecg".
    std::int16_t IsNullable();
    bool IsUnsigned();
    std::uint16_t GetParameterNumber() override;
    bool IsCaseSensitive();
    bool IsUnnamed();
    Support::SqlTypeMetadata& GetTypeMetadata();
    // Wide characters count two bytes a character here, whatever the encoding.
    std::int64_t GetOctetLength();
    bool HasMetadataChanged() const noexcept { return m_metadataChanged; }

    // The setters beyond the data store's interface.
    virtual void SetCaseSensitive(bool caseSensitive) = 0;
    virtual void SetIntervalPrecision(std::uint32_t precision) = 0;
    virtual void SetName(const Support::orvane_wstring& name) = 0;
    virtual void SetEncoding(Support::EncodingType encoding) = 0;
    virtual void SetNullable(std::int16_t nullable) = 0;

    // The value side.
    virtual Support::SqlData* GetSqlDataForOutput() = 0;
    virtual bool IsPushedValue() = 0;
    virtual bool IsNull() = 0;

protected:
    ImplParamDescriptorRecord& GetRecord() noexcept { return m_record; }

private:
    ImplParamDescriptorRecord& m_record;
    bool m_metadataChanged;
};

// The source a data engine describes a prepared query's parameter through; it has no value.
class AutoPopulateParamSource final : public ImplParamSource
{
public:
    using ImplParamSource::ImplParamSource;

    void SetSQLType(std::int16_t sqlType) override;
    // 1 input, 2 input/output, 4 and 5 (a return value) output; another value throws.
    void SetParameterType(std::int16_t parameterType) override;
    void SetUnsigned(bool isUnsigned) override;
    void SetUnnamed(std::int16_t unnamed) override;
    // Also the octet length of character and binary types, in the bytes of the encoding the
    // value crosses the application boundary in.
    void SetLength(std::uint64_t length) override;
    void SetPrecision(std::int16_t precision) override;
    void SetScale(std::int16_t scale) override;
    void SetTypeName(const Support::orvane_wstring& typeName) override;
    void SetCaseSensitive(bool caseSensitive) override;
    void SetIntervalPrecision(std::uint32_t precision) override;
    void SetName(const Support::orvane_wstring& name) override;
    void SetEncoding(Support::EncodingType encoding) override;
    // 0 and 1 as given, anything else SQL_NULLABLE_UNKNOWN.
    void SetNullable(std::int16_t nullable) override;

    Support::SqlData* GetInputSqlData() override;
    bool IsInputDefaultValue() override;
    const void* GetInputData(std::uint32_t& length) override;
    Support::SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() override;
    bool IsNull() override;
};

// A source with a value of the record's type; its description is fixed.
class DataParamSource : public ImplParamSource
{
public:
    DataParamSource(ImplParamDescriptorRecord& record, bool metadataChanged);
    ~DataParamSource() override;

    void SetSQLType(std::int16_t sqlType) override;
    void SetParameterType(std::int16_t parameterType) override;
    void SetUnsigned(bool isUnsigned) override;
    void SetUnnamed(std::int16_t unnamed) override;
    void SetLength(std::uint64_t length) override;
    void SetPrecision(std::int16_t precision) override;
    void SetScale(std::int16_t scale) override;
    void SetTypeName(const Support::orvane_wstring& typeName) override;
    void SetCaseSensitive(bool caseSensitive) override;
    void SetIntervalPrecision(std::uint32_t precision) override;
    void SetName(const Support::orvane_wstring& name) override;
    void SetEncoding(Support::EncodingType encoding) override;
    void SetNullable(std::int16_t nullable) override;

    bool IsNull() override;
    bool IsInputDefaultValue() override;
    // The bytes of the value GetInputSqlData gives (after its checks); a null value: none, length 0.
    const void* GetInputData(std::uint32_t& length) override;
    void SetDefaultValue(bool isDefault) noexcept { m_defaultValue = isDefault; }
    Support::SqlData& GetValue() noexcept { return *m_value; }

private:
    std::unique_ptr<Support::SqlData> m_value;
    bool m_defaultValue = false;
};

// A value passed at execution: a converted input value, or an output buffer the engine fills.
class ExecuteParamSource final : public DataParamSource
{
public:
    ExecuteParamSource(ImplParamDescriptorRecord& record, bool metadataChanged, bool isInput);

    Support::SqlData* GetInputSqlData() override;
    Support::SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() override { return m_pushed; }
    void SetPushed(bool pushed) noexcept { m_pushed = pushed; }
    bool IsOutputWritten() const noexcept { return m_outputWritten; }

private:
    bool m_input;
    bool m_pushed = false;
    bool m_outputWritten = false;
};

// One piece of a value sent with SQLPutData.
class PushParamSource final : public DataParamSource
{
public:
    using DataParamSource::DataParamSource;

    Support::SqlData* GetInputSqlData() override;
    Support::SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() override;
};
} // namespace Orvane::ODBC
