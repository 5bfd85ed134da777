// A gate for thread tests: every caller of Pass waits there until the test opens it, and the test
// can wait until a caller has arrived.
#pragma once

#include <condition_variable>
#include <mutex>

namespace OrvaneTest
{
class Gate
{
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void WaitForArrival()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_arrived > 0; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
};
} // namespace OrvaneTest
