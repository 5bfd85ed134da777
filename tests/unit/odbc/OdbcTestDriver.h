// The in-memory driver the ODBC-layer tests run against: DSI objects derived from the bases whose
// behaviour a test scripts through one record (the settings a connect requires, whether connect,
// begin, commit and rollback succeed, the dialog's answer, connection properties), a start-up
// factory, a log that keeps every line, and a fixture that allocates an environment and a
// connection through the ODBC layer's own handle methods.
#pragma once

#include "../common/CapturingLogger.h"
#include "../common/TempDirectory.h"
#include "OdbcTestSupport.h"
#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "dsi/IDataEngine.h"
#include "dsi/SharedSingletonManager.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest
{
namespace ODBC = Orvane::ODBC;
namespace DSI = Orvane::DSI;
namespace Support = Orvane::Support;

// What the test driver's objects do; tests set it before they act and reset it in SetUp.
struct OdbcTestScript
{
    std::vector<std::string> required; // settings UpdateConnectionSettings asks for
    std::vector<std::string> optional;
    std::map<std::string, std::vector<std::string>> allowedValues; // per setting, instead of "?"
    std::optional<Support::ErrorException> connectFailure;
    std::optional<Support::ErrorException> beginFailure;
    std::optional<Support::ErrorException> commitFailure;
    std::optional<Support::ErrorException> disconnectFailure;
    // Answers the dialog: edits the settings, false to cancel. None: cancelled (no window system).
    std::function<bool(DSI::ConnSettingResponseMap&, DSI::ConnSettingRequestMap&)> dialog;
    // Applied to every new DSI connection (for example transaction support).
    std::function<void(DSI::DSIConnection&)> onConnectionCreated;
    std::vector<std::string> sensitiveSettings; // added by the driver
    // Makes the data engine of every prepare (statement tests); none: statements have no engine.
    std::function<std::unique_ptr<DSI::IDataEngine>()> makeDataEngine;
    // Runs first in every connect (a test that holds a connect on a latch).
    std::function<void()> onConnect;
    // Whether the environment takes the local user's credentials; if not, the base refuses them.
    bool takesCredentials = false;
    // The credentials each connection made with them was given, in order.
    std::vector<Support::OrvaneCredentials*> credentialsGiven;

    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> begins{0};
    std::atomic<int> commits{0};
    std::atomic<int> rollbacks{0};
    std::atomic<int> clearCancels{0};
    std::atomic<int> prompts{0};
    std::mutex lock;
    DSI::ConnSettingRequestMap lastConnectSettings;

    void Reset()
    {
        required.clear();
        optional.clear();
        allowedValues.clear();
        connectFailure.reset();
        beginFailure.reset();
        commitFailure.reset();
        disconnectFailure.reset();
        dialog = nullptr;
        onConnectionCreated = nullptr;
        makeDataEngine = nullptr;
        sensitiveSettings.clear();
        onConnect = nullptr;
        takesCredentials = false;
        credentialsGiven.clear();
        connects = disconnects = begins = commits = rollbacks = clearCancels = prompts = 0;
        std::lock_guard<std::mutex> guard(lock);
        lastConnectSettings.clear();
    }

    static OdbcTestScript& Get()
    {
        static OdbcTestScript script;
        return script;
    }
};

class OdbcTestStatement final : public DSI::DSIStatement
{
public:
    using DSIStatement::DSIStatement;
    std::unique_ptr<DSI::IDataEngine> CreateDataEngine() override
    {
        return OdbcTestScript::Get().makeDataEngine ? OdbcTestScript::Get().makeDataEngine() : nullptr;
    }
};

class OdbcTestConnection final : public DSI::DSIConnection
{
public:
    explicit OdbcTestConnection(DSI::IEnvironment* environment) : DSIConnection(environment)
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        for (const std::string& name : script.sensitiveSettings)
        {
            AddSensitiveSetting(Support::orvane_wstring(name));
        }
        if (script.onConnectionCreated)
        {
            script.onConnectionCreated(*this);
        }
    }

    void Connect(const DSI::ConnSettingRequestMap& settings) override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        if (script.onConnect)
        {
            script.onConnect();
        }
        if (script.connectFailure)
        {
            throw Support::ErrorException(*script.connectFailure);
        }
        StoreConnectionSettings(settings);
        ++script.connects;
        std::lock_guard<std::mutex> guard(script.lock);
        script.lastConnectSettings = settings;
    }
    std::unique_ptr<DSI::IStatement> CreateStatement() override { return std::make_unique<OdbcTestStatement>(this); }
    void Disconnect() override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        ++script.disconnects;
        if (script.disconnectFailure)
        {
            throw Support::ErrorException(*script.disconnectFailure);
        }
    }
    bool PromptDialog(DSI::ConnSettingResponseMap& missing, DSI::ConnSettingRequestMap& settings, void*, bool) override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        ++script.prompts;
        return script.dialog ? script.dialog(missing, settings) : false;
    }
    void UpdateConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing) override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        for (const std::string& name : script.required)
        {
            VerifyRequiredSetting(Support::orvane_wstring(name), in, missing, false);
        }
        for (const std::string& name : script.optional)
        {
            VerifyOptionalSetting(Support::orvane_wstring(name), in, missing, false);
        }
        for (const auto& [name, values] : script.allowedValues)
        {
            const auto entry = missing.find(Support::orvane_wstring(name));
            if (entry != missing.end())
            {
                entry->second->m_values.clear();
                for (const std::string& value : values)
                {
                    entry->second->m_values.emplace_back(Support::orvane_wstring(value));
                }
            }
        }
    }
    void ReapplyDriverProperties() override {}
    void BeginTransaction() override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        ++script.begins;
        if (script.beginFailure)
        {
            throw Support::ErrorException(*script.beginFailure);
        }
    }
    void Commit() override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        if (script.commitFailure)
        {
            throw Support::ErrorException(*script.commitFailure);
        }
        ++script.commits;
    }
    void Rollback() override { ++OdbcTestScript::Get().rollbacks; }
    void ClearCancel() override { ++OdbcTestScript::Get().clearCancels; }

    using DSIConnection::GetTransactionStateListener;
};

