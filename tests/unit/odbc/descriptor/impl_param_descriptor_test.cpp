// The implementation parameter descriptor: its record rules through the handle-level calls, the
// data engine's description of a prepared query's parameters, and the parameter sources.
#include "DescriptorTestSupport.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/parameters/IParameterSource.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/parameters/ParameterSources.h"
#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlData.h"

#include <functional>

namespace
{
using namespace Orvane::ODBC;
using Orvane::Support::ErrorException;
using OrvaneTest::Carried;
using OrvaneTest::FilledBuffer;
using OrvaneTest::FirstMessage;
using OrvaneTest::FirstState;

// A prepared query that describes its parameters with the given function.
using Describe = std::function<void(Orvane::DSI::IParameterSources&)>;

class DescribingExecutor : public Orvane::DSI::IQueryExecutor
{
public:
    explicit DescribingExecutor(Describe describe) : m_describe(std::move(describe)) {}
    void CancelExecute() override {}
    void ClearCancel() override {}
    std::uint16_t GetNumParams() override { return 2; }
    void PopulateParameters(Orvane::DSI::IParameterSources& sources) override
    {
        EXPECT_EQ(sources.GetParameterCount(), 2);
        m_describe(sources);
    }
    void PushParamData(std::uint64_t, Orvane::DSI::IParameterSource&) override {}
    void FinalizePushedParamData() override {}
    void Execute(Orvane::Support::IDiagnosticSink*, Orvane::DSI::IInputParamSetIter*,
                 Orvane::DSI::IOutputParamSetIter*, Orvane::DSI::IParameterSetStatusSet*) override
    {
    }
    Orvane::DSI::IResults* GetResults() override { return nullptr; }

private:
    Describe m_describe;
};

std::string KeyOf(const ErrorException& error)
{
    return error.GetMessageKeyOrText().GetAsUTF8();
}

class ImplParamDescriptorTest : public OrvaneTest::DescriptorTest
{
protected:
    OrvaneTest::FakeDescriptorStatement m_statement;
    ImplParamDescriptor m_ipd{30, m_source, nullptr, &m_statement, nullptr};

    SQLSMALLINT ReadSmall(SQLSMALLINT record, SQLSMALLINT field)
    {
        SQLSMALLINT value = -1;
        EXPECT_EQ(m_ipd.SQLGetDescFieldW(record, field, &value, 0, nullptr), SQL_SUCCESS);
        return value;
    }
    std::u16string ReadText(SQLSMALLINT record, SQLSMALLINT field)
    {
        SQLWCHAR text[64] = {};
        SQLINTEGER bytes = 0;
        EXPECT_EQ(m_ipd.SQLGetDescFieldW(record, field, text, sizeof text, &bytes), SQL_SUCCESS);
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    }
    void ExpectError(SQLRETURN rc, const char* state, const char* message)
    {
        EXPECT_EQ(rc, SQL_ERROR);
        EXPECT_EQ(FirstState(m_ipd.GetDiagManager()), state);
        EXPECT_EQ(FirstMessage(m_ipd.GetDiagManager()), message);
    }
};

TEST_F(ImplParamDescriptorTest, RecordsAndTheirErrors)
{
    const char16_t name[] = u"p2";
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(2, SQL_DESC_NAME, const_cast<char16_t*>(name), 4), SQL_SUCCESS);
    EXPECT_EQ(m_ipd.GetHeader().GetCount(), 2);
    EXPECT_FALSE(m_ipd.HasRecord(1));
    EXPECT_EQ(ReadSmall(1, SQL_DESC_TYPE), 99); // the default record
    SQLSMALLINT type = 0;
    ExpectError(m_ipd.SQLGetDescFieldW(5, SQL_DESC_TYPE, &type, 0, nullptr), "07009", "[Test] InvalidDescIndex");
    ExpectError(m_ipd.SQLGetDescFieldW(0, SQL_DESC_TYPE, &type, 0, nullptr), "07009",
                "[Test] BookmarkColumnNotSupported");
    try
    {
        m_ipd.CheckRecordsSequential(2);
        ADD_FAILURE();
    }
    catch (const ErrorException& error)
    {
        EXPECT_EQ(KeyOf(error), "DescRecNotSeq");
        EXPECT_EQ(error.GetDiagState(), Orvane::Support::DIAG_COUNT_FIELD_INCORRECT);
    }

