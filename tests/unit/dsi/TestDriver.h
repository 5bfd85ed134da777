// A driver for the start-up and driver-support tests: its message source answers every key with
// "Text of <key>" (native code 7) and records the locale it was asked for; its factory names the
// ini file the way a driver's product set-up does, before any setting is read.
#pragma once

#include "../common/TestDSIObjects.h"
#include "dsi/DriverRegistration.h"
#include "support/platform/threading/ThreadPool.h"
#include "support/settings/OrvaneSettingReader.h"

#include <atomic>
#include <string>

namespace OrvaneTest
{
// What the test driver's factory and event handler have seen.
struct TestDriverRecord
{
    static inline std::string iniFileName;
    static inline std::atomic<int> driversCreated{0};
    static inline std::atomic<int> workersStarted{0};
    static inline std::atomic<int> workersEnded{0};
};

class TestDriver : public TestDSIDriver
{
public:
    explicit TestDriver(std::shared_ptr<TestMessageSource> messageSource = std::make_shared<TestMessageSource>("Text of ", 7))
        : TestDSIDriver(messageSource), source(std::move(messageSource))
    {
    }

    Orvane::DSI::DriverEventHandler GetEventHandler() override { return &WorkerEvent; }

    static std::unique_ptr<Orvane::DSI::IDriver> Create(const void*& module)
    {
        ++TestDriverRecord::driversCreated;
        Orvane::Support::OrvaneSettingReader::SetIniFileName(
            Orvane::Support::orvane_wstring(TestDriverRecord::iniFileName));
        module = reinterpret_cast<const void*>(&TestDriver::Create);
        return std::make_unique<TestDriver>();
    }

    std::shared_ptr<TestMessageSource> source;

private:
    static void WorkerEvent(int event, void*)
    {
        ++(event == Orvane::Support::ThreadPool::kWorkerStarts ? TestDriverRecord::workersStarted
                                                               : TestDriverRecord::workersEnded);
    }
};
} // namespace OrvaneTest