class OdbcTestEnvironment final : public DSI::DSIEnvironment
{
public:
    using DSIEnvironment::DSIEnvironment;
    std::unique_ptr<DSI::IConnection> CreateConnection() override
    {
        return std::make_unique<OdbcTestConnection>(this);
    }
    std::unique_ptr<DSI::IConnection> CreateConnection(Support::OrvaneCredentials& credentials) override
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        if (!script.takesCredentials)
        {
            return DSIEnvironment::CreateConnection(credentials);
        }
        script.credentialsGiven.push_back(&credentials);
        return std::make_unique<OdbcTestConnection>(this);
    }
};

class OdbcTestDriver final : public DSI::DSIDriver
{
public:
    OdbcTestDriver() : DSIDriver(std::make_shared<RecordingMessageSource>()) {}

    std::unique_ptr<DSI::IEnvironment> CreateEnvironment() override
    {
        return std::make_unique<OdbcTestEnvironment>(this);
    }
    Support::ILogger* GetDriverLog() override { return &Log(); }

    // The log of every driver the tests make.
    static CapturingLogger& Log()
    {
        static CapturingLogger log(Support::kLogLevelTrace);
        return log;
    }
    static std::unique_ptr<DSI::IDriver> Create(const void*& module)
    {
        module = reinterpret_cast<const void*>(&Create);
        return std::make_unique<OdbcTestDriver>();
    }
};

// The process-wide set-up of the ODBC tests: a registry folder and an odbc.ini of their own, and
// the test driver's factory.
class OdbcTestProcess
{
public:
    static OdbcTestProcess& Get()
    {
        static OdbcTestProcess process;
        return process;
    }
    TempDirectory& Directory() { return m_directory; }
    // A new odbc.ini, in a file of its own, which ODBCINI then names.
    void WriteOdbcIni(const std::string& content)
    {
        const std::string name = "odbc-" + std::to_string(++m_iniFiles) + ".ini";
        m_directory.Write(name, content);
        ::setenv("ODBCINI", m_directory.File(name).c_str(), 1);
    }

private:
    OdbcTestProcess()
        : m_registry("ORVANE_REGISTRY_DIR", m_directory.Path().c_str()),
          m_odbcIni("ODBCINI", m_directory.File("odbc.ini").c_str()),
          m_odbcSysIni("ODBCSYSINI", m_directory.Path().c_str())
    {
        m_directory.Write("odbc.ini", "");
        m_directory.Write("odbcinst.ini", "");
        DSI::SharedSingletonManager::SetDriverFactory(&OdbcTestDriver::Create);
    }

