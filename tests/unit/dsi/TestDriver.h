// A driver for the start-up and driver-support tests: its message source answers every key with
// "Text of <key>" (native code 7) and records the locale it was asked for; its factory names the
// ini file the way a driver's product set-up does, before any setting is read.
#pragma once

#include "dsi/DSIDriver.h"
#include "dsi/IMessageSource.h"
#include "support/settings/OrvaneSettingReader.h"

#include <atomic>
#include <string>

namespace OrvaneTest
{
class RecordingMessageSource : public Orvane::DSI::IMessageSource
{
public:
    std::int32_t GetNativeErrorCode(const Orvane::Support::orvane_wstring&, std::int32_t) override
    {
        return 7;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t,
                     const std::vector<Orvane::Support::orvane_wstring>&,
                     Orvane::Support::orvane_wstring& text, std::int32_t& nativeErrorCode) override
    {
        lastLocale = locale;
        text = Orvane::Support::orvane_wstring("Text of ") + key;
        nativeErrorCode = 7;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, const std::vector<Orvane::Support::orvane_wstring>& parameters,
                     Orvane::Support::orvane_wstring& text) override
    {
        std::int32_t code = 0;
        LoadMessage(locale, key, component, parameters, text, code);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, Orvane::Support::orvane_wstring& text,
                     std::int32_t& nativeErrorCode) override
    {
        LoadMessage(locale, key, component, {}, text, nativeErrorCode);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, Orvane::Support::orvane_wstring& text) override
    {
        LoadMessage(locale, key, component, {}, text);
    }

    std::string lastLocale;
};

// What the test driver's factory and worker callback have seen.
struct TestDriverRecord
{
    static inline std::string iniFileName;
    static inline std::atomic<int> driversCreated{0};
    static inline std::atomic<int> workersStarted{0};
    static inline std::atomic<int> workersEnded{0};
};

class TestDriver : public Orvane::DSI::DSIDriver
{
public:
    std::shared_ptr<Orvane::DSI::IMessageSource> GetMessageSource() override { return source; }
    Orvane::Support::ThreadPool::WorkerCallback GetWorkerCallback() override { return &WorkerEvent; }

    static std::unique_ptr<Orvane::DSI::DSIDriver> Create()
    {
        ++TestDriverRecord::driversCreated;
        Orvane::Support::OrvaneSettingReader::SetIniFileName(
            Orvane::Support::orvane_wstring(TestDriverRecord::iniFileName));
        return std::make_unique<TestDriver>();
    }

    std::shared_ptr<RecordingMessageSource> source = std::make_shared<RecordingMessageSource>();

private:
    static void WorkerEvent(int event, void*)
    {
        ++(event == Orvane::Support::ThreadPool::WORKER_STARTS ? TestDriverRecord::workersStarted
                                                               : TestDriverRecord::workersEnded);
    }
};
} // namespace OrvaneTest