    const OrvaneTest::FieldErrorCase rows[] = {
        {SQL_DESC_UNNAMED, Carried(SQL_NAMED), "HY092", "[Test] DescUnnamedNotAllowed"},
        {SQL_DESC_NULLABLE, Carried(0), "HY091", "[Test] ReadOnlyDescField"},
        {SQL_DESC_UNSIGNED, Carried(1), "HY091", "[Test] ReadOnlyDescField"},
        {SQL_DESC_MAXIMUM_SCALE, Carried(1), "HY091", "[Test] InvalidDescFieldIdent"},
        {SQL_DESC_DATA_SOURCE_TYPE, Carried(1), "HY091", "[Test] InvalidDescFieldIdent"},
        {SQL_DESC_CONCISE_TYPE, Carried(SQL_C_SLONG), "HY021", "[Test] IllegalDescConciseType"},
        // SQLULEN into the 32-bit metadata length: refused, not cut.
        {SQL_DESC_LENGTH, Carried(std::int64_t{5} << 30), "HY024", "[Test] InvalidAttrVal"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.field);
        ExpectError(m_ipd.SQLSetDescFieldW(1, row.field, row.value, 0), row.state, row.message);
    }

    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_TYPE, Carried(SQL_VARCHAR), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_LENGTH, Carried(40), 0), SQL_SUCCESS);
    FilledBuffer length;
    SQLINTEGER written = 0;
    ASSERT_EQ(m_ipd.SQLGetDescFieldW(1, SQL_DESC_LENGTH, length.data(), 0, &written), SQL_SUCCESS);
    EXPECT_EQ(length.As<SQLULEN>(), 40u);
    EXPECT_EQ(written, 8);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_TYPE, Carried(SQL_INTEGER), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_CONCISE_TYPE), SQL_INTEGER);

    ASSERT_EQ(m_ipd.SQLSetDescFieldW(0, SQL_DESC_COUNT, Carried(0), 0), SQL_SUCCESS);
    EXPECT_FALSE(m_ipd.HasRecord(1));
    EXPECT_FALSE(m_ipd.HasRecord(2));
}

// The IPD reads the value's encoding but never takes it, and takes a data pointer (for the
// consistency check) that it never gives back: each direction sees the other as no field.
TEST_F(ImplParamDescriptorTest, FieldsReadOnlyOrSetOnly)
{
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_TYPE, Carried(SQL_INTEGER), 0), SQL_SUCCESS);
    SQLINTEGER encoding = -1;
    EXPECT_EQ(m_ipd.SQLGetDescFieldW(1, kDescEncodingField, &encoding, 0, nullptr), SQL_SUCCESS);
    ExpectError(m_ipd.SQLSetDescFieldW(1, kDescEncodingField, Carried(1), 0), "HY091",
                "[Test] InvalidDescFieldIdent");

    SQLINTEGER data = 0;
    EXPECT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_DATA_PTR, &data, 0), SQL_SUCCESS);
    SQLPOINTER read = nullptr;
    ExpectError(m_ipd.SQLGetDescFieldW(1, SQL_DESC_DATA_PTR, &read, 0, nullptr), "HY091",
                "[Test] InvalidDescFieldIdent");
}

TEST_F(ImplParamDescriptorTest, ConciseTypeFollowsTheOdbcVersion)
{
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_TYPE_TIMESTAMP), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_CONCISE_TYPE), SQL_TYPE_TIMESTAMP);
    m_statement.odbcVersion = 2;
    EXPECT_EQ(ReadSmall(1, SQL_DESC_CONCISE_TYPE), SQL_TIMESTAMP);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_TYPE), SQL_DATETIME);
}

