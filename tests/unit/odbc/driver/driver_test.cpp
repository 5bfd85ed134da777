// The process-wide driver object: handle values across environments, connections, statements and
// descriptors, the driver's life from the first environment to the last, stale handles after
// every kind of destruction, and a failed start-up that still hands out environments.
#include "../OdbcTestDriver.h"
#include "odbc/descriptor/Descriptor.h"
#include "support/exceptions/ProductException.h"
#include "support/security/CredentialFactoryHolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

// Drives the process-wide driver through its handles and checks which numbers they get, when they
// stop resolving and when the driver itself goes away. The first environment allocated starts the
// driver and the release of the last one ends it, so the order of allocations and releases decides
// what each test sees. Handles of all kinds are numbered from one shared sequence, and freed
// numbers are used again. Most tests start from the fixture's environment and connection; the
// start-up failure test works without the fixture because it has to swap the driver factory before
// any environment exists.
HandleValue Value(SQLHANDLE handle)
{
    return ToHandleValue(handle);
}

class DriverTest : public OdbcFixture
{
};

TEST_F(DriverTest, HandleValuesRunFromOneAcrossEveryKind)
{
    // The fixture allocated the environment and then the connection before this body runs, which
    // uses up 1 and 2.
    EXPECT_EQ(Value(m_henv), 1u);
    EXPECT_EQ(Value(m_hdbc), 2u);
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT statement = AllocStatement();
    EXPECT_EQ(Value(statement), 3u);
    Statement& stmt = Stmt(statement);
    // A statement registers its four implicit descriptors right after itself, in the order checked
    // here, so one statement takes five values, 3 to 7.
    EXPECT_EQ(stmt.GetImplicitDescriptor(DescriptorKind::kImplementationParameter).GetHandle(), 4u);
    EXPECT_EQ(stmt.GetImplicitDescriptor(DescriptorKind::kImplementationRow).GetHandle(), 5u);
    EXPECT_EQ(stmt.GetImplicitDescriptor(DescriptorKind::kApplicationParameter).GetHandle(), 6u);
    EXPECT_EQ(stmt.GetImplicitDescriptor(DescriptorKind::kApplicationRow).GetHandle(), 7u);
    EXPECT_EQ(TheDriver().GetDescriptor(ToSqlHandle(4)), &stmt.GetImplicitDescriptor(DescriptorKind::kImplementationParameter));
    // Value 4 is a live descriptor but an implementation one, so the application lookup must
    // refuse it, while 6 passes.
    EXPECT_EQ(TheDriver().GetAppDescriptor(ToSqlHandle(4)), nullptr);
    EXPECT_EQ(TheDriver().GetAppDescriptor(ToSqlHandle(6)), &stmt.GetImplicitDescriptor(DescriptorKind::kApplicationParameter));

    // A freed connection's value comes back first.
    SQLHANDLE second = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &second), SQL_SUCCESS);
    // The statement and its descriptors ended at 7, so 8 is the next new value.
    EXPECT_EQ(Value(second), 8u);
    ASSERT_EQ(Env().SQLFreeHandle(SQL_HANDLE_DBC, second), SQL_SUCCESS);
    SQLHANDLE third = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &third), SQL_SUCCESS);
    EXPECT_EQ(Value(third), 8u);
}

TEST_F(DriverTest, ALaterDriverStartsAgainAtOne)
{
    // The driver counts itself once with the credential-factory holder, however many environments.
    SQLHANDLE second = nullptr;
    ASSERT_EQ(Driver::AllocEnvironment(&second), SQL_SUCCESS);
    EXPECT_EQ(Orvane::DSI::SharedSingletonManager::GetCredentialFactoryHolder()->GetUserCount(), 1);
    // Releasing one of two environments leaves the driver running; the release of m_henv after it
    // is the one that ends the driver.
    ASSERT_EQ(Driver::ReleaseEnvironment(second), SQL_SUCCESS);
    ASSERT_EQ(Driver::ReleaseEnvironment(m_henv), SQL_SUCCESS);
    m_henv = nullptr;
    EXPECT_EQ(Driver::GetExistingDriver(), nullptr);
    EXPECT_EQ(Orvane::DSI::SharedSingletonManager::GetInitializeCount(), 0);
    ASSERT_EQ(Driver::AllocEnvironment(&m_henv), SQL_SUCCESS);
    // The new driver numbers from the beginning and does not carry on from its predecessor's
    // values.
    EXPECT_EQ(Value(m_henv), 1u);
    // 77 was never handed out, so the release must report an invalid handle and leave the live
    // environment alone.
    EXPECT_EQ(Driver::ReleaseEnvironment(ToSqlHandle(77)), SQL_INVALID_HANDLE);
}