    TempDirectory m_directory;
    ScopedEnvironment m_registry;
    ScopedEnvironment m_odbcIni;
    ScopedEnvironment m_odbcSysIni;
    int m_iniFiles = 0;
};

// The SQLSTATEs of a diagnostics' records, in record order.
inline std::vector<std::string> States(ODBC::DiagManager& diagnostics)
{
    std::vector<std::string> states;
    for (SQLSMALLINT record = 1;; ++record)
    {
        SQLWCHAR state[6] = {};
        if (diagnostics.GetDiagRec(record, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
        {
            return states;
        }
        states.push_back(Support::orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8());
    }
}
inline std::string Message(ODBC::DiagManager& diagnostics, SQLSMALLINT record)
{
    SQLWCHAR text[1024] = {};
    diagnostics.GetDiagRec(record, nullptr, nullptr, text, 1024, nullptr);
    return Support::orvane_wstring(reinterpret_cast<const char16_t*>(text)).GetAsUTF8();
}

// One environment (ODBC 3.80) and one connection, through the handle methods the entry points call.
class OdbcFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        OdbcTestProcess::Get();
        Script().Reset();
        ASSERT_EQ(ODBC::Driver::AllocEnvironment(&m_henv), SQL_SUCCESS);
        ASSERT_EQ(Env().SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &m_hdbc), SQL_SUCCESS);
    }
    void TearDown() override
    {
        if (m_henv != nullptr)
        {
            EXPECT_EQ(ODBC::Driver::ReleaseEnvironment(m_henv), SQL_SUCCESS);
        }
        Script().Reset();
    }

    static OdbcTestScript& Script() { return OdbcTestScript::Get(); }
    static ODBC::Driver& TheDriver() { return ODBC::Driver::Current(); }
    ODBC::Environment& Env() { return *TheDriver().GetEnvironment(m_henv); }
    ODBC::Connection& Dbc() { return *TheDriver().GetConnection(m_hdbc); }
    OdbcTestConnection& DsiDbc() { return static_cast<OdbcTestConnection&>(Dbc().GetDSIConnection()); }

    SQLRETURN DriverConnect(const std::string& text, SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT)
    {
        std::u16string input = Support::orvane_wstring::FromUTF8(text).GetAsWString();
        SQLWCHAR out[512];
        SQLSMALLINT length = 0;
        return Dbc().SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, out, 512, &length,
                                       completion);
    }
    SQLRETURN Connect() { return DriverConnect("DRIVER={Test};HOST=h"); }

    SQLHSTMT AllocStatement()
    {
        SQLHANDLE statement = nullptr;
        EXPECT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &statement), SQL_SUCCESS);
        return statement;
    }
    ODBC::Statement& Stmt(SQLHANDLE handle) { return *TheDriver().GetStatement(handle); }

    std::vector<std::string> DbcStates() { return States(Dbc().GetDiagManager()); }

    // Transactions for the fixture's connection and those made from now on.
    void OfferTransactions(std::uint16_t capable = SQL_TC_ALL, std::uint16_t commitBehavior = SQL_CB_CLOSE)
    {
        Script().onConnectionCreated = [capable, commitBehavior](DSI::DSIConnection& connection) {
            connection.SetProperty(DSI::kConnTxnCapable, Support::MakeNewUInt16AttributeData(capable));
            connection.SetProperty(DSI::kConnCursorCommitBehavior, Support::MakeNewUInt16AttributeData(commitBehavior));
            connection.SetProperty(DSI::kConnCursorRollbackBehavior,
                                   Support::MakeNewUInt16AttributeData(commitBehavior));
        };
        Script().onConnectionCreated(DsiDbc());
    }

    SQLHENV m_henv = nullptr;
    SQLHANDLE m_hdbc = nullptr;
};
} // namespace OrvaneTest
