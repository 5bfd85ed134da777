/*
 * Runs the build functions in stage order, with the shared constants and the platform start put in
 * at their places, and runs the destroy functions backwards in Unwind. m_built and
 * m_platformStarted record how far the load got. The destructor and a constructor that fails,
 * after which no destructor runs, can therefore share Unwind.
 */
#include "support/platform/LoadTimeInitializer.h"

#include "support/platform/LoadTimeConstants.h"
#include "support/text/Platform.h"

#include <algorithm>

namespace Orvane::Support
{
LoadTimeInitializer::LoadTimeInitializer(std::initializer_list<LoadTimeHook> hooks)
{
    std::vector<LoadTimeHook> ordered(hooks);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const LoadTimeHook& a, const LoadTimeHook& b) { return a.stage < b.stage; });
    // With the room taken up front, push_back cannot run out of memory after a build has succeeded
    // and leave that hook unrecorded.
    m_built.reserve(ordered.size());
    bool supportBuilt = false;
    try
    {
        for (const LoadTimeHook& hook : ordered)
        {
            // The test is >= because kSupport may have no hook: with only kDriver and kODBC hooks,
            // the constants are built just before the platform starts.
            if (!supportBuilt && hook.stage >= LoadStage::kSupport)
            {
                LoadTimeConstants::Build();
                supportBuilt = true;
            }
            if (!m_platformStarted && hook.stage == LoadStage::kODBC)
            {
                Platform::InitializePlatform();
                m_platformStarted = true;
            }
            if (hook.build != nullptr)
            {
                hook.build();
            }
            m_built.push_back(hook);
        }
        if (!supportBuilt)
        {
            LoadTimeConstants::Build();
        }
        if (!m_platformStarted)
        {
            Platform::InitializePlatform();
            m_platformStarted = true;
        }
    }
    catch (...)
    {
        // A failed load leaves nothing behind that the matching unload would have released.
        Unwind();
        throw;
    }
}

LoadTimeInitializer::~LoadTimeInitializer()
{
    Unwind();
}

void LoadTimeInitializer::Unwind() noexcept
{
    for (auto hook = m_built.rbegin(); hook != m_built.rend(); ++hook)
    {
        // Going backwards, the first hook below kODBC shows that the ODBC hooks are all destroyed.
        if (m_platformStarted && hook->stage < LoadStage::kODBC)
        {
            Platform::UninitializePlatform();
            m_platformStarted = false;
        }
        if (hook->destroy != nullptr)
        {
            hook->destroy();
        }
    }
    m_built.clear();
    // The platform still runs here when no hook lies below kODBC.
    if (m_platformStarted)
    {
        Platform::UninitializePlatform();
        m_platformStarted = false;
    }
}
} // namespace Orvane::Support
