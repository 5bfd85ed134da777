// The environment: the ODBC-version gate on its attributes, where each attribute lives, the
// driver manager's Unicode-type question, its two states, the end of its connections'
// transactions, and the local credentials a driver asks for with its property 20.
#include "../OdbcTestDriver.h"
#include "dsi/DSIEnvironment.h"
#include "odbc/OdbcConstants.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "support/security/OrvaneLocalCredentials.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

SQLPOINTER Value(std::uintptr_t value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

class EnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OdbcTestProcess::Get();
        OdbcTestScript::Get().Reset();
        ASSERT_EQ(Driver::AllocEnvironment(&m_henv), SQL_SUCCESS);
    }
    void TearDown() override { EXPECT_EQ(Driver::ReleaseEnvironment(m_henv), SQL_SUCCESS); }

    Environment& Env() { return *Driver::Current().GetEnvironment(m_henv); }
    std::vector<std::string> EnvStates() { return States(Env().GetDiagManager()); }
    SQLRETURN SetVersion(std::uintptr_t version)
    {
        return Env().SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, Value(version), 0);
    }

    SQLHENV m_henv = nullptr;
};

TEST_F(EnvironmentTest, NothingButTheVersionBeforeTheVersionIsSet)
{
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, Value(SQL_TRUE), 0), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY010"});
    SQLINTEGER pooling = 0;
    EXPECT_EQ(Env().SQLGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, &pooling, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY010"});
    SQLINTEGER version = 0;
    EXPECT_EQ(Env().SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &version, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(version, SQL_OV_ODBC3);
    // The driver manager may ask for the Unicode type before it passes the application's version.
    SQLUINTEGER unicodeType = 0;
    EXPECT_EQ(Env().SQLGetEnvAttr(kSqlAttrDriverUnicodeType, &unicodeType, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(unicodeType, 1u); // UTF-16
    // The DSI environment is told that its client is an ODBC application.
    EXPECT_EQ(Env().GetDSIEnvironment().GetProperty(Orvane::DSI::kEnvClientKind)->GetInt32Value(), 0);
}

TEST_F(EnvironmentTest, ARejectedVersionStaysReadableAndKeepsTheGateClosed)
{
    EXPECT_EQ(SetVersion(5), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY024"});
    SQLINTEGER version = 0;
    EXPECT_EQ(Env().SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &version, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(version, 5);
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, Value(SQL_TRUE), 0), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY010"});
}

TEST_F(EnvironmentTest, OnceTheVersionIsSetAttributesAnswerFromWhereTheyLive)
{
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    EXPECT_EQ(Env().GetDiagManager().GetODBCVersion(), SQL_OV_ODBC3_80);
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_CONNECTION_POOLING, Value(SQL_CP_ONE_PER_DRIVER), 0), SQL_SUCCESS);
    OrvaneTest::FilledBuffer pooling;
    SQLINTEGER length = 0;
    EXPECT_EQ(Env().SQLGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, pooling.data(), 0, &length), SQL_SUCCESS);
    EXPECT_EQ(pooling.As<SQLUINTEGER>(), static_cast<SQLUINTEGER>(SQL_CP_ONE_PER_DRIVER));
    EXPECT_EQ(pooling.WrittenPrefix(), 4u);
    EXPECT_EQ(length, 4);
    // An id without a value: no data and no record; an id without a declared type cannot be set.
    EXPECT_EQ(Env().SQLGetEnvAttr(0, pooling.data(), 0, nullptr), SQL_NO_DATA);
    EXPECT_TRUE(EnvStates().empty());
    EXPECT_EQ(Env().SQLSetEnvAttr(kSqlAttrDriverUnicodeType, Value(1), 0), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY092"});
    // SQL_ATTR_OUTPUT_NTS lives in the DSI environment, which takes only true.
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, Value(SQL_FALSE), 0), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HYC00"});
    // The application key is a string kept by the DSI environment.
    char16_t key[] = u"app-key";
    EXPECT_EQ(Env().SQLSetEnvAttr(kSqlAttrApplicationKey, key, SQL_NTS), SQL_SUCCESS);
    char16_t read[16] = {};
    EXPECT_EQ(Env().SQLGetEnvAttr(kSqlAttrApplicationKey, read, sizeof read, &length), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(read), u"app-key");
    EXPECT_EQ(length, 14);
}

TEST_F(EnvironmentTest, AnIdThatCannotBeSetIsAnInvalidIdentifier)
{
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    for (const SQLINTEGER attribute : {-1, 12345, static_cast<SQLINTEGER>(SQL_MAX_DRIVER_CONNECTIONS)})
    {
        EXPECT_EQ(Env().SQLSetEnvAttr(attribute, Value(1), 0), SQL_ERROR) << attribute;
        EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY092"}) << attribute;
    }
    // The environment takes a valid attribute after the refusal.
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_CONNECTION_POOLING, Value(SQL_CP_OFF), 0), SQL_SUCCESS);
    EXPECT_TRUE(EnvStates().empty());
}

