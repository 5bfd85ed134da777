/*
 * Keeps one counted Platform object for the process and hands out its converters. Starts, stops
 * and reads of the count are serialised by one mutex, while GetInstance and the first test in Get
 * read the atomic pointer without it. The debug flag lives outside the object, so debug lines can
 * be written with no platform present.
 */
#include "support/text/Platform.h"

#include "support/text/ODBCStringConverter.h"
#include "support/text/StreamConverterFactory.h"
#include "support/text/WideStringConverter.h"

#include <atomic>
#include <cstdio>
#include <unicode/locid.h>

namespace Orvane::Support
{
namespace
{
// Constant-initialised: valid before any dynamic initialiser runs, in whatever order.
constinit std::atomic<Platform*> s_platform{nullptr};
// A plain int is enough because it is read and changed only under StartLock.
constinit int s_initCount = 0;
constinit std::atomic<bool> s_debugStream{false};

// Locale names are ASCII; widened directly, since no narrow conversion may rely on the platform
// while it is being built.
orvane_wstring AsciiText(const char* text)
{
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    return orvane_wstring(wide.c_str(), static_cast<std::ptrdiff_t>(wide.size()));
}

// The function-local static is built on the first call, so a start made from another file's static
// initialiser still finds a constructed mutex.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

Platform::Platform()
    : m_wideStringConverter(std::make_unique<WideStringConverter>()),
      m_streamConverterFactory(std::make_unique<StreamConverterFactory>()),
      m_defaultLocaleName(AsciiText(icu::Locale::getDefault().getName()))
{
    // Each new platform starts with the debug stream off; enabling it has to follow the start.
    s_debugStream = false;
}

Platform::~Platform() = default;

Platform* Platform::InitializePlatform()
{
    const std::lock_guard<std::mutex> guard(StartLock());
    if (s_initCount == 0)
    {
        // The constructor runs with StartLock held and s_platform still null, so calling Get()
        // from it would lock the same mutex twice. If it throws, the count is still 0.
        s_platform = new Platform();
    }
    ++s_initCount;
    return s_platform;
}

void Platform::UninitializePlatform()
{
    const std::lock_guard<std::mutex> guard(StartLock());
    if (s_debugStream)
    {
        std::fprintf(stderr, "Entering Orvane::Platform::UninitializePlatform() with s_initCount ==%d.\n",
                     s_initCount);
        std::fflush(stderr);
    }
    // A surplus stop is ignored, which keeps the count from going negative.
    if (s_initCount == 0)
    {
        return;
    }
    // The exchange clears the pointer before the destructor runs, so GetInstance already returns
    // null meanwhile. References handed out earlier end here.
    if (--s_initCount == 0)
    {
        // ICU's own process-wide data stays: the host process may share the system ICU.
        delete s_platform.exchange(nullptr);
    }
}

Platform* Platform::GetInstance() noexcept
{
    return s_platform.load(std::memory_order_acquire);
}

int Platform::GetInitializeCount()
{
    const std::lock_guard<std::mutex> guard(StartLock());
    return s_initCount;
}

Platform& Platform::Get()
{
    if (Platform* platform = GetInstance())
    {
        return *platform;
    }
    const std::lock_guard<std::mutex> guard(StartLock());
    // Tested again because another thread may have created the platform before this one got the
    // lock.
    if (s_platform == nullptr)
    {
        s_platform = new Platform();
        // Counts as a start of its own: a later Initialize/Uninitialize pair moves the count 1, 2,
        // 1 and the platform survives.
        ++s_initCount;
    }
    return *s_platform;
}

IODBCStringConverter& Platform::GetODBCStringConverter()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_odbcStringConverter)
    {
        m_odbcStringConverter = std::make_unique<ODBCStringConverter>(*m_wideStringConverter);
    }
    return *m_odbcStringConverter;
}

IWideStringConverter& Platform::GetWideStringConverter() noexcept
{
    return *m_wideStringConverter;
}

StreamConverterFactory& Platform::GetStreamConverterFactory() noexcept
{
    return *m_streamConverterFactory;
}

const orvane_wstring& Platform::GetDefaultLocaleName() const noexcept
{
    return m_defaultLocaleName;
}

void Platform::SetDebugStreamEnabled(bool enabled) noexcept
{
    s_debugStream = enabled;
}

bool Platform::IsDebugStreamEnabled() noexcept
{
    return s_debugStream;
}

void Platform::WriteDebugLine(const char* line)
{
    if (s_debugStream)
    {
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
}
} // namespace Orvane::Support
