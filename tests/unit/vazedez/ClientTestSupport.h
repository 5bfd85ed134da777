// What the client tests share: the typed-data objects the columns and parameters need,
// parameter doubles standing in for the ODBC layer's parameter sets, typed values read back as
// text, a connected protobuf client against a local query server, and the bodies of the requests
// that server received.
#pragma once

#include "TransportTestSupport.h"
#include "VazedezTestSupport.h"
#include "dsi/parameters/IInputParamSetIter.h"
#include "dsi/parameters/IParameterSetStatusSet.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIResults.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNParameterSetExecution.h"

#include <cstdio>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest
{
namespace Support = Orvane::Support;

// Installs the typed-data objects for the test's process (columns and parameters need them).
class TypedDataScope
{
public:
    TypedDataScope()
    {
        if (!Support::TypedDataGlobals::IsInstalled())
        {
            static Support::TypedDataObjectFactory factory;
            Support::TypedDataGlobals::Install(factory);
        }
    }
};

// A typed value of an ODBC SQL type with its own metadata.
struct TypedValue
{
    explicit TypedValue(std::int16_t sqlType, bool isUnsigned = false)
        : metadata(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlType, isUnsigned,
                                                                                                   false)),
          data(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get()))
    {
    }
    template <typename Value> TypedValue& Set(const Value& value)
    {
        std::memcpy(data->GetBuffer(), &value, sizeof value);
        return *this;
    }
    TypedValue& SetBytes(const std::string& bytes)
    {
        data->SetLength(static_cast<std::int32_t>(bytes.size()));
        std::memcpy(data->GetBuffer(), bytes.data(), bytes.size());
        return *this;
    }
    TypedValue& SetDecimal(const char* text)
    {
        static_cast<Support::TDWExactNumericType*>(data->GetBuffer())->SetFromText(text, true);
        return *this;
    }
    TypedValue& SetNull()
    {
        data->SetNull(true);
        return *this;
    }

    std::unique_ptr<Support::SqlTypeMetadata> metadata;
    std::unique_ptr<Support::SqlData> data;
};

// One input parameter of a set; records what a prepare describes.
class TestParameter : public Orvane::DSI::IParameterSource
{
public:
    TestParameter(std::uint16_t number, std::shared_ptr<TypedValue> value) : m_number(number), m_value(std::move(value))
    {
    }
    std::uint16_t GetParameterNumber() override { return m_number; }
    std::int16_t GetSqlType() override { return m_value ? m_value->metadata->GetConciseType() : SQL_VARCHAR; }
    Support::SqlData* GetInputSqlData() override { return m_value ? m_value->data.get() : nullptr; }
    bool IsInputDefaultValue() override { return false; }
    const void* GetInputData(std::uint32_t& length) override
    {
        length = 0;
        return nullptr;
    }
    void SetSQLType(std::int16_t type) override { described["type"] = type; }
    void SetParameterType(std::int16_t type) override { described["parameterType"] = type; }
    void SetUnsigned(bool isUnsigned) override { described["unsigned"] = isUnsigned; }
    void SetUnnamed(std::int16_t unnamed) override { described["unnamed"] = unnamed; }
    void SetLength(std::uint64_t length) override { described["length"] = static_cast<std::int64_t>(length); }
    void SetPrecision(std::int16_t precision) override { described["precision"] = precision; }
    void SetScale(std::int16_t scale) override { described["scale"] = scale; }
    void SetTypeName(const Support::orvane_wstring& name) override { typeName = name; }

    std::map<std::string, std::int64_t> described;
    Support::orvane_wstring typeName{"(never set)"};

private:
    std::uint16_t m_number;
    std::shared_ptr<TypedValue> m_value;
};

class TestParameterSet : public Orvane::DSI::IInputParameterSet, public Orvane::DSI::IParameterSources
{
public:
    explicit TestParameterSet(std::vector<std::shared_ptr<TypedValue>> values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            m_parameters.push_back(std::make_unique<TestParameter>(static_cast<std::uint16_t>(i + 1), values[i]));
        }
    }
    std::uint16_t GetParameterCount() override { return static_cast<std::uint16_t>(m_parameters.size()); }
    Orvane::DSI::IParameterSource& GetParameter(std::uint16_t index) override
    {
        // Sets count from 0, descriptions from 1; this double serves both by the caller's use.
        return *m_parameters.at(index);
    }
    TestParameter& At(std::size_t position) { return *m_parameters.at(position); }