TEST_F(ImplParamDescriptorTest, DataEngineDescribesParameters)
{
    DescribingExecutor executor([](Orvane::DSI::IParameterSources& manager) {
        auto& first = static_cast<ImplParamSource&>(manager.GetParameter(1));
        first.SetSQLType(SQL_WVARCHAR);
        first.SetLength(10);
        first.SetParameterType(5); // a return value
        first.SetNullable(7);
        first.SetName(Orvane::Support::orvane_wstring("ret"));
        auto& second = static_cast<ImplParamSource&>(manager.GetParameter(2));
        second.SetSQLType(SQL_DECIMAL);
        second.SetPrecision(12);
        second.SetScale(3);
        second.SetUnsigned(true);
    });
    m_ipd.ClearForPopulate();
    m_ipd.PopulateFromQueryExecutor(executor);
    EXPECT_EQ(m_ipd.GetHeader().GetCount(), 2);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_CONCISE_TYPE), SQL_WVARCHAR);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_PARAMETER_TYPE), SQL_PARAM_OUTPUT);
    EXPECT_EQ(ReadSmall(1, SQL_DESC_NULLABLE), SQL_NULLABLE_UNKNOWN);
    SQLLEN octets = 0;
    ASSERT_EQ(m_ipd.SQLGetDescFieldW(1, SQL_DESC_OCTET_LENGTH, &octets, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(octets, 20); // ten UTF-16 code units
    SQLWCHAR name[8] = {};
    SQLSMALLINT nameLength = 0;
    ASSERT_EQ(m_ipd.SQLGetDescRecW(1, name, 8, &nameLength, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(nameLength, 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"ret");
    EXPECT_EQ(ReadSmall(2, SQL_DESC_PRECISION), 12);
    EXPECT_EQ(ReadSmall(2, SQL_DESC_SCALE), 3);
    EXPECT_EQ(ReadSmall(2, SQL_DESC_UNSIGNED), 1);

    // Outside the window, and with a bad number or type inside it.
    try
    {
        m_ipd.RegisterParameter(1);
        ADD_FAILURE();
    }
    catch (const ErrorException& error)
    {
        EXPECT_EQ(KeyOf(error), "ParamRegistNotPermit");
    }
    struct Row
    {
        Describe describe;
        const char* key;
    };
    const Row rows[] = {
        {[](Orvane::DSI::IParameterSources& manager) { manager.GetParameter(0); }, "InvalidParamRegistIndex"},
        {[](Orvane::DSI::IParameterSources& manager) { manager.GetParameter(1).SetParameterType(3); },
         "InvalidParameterType"},
        {[](Orvane::DSI::IParameterSources& manager) {
             static_cast<ImplParamSource&>(manager.GetParameter(1)).IsNull();
         },
         "CannotQueryParmSrcDuringPopulate"},
    };
    for (const Row& row : rows)
    {
        DescribingExecutor failing(row.describe);
        try
        {
            m_ipd.PopulateFromQueryExecutor(failing);
            ADD_FAILURE() << row.key;
        }
        catch (const ErrorException& error)
        {
            EXPECT_EQ(KeyOf(error), row.key);
        }
    }
}

// The type name the data engine gives a described parameter is its SQL_DESC_TYPE_NAME and
// SQL_DESC_LOCAL_TYPE_NAME while its type stays the described one; another type, or a description
// without a name, gives the name of the SQL type again.
TEST_F(ImplParamDescriptorTest, TheDescribedTypeNameHoldsUntilTheTypeChanges)
{
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(2, SQL_DESC_CONCISE_TYPE, Carried(SQL_INTEGER), 0), SQL_SUCCESS);
    const std::u16string integerName = ReadText(2, SQL_DESC_TYPE_NAME);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(2, SQL_DESC_CONCISE_TYPE, Carried(SQL_VARCHAR), 0), SQL_SUCCESS);
    const std::u16string varcharName = ReadText(2, SQL_DESC_TYPE_NAME);
    ASSERT_NE(varcharName, u"UUID");

    const auto describe = [&](const Orvane::Support::orvane_wstring& name, bool fresh = true) {
        DescribingExecutor executor([&](Orvane::DSI::IParameterSources& manager) {
            for (std::uint16_t number : {1, 2})
            {
                manager.GetParameter(number).SetSQLType(SQL_VARCHAR);
                manager.GetParameter(number).SetTypeName(name);
            }
        });
        if (fresh)
        {
            m_ipd.ClearForPopulate();
        }
        m_ipd.PopulateFromQueryExecutor(executor);
    };
    describe(Orvane::Support::orvane_wstring("UUID"));
    EXPECT_EQ(ReadText(1, SQL_DESC_TYPE_NAME), u"UUID");
    EXPECT_EQ(ReadText(1, SQL_DESC_LOCAL_TYPE_NAME), u"UUID");
    // The application binds the type the parameter was described with: still the same type.
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_VARCHAR), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadText(1, SQL_DESC_TYPE_NAME), u"UUID");
    // Another type is named as the driver names it.
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_INTEGER), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadText(1, SQL_DESC_TYPE_NAME), integerName);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_VARCHAR), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadText(1, SQL_DESC_TYPE_NAME), varcharName);
    // Described again, into the same records, as parameters the driver names.
    describe(Orvane::Support::orvane_wstring("UUID"));
    describe(Orvane::Support::orvane_wstring(), false);
    EXPECT_EQ(ReadText(2, SQL_DESC_TYPE_NAME), varcharName);
    EXPECT_EQ(ReadText(2, SQL_DESC_LOCAL_TYPE_NAME), ReadText(1, SQL_DESC_LOCAL_TYPE_NAME));
    EXPECT_NE(ReadText(2, SQL_DESC_LOCAL_TYPE_NAME), u"UUID");
}

