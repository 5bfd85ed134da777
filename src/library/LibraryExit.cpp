// The library's teardown at process exit. The library is never unloaded (-z nodelete), so the
// destructors of its static objects run only when the process exits: on the exiting thread, while
// other threads may still be inside the driver, an application's (a pool still connecting in the
// background, a statement still fetching) or the driver's own (keep-alive, read-ahead). Destroying
// the typed-data objects, the driver object or a state table under such a thread ends the process
// with a crash instead of an exit.
//
// So every static object of the library hands its destructor to this unit rather than to the C
// run time (the library's own definition of the C++ ABI's registration function binds every call
// inside the library here), and one handler runs them, newest first, when the process exits:
// - with no environment handle open, every destructor runs, as before;
// - with handles still open, the objects' destructors do not run: what the handles and their
//   threads use stays as it is, and the process's end takes it;
// - handlers registered through atexit (they carry no object) always run: they stop the library's
//   own workers before other libraries' clean-up (the Kerberos workers).
// All of them run after the application's exit handlers registered since the library was loaded,
// so an application that frees its handles from such a handler frees them on a whole driver.
#include "dsi/SharedSingletonManager.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace
{
struct ExitHandler
{
    void (*function)(void*);
    void* object; // null for a handler registered through atexit
};

struct ExitHandlers
{
    std::mutex mutex;
    std::vector<ExitHandler> handlers; // in the order registered
    bool runnerRegistered = false;
};

// Never destroyed: it is what runs the destructors, and registrations may come while it runs.
ExitHandlers& TheExitHandlers()
{
    static ExitHandlers* const handlers = new ExitHandlers();
    return *handlers;
}

bool TakeNewest(ExitHandler& taken)
{
    ExitHandlers& all = TheExitHandlers();
    const std::lock_guard lock(all.mutex);
    if (all.handlers.empty())
    {
        return false;
    }
    taken = all.handlers.back();
    all.handlers.pop_back();
    return true;
}

void RunAtExit(int /*status*/, void* /*unused*/)
{
    const bool handlesOpen = Orvane::DSI::SharedSingletonManager::GetInitializeCount() > 0;
    ExitHandler handler{};
    // One at a time: a destructor may register another static object (run too, as the C run time
    // does), and a thread still in the driver may register one (left, as the rest).
    while (TakeNewest(handler))
    {
        if (handler.object == nullptr)
        {
            // atexit hands its function over as one of this type: it is called as what it is, a
            // function without arguments.
            reinterpret_cast<void (*)()>(handler.function)();
        }
        else if (!handlesOpen)
        {
            handler.function(handler.object);
        }
    }
}
} // namespace

// The C++ ABI's registration of a static object's destructor, as every compiled static of the
// library calls it. Hidden: it replaces the C run time's for this library only.
extern "C" [[gnu::visibility("hidden")]] int __cxa_atexit(void (*function)(void*), void* object,
                                                           void* /*library*/) noexcept
{
    try
    {
        ExitHandlers& all = TheExitHandlers();
        const std::lock_guard lock(all.mutex);
        if (!all.runnerRegistered)
        {
            // The library is never unloaded: a handler of the process's exit is enough.
            if (on_exit(&RunAtExit, nullptr) != 0)
            {
                return -1;
            }
            all.runnerRegistered = true;
        }
        all.handlers.push_back({function, object});
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}