private:
    std::vector<std::unique_ptr<TestParameter>> m_parameters;
};

// The parameter descriptions of a prepare, numbered from 1.
class TestParameterDescriptions : public Orvane::DSI::IParameterSources
{
public:
    explicit TestParameterDescriptions(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            m_parameters.push_back(std::make_unique<TestParameter>(static_cast<std::uint16_t>(i + 1), nullptr));
        }
    }
    std::uint16_t GetParameterCount() override { return static_cast<std::uint16_t>(m_parameters.size()); }
    Orvane::DSI::IParameterSource& GetParameter(std::uint16_t number) override { return *m_parameters.at(number - 1); }
    TestParameter& At(std::size_t number) { return *m_parameters.at(number - 1); }

private:
    std::vector<std::unique_ptr<TestParameter>> m_parameters;
};

class TestParamSetIter : public Orvane::DSI::IInputParamSetIter
{
public:
    void Add(std::vector<std::shared_ptr<TypedValue>> values)
    {
        m_sets.push_back(std::make_unique<TestParameterSet>(std::move(values)));
    }
    std::uint64_t GetParameterSetCount() override { return m_sets.size(); }
    bool MoveToNextSet() override { return ++m_current < static_cast<std::int64_t>(m_sets.size()); }
    Orvane::DSI::IInputParameterSet& GetCurrentSet() override { return *m_sets.at(static_cast<std::size_t>(m_current)); }
    std::uint64_t GetCurrentSetNumber() override { return static_cast<std::uint64_t>(m_current); }

private:
    std::vector<std::unique_ptr<TestParameterSet>> m_sets;
    std::int64_t m_current = -1;
};

class TestStatuses : public Orvane::DSI::IParameterSetStatusSet
{
public:
    void SetStatus(std::uint64_t set, std::int32_t status) override { statuses[set] = status; }
    std::map<std::uint64_t, std::int32_t> statuses;
};

template <typename Fixed>
std::shared_ptr<TypedValue> FixedValue(std::int16_t sqlType, const Fixed& value, bool isUnsigned = false)
{
    auto typed = std::make_shared<TypedValue>(sqlType, isUnsigned);
    typed->Set(value);
    return typed;
}

// Character or binary bytes as the value holds them (narrow text is UTF-8, wide text UTF-16).
inline std::shared_ptr<TypedValue> BytesValue(std::int16_t sqlType, const std::string& bytes)
{
    auto typed = std::make_shared<TypedValue>(sqlType);
    typed->SetBytes(bytes);
    return typed;
}

inline std::shared_ptr<TypedValue> DecimalValue(const char* text)
{
    auto typed = std::make_shared<TypedValue>(SQL_DECIMAL);
    typed->SetDecimal(text);
    return typed;
}

inline std::shared_ptr<TypedValue> NullValue(std::int16_t sqlType)
{
    auto typed = std::make_shared<TypedValue>(sqlType);
    typed->SetNull();
    return typed;
}

inline Support::TDWDate Date(std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    Support::TDWDate date;
    date.Year = year;
    date.Month = month;
    date.Day = day;
    return date;
}

inline Support::TDWTimestamp Timestamp(std::int16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                       std::uint16_t minute, std::uint16_t second, std::uint32_t fraction)
{
    Support::TDWTimestamp stamp;
    stamp.Year = year;
    stamp.Month = month;
    stamp.Day = day;
    stamp.Hour = hour;
    stamp.Minute = minute;
    stamp.Second = second;
    stamp.Fraction = fraction;
    return stamp;
}

// A table of a column of every type the clients send, its insert and rows of values for it.
inline constexpr const char* kAllTypesTable =
    "CREATE TABLE T (I INTEGER, BI BIGINT, SI SMALLINT, TI TINYINT, D DECIMAL(12,2), F DOUBLE, V VARCHAR(20), "
    "C CHAR(5), DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, BIN VARBINARY, UI UNSIGNED_INT)";
inline constexpr const char* kAllTypesInsert = "UPSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