TEST_F(ImplParamDescriptorTest, ValueSourcesRefuseWhatTheirPhaseForbids)
{
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_INTEGER), 0), SQL_SUCCESS);
    ImplParamDescriptorRecord& record = *m_ipd.FindRecord(1);
    ExecuteParamSource input(record, false, true);
    ExecuteParamSource output(record, false, false);
    ExecuteParamSource defaulted(record, false, true);
    defaulted.SetDefaultValue(true);
    auto pushed = m_ipd.CreatePushParamSource(1);
    EXPECT_TRUE(pushed->HasMetadataChanged());
    EXPECT_FALSE(m_ipd.CreatePushParamSource(1)->HasMetadataChanged());
    std::uint32_t length = 0;
    const std::pair<std::function<void()>, const char*> rows[] = {
        {[&] { output.GetInputData(length); }, "CannotReadFromOutputParam"},
        {[&] { input.GetSqlDataForOutput(); }, "WriteToInputParam"},
        {[&] { defaulted.GetSqlDataForOutput(); }, "WriteToDefaultParam"},
        {[&] { input.SetSQLType(SQL_CHAR); }, "CannotSetParmSrcAttrDuringPushData"},
        {[&] { pushed->SetLength(4); }, "CannotSetParmSrcAttrDuringPushData"},
        {[&] { pushed->SetTypeName(Orvane::Support::orvane_wstring("UUID")); }, "CannotSetParmSrcAttrDuringPushData"},
        {[&] { pushed->IsPushedValue(); }, "PushValueStatusUnknown"},
        {[&] {
             pushed->SetDefaultValue(true);
             pushed->GetInputData(length);
         },
         "CannotReadFromDefaultParam"},
    };
    for (const auto& [call, key] : rows)
    {
        try
        {
            call();
            ADD_FAILURE() << key;
        }
        catch (const ErrorException& error)
        {
            EXPECT_EQ(KeyOf(error), key);
        }
    }
    EXPECT_NE(output.GetSqlDataForOutput(), nullptr);
    EXPECT_TRUE(output.IsOutputWritten());
    input.GetValue().SetNull(true);
    EXPECT_EQ(input.GetInputData(length), nullptr);
    EXPECT_EQ(input.GetParameterNumber(), 1);
    EXPECT_EQ(input.GetSqlType(), SQL_INTEGER);
}
} // namespace