TEST_F(EnvironmentTest, AttributesAreFixedWhileConnectionsExist)
{
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3), SQL_SUCCESS);
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    // A new connection takes the environment's version.
    EXPECT_EQ(Driver::Current().GetConnection(hdbc)->GetDiagManager().GetODBCVersion(), SQL_OV_ODBC3);
    EXPECT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY010"});
    ASSERT_EQ(Env().SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
    EXPECT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    // Freeing a connection without any, or one that is not there, is refused.
    EXPECT_EQ(Env().SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY000"});
    SQLHANDLE desc = nullptr;
    EXPECT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DESC, m_henv, &desc), SQL_ERROR);
}

TEST_F(EnvironmentTest, EndingTransactionsChecksTheCompletionType)
{
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    EXPECT_EQ(Env().SQLEndTran(SQL_ROLLBACK), SQL_ERROR); // no connection: nothing to end
    EXPECT_TRUE(EnvStates().empty());
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    EXPECT_EQ(Env().SQLEndTran(SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(Env().SQLEndTran(2), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY012"});
}
} // namespace

namespace
{
// Driver property 20 of the test driver, for one test.
class LocalCredentialsProperty
{
public:
    explicit LocalCredentialsProperty(std::unique_ptr<Orvane::Support::AttributeData> value)
    {
        Set(std::move(value));
    }
    ~LocalCredentialsProperty() { Set(Orvane::Support::MakeNewUInt32AttributeData(0)); }

private:
    static void Set(std::unique_ptr<Orvane::Support::AttributeData> value)
    {
        auto& driver =
            static_cast<Orvane::DSI::DSIDriver&>(*Orvane::DSI::SharedSingletonManager::GetDriver());
        driver.SetProperty(Orvane::DSI::kDriverUseLocalCredentials, std::move(value));
    }
};
} // namespace

// Bit 0 of driver property 20, in a value of any integer kind, gives each new connection the local
// user's credentials through the environment's credential-taking CreateConnection; without it the
// plain one makes the connection.
TEST_F(EnvironmentTest, DriverProperty20ChoosesTheConnectionThatTakesTheLocalCredentials)
{
    using namespace Orvane::Support;
    struct Case
    {
        const char* name;
        std::unique_ptr<AttributeData> (*value)();
        bool takesCredentials;
    };
    const Case cases[] = {
        {"the default 0", [] { return MakeNewUInt32AttributeData(0); }, false},
        {"bit 0", [] { return MakeNewUInt32AttributeData(1); }, true},
        {"other bits only", [] { return MakeNewUInt32AttributeData(6); }, false},
        {"a signed -1", [] { return MakeNewInt32AttributeData(-1); }, true},
        {"a 16-bit 3", [] { return MakeNewUInt16AttributeData(3); }, true},
    };
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    OdbcTestScript& script = OdbcTestScript::Get();
    script.takesCredentials = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalCredentialsProperty property(c.value());
        script.credentialsGiven.clear();
        SQLHANDLE hdbc = nullptr;
        ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
        ASSERT_NE(Driver::Current().GetConnection(hdbc), nullptr);
        ASSERT_EQ(script.credentialsGiven.size(), c.takesCredentials ? 1u : 0u);
        if (c.takesCredentials)
        {
            // The connection keeps them: they are still whole while it lives.
            EXPECT_NE(dynamic_cast<OrvaneLocalCredentials*>(script.credentialsGiven[0]), nullptr);
        }
        EXPECT_EQ(Env().SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
    }
}

// A driver that asks for the local credentials with an environment that does not take them: the
// base refuses with "FuncNotSupported" (HY000), and no connection is made.
TEST_F(EnvironmentTest, AnEnvironmentThatTakesNoCredentialsRefusesTheConnection)
{
    ASSERT_EQ(SetVersion(SQL_OV_ODBC3_80), SQL_SUCCESS);
    LocalCredentialsProperty property(Orvane::Support::MakeNewUInt32AttributeData(1));
    SQLHANDLE hdbc = nullptr;
    EXPECT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_ERROR);
    EXPECT_EQ(EnvStates(), std::vector<std::string>{"HY000"});
    EXPECT_NE(Message(Env().GetDiagManager(), 1).find("FuncNotSupported"), std::string::npos)
        << Message(Env().GetDiagManager(), 1);
    EXPECT_TRUE(Env().GetConnections().empty());
    // The environment has no connection: its attributes can still be set.
    EXPECT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, Value(SQL_TRUE), 0), SQL_SUCCESS);
}