inline std::vector<std::shared_ptr<TypedValue>> AllTypesRow(std::int32_t key, const std::string& text)
{
    return {FixedValue(SQL_INTEGER, key),
            FixedValue(SQL_BIGINT, std::int64_t{9007199254740993}),
            FixedValue(SQL_SMALLINT, std::int16_t{-32768}),
            FixedValue(SQL_TINYINT, std::int8_t{127}),
            DecimalValue("12.50"),
            FixedValue(SQL_DOUBLE, 0.1),
            BytesValue(SQL_VARCHAR, text),
            BytesValue(SQL_CHAR, "ab"),
            FixedValue(SQL_TYPE_DATE, Date(2024, 2, 29)),
            FixedValue(SQL_TYPE_TIME, Support::TDWTime(13, 45, 30, 0)),
            FixedValue(SQL_TYPE_TIMESTAMP, Timestamp(1969, 12, 31, 23, 59, 59, 123456789)),
            FixedValue(SQL_BIT, std::uint8_t{1}),
            BytesValue(SQL_VARBINARY, std::string("\x00\xFF\x0A", 3)),
            FixedValue(SQL_INTEGER, std::uint32_t{4294967295u}, true)};
}

inline std::vector<std::shared_ptr<TypedValue>> AllNullsRow()
{
    std::vector<std::shared_ptr<TypedValue>> row;
    for (const std::int16_t type : {SQL_INTEGER, SQL_BIGINT, SQL_SMALLINT, SQL_TINYINT, SQL_DECIMAL, SQL_DOUBLE,
                                    SQL_VARCHAR, SQL_CHAR, SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_BIT,
                                    SQL_VARBINARY, SQL_INTEGER})
    {
        row.push_back(NullValue(type));
    }
    return row;
}

// A value as text: numbers in decimal, dates and times in ISO form, binary in hexadecimal,
// characters as their bytes, "NULL" for null.
// The two rows InsertAllTypesRows stored, read back through `query`.
inline void ExpectAllTypesRowsStored(const std::function<std::vector<std::string>(const std::string&)>& query)
{
    EXPECT_EQ(query("SELECT * FROM T WHERE I = 1"),
              (std::vector<std::string>{"1|9007199254740993|-32768|127|12.50|0.10000000000000001|Gr\xC3\xBC\xC3\x9F"
                                        "e|ab   |2024-02-29|13:45:30.000000000|1969-12-31 23:59:59.123000000|1|00FF0A|"
                                        "4294967295"}));
    EXPECT_EQ(query("SELECT * FROM T WHERE I IS NULL"),
              (std::vector<std::string>{"NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
}

// Cancels the context from another thread 300 ms into an execute the server is slow to answer:
// the execute ends with HY008 "QNRequestCanceled" well before the answer would come.
template <typename Client>
void ExpectACancelEndsTheExecute(Client& client, Orvane::Vazedez::QNAvaticaExecutionContext& context)
{
    const auto start = std::chrono::steady_clock::now();
    std::thread canceler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        context.SetCanceled(true);
    });
    const Failure failure = FailureOf([&] { client.Execute(context, nullptr); });
    canceler.join();
    EXPECT_EQ(failure.key, "QNRequestCanceled");
    EXPECT_EQ(failure.sqlState, "HY008");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

inline std::string ValueText(Support::SqlData& value)
{
    using namespace Support;
    if (value.IsNull())
    {
        return "NULL";
    }
    const void* buffer = value.GetBuffer();
    const auto read = [buffer](auto sample) {
        decltype(sample) v;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    };
    char text[64];
    switch (value.GetMetadata()->GetTDWType())
    {
    case TDW_SQL_STINYINT:
        return std::to_string(read(std::int8_t{}));
    case TDW_SQL_UTINYINT:
        return std::to_string(read(std::uint8_t{}));
    case TDW_SQL_SSMALLINT:
        return std::to_string(read(std::int16_t{}));
    case TDW_SQL_USMALLINT:
        return std::to_string(read(std::uint16_t{}));
    case TDW_SQL_SINTEGER:
        return std::to_string(read(std::int32_t{}));
    case TDW_SQL_UINTEGER:
        return std::to_string(read(std::uint32_t{}));
    case TDW_SQL_SBIGINT:
        return std::to_string(read(std::int64_t{}));
    case TDW_SQL_UBIGINT:
        return std::to_string(read(std::uint64_t{}));
    case TDW_SQL_BIT:
        return std::to_string(read(std::uint8_t{}));
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        std::snprintf(text, sizeof text, "%.17g", read(double{}));
        return text;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return static_cast<const TDWExactNumericType*>(buffer)->ToString(true);
    case TDW_SQL_TYPE_DATE: {
        const auto& d = *static_cast<const TDWDate*>(buffer);
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", d.Year, d.Month, d.Day);
        return text;
    }
    case TDW_SQL_TYPE_TIME: {
        const auto& t = *static_cast<const TDWTime*>(buffer);
        std::snprintf(text, sizeof text, "%02u:%02u:%02u.%09u", t.Hour, t.Minute, t.Second, t.Fraction);
        return text;
    }
    case TDW_SQL_TYPE_TIMESTAMP: {
        const auto& t = *static_cast<const TDWTimestamp*>(buffer);
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09u", t.Year, t.Month, t.Day, t.Hour,
                      t.Minute, t.Second, t.Fraction);
        return text;
    }
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY: {
        std::string hex;
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        for (std::int32_t i = 0; i < value.GetLength(); ++i)
        {
            std::snprintf(text, sizeof text, "%02X", bytes[i]);
            hex += text;
        }
        return hex;
    }
    default:
        return std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(value.GetLength()));
    }
}