TEST_F(DriverTest, StartUpLogsTheEncodingsTheDriverManagerAndTheBitness)
{
    const std::string log = OdbcTestDriver::Log().AllText();
    // The database encoding, the driver manager and the locale are looked up by label only, since
    // their values depend on the machine. The other two include their values, so the test expects
    // a 64-bit process.
    for (const char* line : {"Database CHAR Encoding: ", "Driver Manager WCHAR Encoding: UTF-16LE",
                             "Detected Driver Manager: ", "Locale name: ", "Bitness: 64-bit"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

TEST_F(DriverTest, StaleHandlesNeverResolveAfterAnyDestruction)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT statement = AllocStatement();
    // The numbers are copied now because the descriptors are destroyed together with the
    // statement, and asking the statement later would touch a dead object.
    const HandleValue ipd = Stmt(statement).GetImplicitDescriptor(DescriptorKind::kImplementationParameter).GetHandle();
    const HandleValue ard = Stmt(statement).GetImplicitDescriptor(DescriptorKind::kApplicationRow).GetHandle();
    SQLHANDLE explicitDescriptor = nullptr;
    ASSERT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &explicitDescriptor), SQL_SUCCESS);

    // Disconnecting destroys the statement: its handle and its descriptors' handles go first.
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    // These lookups come before any new allocation: freed values are reused, so a later handle
    // could carry the same number and resolve again.
    EXPECT_EQ(TheDriver().GetStatement(statement), nullptr);
    EXPECT_EQ(TheDriver().GetDescriptor(ToSqlHandle(ipd)), nullptr);
    EXPECT_EQ(TheDriver().GetDescriptor(ToSqlHandle(ard)), nullptr);
    // An explicitly allocated descriptor belongs to the connection, not to a statement, and so
    // survives the disconnect. It goes only when the connection is destroyed, as checked further
    // down.
    EXPECT_NE(TheDriver().GetAppDescriptor(explicitDescriptor), nullptr);

    // Freeing the environment destroys its connections with their statements and descriptors.
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT another = AllocStatement();
    SQLHANDLE secondDbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &secondDbc), SQL_SUCCESS);
    // Allocated before m_henv is released, so it cannot be given that freed value, which would
    // make the lookup of m_henv below succeed.
    SQLHENV otherEnv = nullptr;
    ASSERT_EQ(Driver::AllocEnvironment(&otherEnv), SQL_SUCCESS); // keeps the driver alive
    ASSERT_EQ(Driver::ReleaseEnvironment(m_henv), SQL_SUCCESS);
    for (SQLHANDLE stale : {m_hdbc, secondDbc})
    {
        EXPECT_EQ(TheDriver().GetConnection(stale), nullptr);
    }
    EXPECT_EQ(TheDriver().GetStatement(another), nullptr);
    EXPECT_EQ(TheDriver().GetAppDescriptor(explicitDescriptor), nullptr);
    EXPECT_EQ(TheDriver().GetEnvironment(m_henv), nullptr);
    m_henv = otherEnv;
}

// A start-up that fails: the environment is still handed out, reports the failure, and so does
// every connect on it.
std::unique_ptr<Orvane::DSI::IDriver> FailingFactory(const void*&)
{
    // The tests below look for this exact text in the diagnostics of the environment and of the
    // connection.
    throw Orvane::Support::StartupInitException(Orvane::Support::orvane_wstring("Unknown ANSI encoding 'x'."));
}

TEST(DriverStartUp, AFailedStartUpReportsItselfAtAllocationAndConnect)
{
    OdbcTestProcess::Get();
    // The factory has to be in place before the allocation, because the first environment is what
    // starts the driver.
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&FailingFactory);
    SQLHENV henv = nullptr;
    EXPECT_EQ(Driver::AllocEnvironment(&henv), SQL_ERROR);
    // Unlike an ordinary failed allocation, this one still yields a handle; without it the
    // application could not read the diagnostic record.
    ASSERT_NE(henv, nullptr);
    Environment& env = *Driver::Current().GetEnvironment(henv);
    EXPECT_EQ(States(env.GetDiagManager()), std::vector<std::string>{"HY000"});
    // The environment's message only has to contain the text, while the connection's message below
    // must equal it.
    EXPECT_NE(Message(env.GetDiagManager(), 1).find("Unknown ANSI encoding 'x'."), std::string::npos);

    // The failed start-up does not stop the environment from taking a version or allocating a
    // connection; the error comes back at the connect.
    ASSERT_EQ(env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(env.SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
    Connection& dbc = *Driver::Current().GetConnection(hdbc);
    // The call takes a non-const pointer, hence a mutable string. SQL_NTS relies on the terminator
    // that data() guarantees.
    std::u16string input = u"DRIVER={Test}";
    EXPECT_EQ(dbc.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT),
              SQL_ERROR);
    EXPECT_EQ(Message(dbc.GetDiagManager(), 1), "Unknown ANSI encoding 'x'.");
    EXPECT_EQ(Driver::ReleaseEnvironment(henv), SQL_SUCCESS);
    // The factory is shared by the whole process, so later tests need the working one back. The
    // failed driver's environment is already released, so the next allocation starts a new driver.
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&OdbcTestDriver::Create);
}
} // namespace
