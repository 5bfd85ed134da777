// The smallest concrete DSI tree: a driver, environment, connection and statement that add only
// what the bases leave abstract. Tests of the layers above use it where a connection or a
// statement is needed; TestDSITree builds one driver, one environment and one connection.
#pragma once

#include "TestMessageSource.h"
#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "dsi/IDataEngine.h"

#include <memory>

namespace OrvaneTest
{
class TestDSIStatement : public Orvane::DSI::DSIStatement
{
public:
    using DSIStatement::DSIStatement;
    std::unique_ptr<Orvane::DSI::IDataEngine> CreateDataEngine() override { return nullptr; }
};

class TestDSIConnection : public Orvane::DSI::DSIConnection
{
public:
    using DSIConnection::DSIConnection;

    void Connect(const Orvane::DSI::ConnSettingRequestMap& settings) override { StoreConnectionSettings(settings); }
    std::unique_ptr<Orvane::DSI::IStatement> CreateStatement() override
    {
        return std::make_unique<TestDSIStatement>(this);
    }
    void Disconnect() override {}
    bool PromptDialog(Orvane::DSI::ConnSettingResponseMap&, Orvane::DSI::ConnSettingRequestMap&, void*, bool) override
    {
        return false;
    }
    void UpdateConnectionSettings(const Orvane::DSI::ConnSettingRequestMap&, Orvane::DSI::ConnSettingResponseMap&) override
    {
    }
    void ReapplyDriverProperties() override { ++reapplied; }

    using DSIConnection::AddSensitiveSetting;

    int reapplied = 0;
};

class TestDSIEnvironment : public Orvane::DSI::DSIEnvironment
{
public:
    using DSIEnvironment::DSIEnvironment;
    using DSIEnvironment::CreateConnection;
    std::unique_ptr<Orvane::DSI::IConnection> CreateConnection() override
    {
        return std::make_unique<TestDSIConnection>(this);
    }
};

class TestDSIDriver : public Orvane::DSI::DSIDriver
{
public:
    explicit TestDSIDriver(std::shared_ptr<Orvane::DSI::IMessageSource> source = std::make_shared<TestMessageSource>())
        : DSIDriver(std::move(source))
    {
    }
    std::unique_ptr<Orvane::DSI::IEnvironment> CreateEnvironment() override
    {
        return std::make_unique<TestDSIEnvironment>(this);
    }
};

struct TestDSITree
{
    TestDSIDriver driver;
    std::unique_ptr<Orvane::DSI::IEnvironment> environment = driver.CreateEnvironment();
    std::unique_ptr<Orvane::DSI::IConnection> connection = environment->CreateConnection();
};
} // namespace OrvaneTest