// The context of a prepared statement (id 7) whose columns have these type names and display
// sizes, named C1, C2, ...
inline std::unique_ptr<Orvane::Vazedez::QNAvaticaProtobufExecutionContext>
PreparedContext(const Orvane::Vazedez::QNConnectionSettings& settings, Support::ILogger& logger,
                Orvane::Vazedez::IQNAvaticaClient& client,
                const std::vector<std::pair<std::string, std::uint32_t>>& columns)
{
    auto handle = std::make_unique<Orvane::Vazedez::Protobuf::StatementHandle>();
    handle->set_id(7);
    for (const auto& [typeName, displaySize] : columns)
    {
        Orvane::Vazedez::Protobuf::ColumnMetaData* column = handle->mutable_signature()->add_columns();
        column->set_column_name("C" + std::to_string(handle->signature().columns_size()));
        column->mutable_type()->set_name(typeName);
        column->set_display_size(displaySize);
    }
    auto context = std::make_unique<Orvane::Vazedez::QNAvaticaProtobufExecutionContext>(settings, logger, client);
    context->InitializeFromStatementHandle(std::move(handle));
    return context;
}

// Every row of a result, each value as text, columns joined by "|".
inline std::vector<std::string> ReadRows(Orvane::DSI::IResult& result)
{
    Orvane::DSI::IColumns& columns = *result.GetSelectColumns();
    std::vector<std::unique_ptr<Support::SqlData>> targets;
    for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
    {
        targets.push_back(
            Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(columns.GetColumn(i)->GetTypeMetadata()));
    }
    std::vector<std::string> rows;
    while (result.Move(Orvane::DSI::kMoveNext, 0))
    {
        std::string row;
        for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
        {
            result.RetrieveData(i, *targets[i], 0, Orvane::DSI::kRetrieveAll);
            row += (i == 0 ? "" : "|") + ValueText(*targets[i]);
        }
        rows.push_back(row);
    }
    return rows;
}

// Prepares the statement into a new context of the client.
template <typename Client>
std::unique_ptr<Orvane::Vazedez::QNAvaticaExecutionContext> PreparedOn(Client& client, const std::string& sql)
{
    std::unique_ptr<Orvane::Vazedez::QNAvaticaExecutionContext> context = client.CreateExecutionContext();
    client.Prepare(sql, *context);
    return context;
}

// Prepares kAllTypesInsert on the client and executes AllTypesRow(1, "Gr\u00FC\u00DFe") and
// AllNullsRow() through it as two parameter sets.
template <typename Client>
void InsertAllTypesRows(Client& client, TestStatuses& statuses, Orvane::DSI::DSIResults& results)
{
    std::unique_ptr<Orvane::Vazedez::QNAvaticaExecutionContext> insert = PreparedOn(client, kAllTypesInsert);
    ASSERT_EQ(insert->GetNumParams(), 14);
    TestParamSetIter sets;
    sets.Add(AllTypesRow(1, "Gr\xC3\xBC\xC3\x9F" "e"));
    sets.Add(AllNullsRow());
    Orvane::Vazedez::ExecuteParameterSets(client, *insert, &sets, &statuses, results);
}

// A failed prepare raises the server's error with its message; its SQLSTATE only when the server
// sends a real one (the server's "00000" is none: HY000 then).
template <typename Client>
void ExpectServerErrorsKeepTheirMessageAndARealSqlStateOnly(const QueryServerProcess& server, Client& client)
{
    const Failure plain = FailureOf([&] { PreparedOn(client, "SELECT * FROM NOSUCH"); });
    EXPECT_EQ(plain.key, "QNServerError");
    EXPECT_EQ(plain.sqlState, "HY000");
    EXPECT_EQ(plain.nativeCode, -1);
    ASSERT_EQ(plain.parameters.size(), 1u);
    EXPECT_NE(plain.parameters[0].find("no such table"), std::string::npos);

    Control(server, R"({"action":"switch","name":"pass-sql-states","on":true})");
    const Failure passed = FailureOf([&] { PreparedOn(client, "SELECT * FROM NOSUCH"); });
    EXPECT_EQ(passed.key, "QNServerError");
    EXPECT_EQ(passed.sqlState, "42000");
    EXPECT_LT(passed.nativeCode, 0);
}

// The rows of the statement, prepared and executed on the client.
template <typename Client>
std::vector<std::string> QueryOn(Client& client, const std::string& sql)
{
    std::unique_ptr<Orvane::Vazedez::QNAvaticaExecutionContext> context = PreparedOn(client, sql);
    std::unique_ptr<Orvane::DSI::IResult> result = client.Execute(*context, nullptr);
    return ReadRows(*result);
}

// The protobuf requests the server received, in order: the request kind and its fields as the
// server read them (a JSON object; fields at their defaults are absent).
struct ReceivedRequest
{
    std::string kind;
    std::shared_ptr<rapidjson::Document> body;

    std::int64_t Number(const char* field) const
    {
        return body->HasMember(field) && (*body)[field].IsInt64() ? (*body)[field].GetInt64() : 0;
    }
    bool Has(const char* field) const { return body->HasMember(field); }
};

inline std::vector<ReceivedRequest> ReceivedRequests(const QueryServerProcess& server, const std::string& kind = {})
{
    const rapidjson::Document answer = Control(server, "{\"action\":\"journal\"}");
    std::vector<ReceivedRequest> requests;
    for (const auto& item : answer["journal"].GetArray())
    {
        if (!item["request"].IsString() || (!kind.empty() && kind != item["request"].GetString()))
        {
            continue;
        }
        ReceivedRequest request{item["request"].GetString(), std::make_shared<rapidjson::Document>()};
        request.body->CopyFrom(item["body"], request.body->GetAllocator());
        requests.push_back(std::move(request));
    }
    return requests;
}

inline std::vector<std::string> ReceivedKinds(const QueryServerProcess& server)
{
    std::vector<std::string> kinds;
    for (const ReceivedRequest& request : ReceivedRequests(server))
    {
        kinds.push_back(request.kind);
    }
    return kinds;
}

inline void ClearJournal(const QueryServerProcess& server)
{
    Control(server, "{\"action\":\"clear-journal\"}");
}

// A close ends the connection with closeConnection; closed, a client sends nothing more.
template <typename Client>
void ExpectCloseEndsTheConnectionOnce(const QueryServerProcess& server, Client& client)
{
    client.CloseConnection();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(ReceivedKinds(server).back(), "closeConnection");
    ClearJournal(server);
    client.CloseConnection();
    EXPECT_TRUE(ReceivedKinds(server).empty());
}

// A local query server with the given options and a connected protobuf client over it.
class ProtobufClientFixture : public testing::Test
{
protected:
    explicit ProtobufClientFixture(std::vector<std::string> serverOptions = {})
        : m_server(std::move(serverOptions)), m_settings(SettingsFor(m_server))
    {
    }

    Orvane::Vazedez::QNAvaticaProtobufClient& Connect()
    {
        m_client = std::make_unique<Orvane::Vazedez::QNAvaticaProtobufClient>(m_settings, m_logger);
        m_client->Connect();
        return *m_client;
    }

    void Sql(const std::string& sql)
    {
        const std::string command = "{\"action\":\"sql\",\"sql\":\"" + sql + "\"}";
        Control(m_server, command);
    }

    TypedDataScope m_typedData;
    QueryServerProcess m_server;
    Orvane::Vazedez::QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    std::unique_ptr<Orvane::Vazedez::QNAvaticaProtobufClient> m_client;
};
} // namespace OrvaneTest
