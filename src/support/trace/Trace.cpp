/*
 * Formats diagnostic lines and writes them to standard error or a trace file, as one environment
 * variable directs. Configuration is lazy: the first line that finds the word unconfigured calls
 * trace_init, which takes the lock and publishes stream, start time and word. The printf-style
 * entry points all end in trace_vprintf, which filters by level, builds the whole line in memory
 * and writes it at once. Helpers turn error numbers into names and compiler signatures into short
 * function names for those lines.
 */
#include "support/trace/Trace.h"

#include "support/trace/TraceErrnoNames.h"
#include "support/trace/TraceMacros.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orvane::Support
{
// Starting at 255 makes the callers' level tests succeed before configuration, so that the first
// line gets as far as trace_vprintf and triggers it.
constinit std::atomic<std::int32_t> TraceWordStore::g_word{kTraceNotConfigured};

namespace
{
constexpr std::size_t kLineBufferSize = 10000;
// Space reserved behind the message for the errno name, the flag fields, the file name and the
// newline; Append cuts whatever exceeds it.
constexpr std::size_t kSuffixRoom = 666;
constexpr std::size_t kStreamBufferSize = 4096;

// Process-wide state. The word (TraceWordStore::g_word) and the stream are read by every thread
// without a lock; the mutex only serialises configuration, which is idempotent.
struct TraceState
{
    std::atomic<std::int32_t>& word = TraceWordStore::g_word;
    std::atomic<std::FILE*> stream{nullptr};
    // Set only to a file opened here, never to stderr, so that the destructor and the reset close
    // nothing that belongs to others.
    std::FILE* ownedStream = nullptr;
    std::atomic<double> startTime{0.0};
    // Guarded by configureLock; keeps the first start time when configuration runs twice.
    bool startTaken = false;
    std::mutex configureLock;

    ~TraceState()
    {
        if (ownedStream != nullptr)
        {
            std::fclose(ownedStream);
        }
    }
};

TraceState& State() noexcept
{
    static TraceState state;
    return state;
}

double NowSeconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The leading integer of the text, read the way the C library's atoi reads it.
std::int32_t LeadingInteger(const char* text) noexcept
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    while (*text >= '0' && *text <= '9')
    {
        value = value * 10 + (*text - '0');
        if (value > 0x7FFFFFFFLL)
        {
            // Clamping at each digit keeps the sum from overflowing however long the number is:
            // 99999999999 gives 2147483647.
            value = 0x7FFFFFFFLL;
        }
        ++text;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Appends to an existing file, creates a new one for its owner alone, and keeps the descriptor out
// of programs started by exec. Returns null on failure, and the caller then uses stderr.
std::FILE* OpenTraceFile(const char* path) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr)
    {
        ::close(fd);
    }
    return file;
}

// The caller holds configureLock. The value "4ft:/tmp/x" gives level 4, then 0x100 for f and 0x400
// for t, so the word becomes 0x504 and lines go to /tmp/x. A level of 0 turns tracing off whatever
// letters follow.
void ConfigureLocked(TraceState& state) noexcept
{
    const char* value = std::getenv("TR4CE");
    if (value == nullptr)
    {
        state.word.store(0);
        return;
    }
    std::int32_t word = LeadingInteger(value);
    if (word == 0)
    {
        state.word.store(0);
        return;
    }
    if (!state.startTaken)
    {
        state.startTime.store(NowSeconds());
        state.startTaken = true;
    }
    const char* colon = std::strchr(value, ':');
    // Letters count only before the colon, so that those of the path are not taken for flags.
    const char* lettersEnd = colon != nullptr ? colon : value + std::strlen(value);
    for (const char* p = value; p != lettersEnd; ++p)
    {
        switch (*p)
        {
        case 'f':
            word |= kTraceFlagFlush;
            break;
        case 's':
            word |= kTraceFlagSeconds;
            break;
        case 't':
            word |= kTraceFlagThread;
            break;
        case 'n':
            word |= kTraceFlagNoFile;
            break;
        case 'p':
            word |= kTraceFlagPid;
            break;
        default:
            break;
        }
    }
    // Two threads can both find the word unconfigured; the second one keeps the stream that the
    // first opened.
    if (state.stream.load() == nullptr)
    {
        std::FILE* stream = nullptr;
        if (colon != nullptr)
        {
            stream = OpenTraceFile(colon + 1);
            state.ownedStream = stream;
        }
        if (stream == nullptr)
        {
            stream = stderr;
        }
        if ((word & kTraceFlagFlush) != 0)
        {
            std::setvbuf(stream, nullptr, _IOLBF, kStreamBufferSize);
        }
        state.stream.store(stream);
    }
    // Published last: an earlier store would let other threads write while the stream is still
    // null, and their lines would go to stderr.
    state.word.store(word);
}

bool IsConfigured(std::int32_t word) noexcept
{
    return (word & 0xFF) != kTraceNotConfigured;
}

// Appends formatted text to the line, never past its end; the argument list is copied.
void AppendV(char* line, std::size_t capacity, std::size_t& length, const char* format, va_list args)
{
    if (length + 1 >= capacity)
    {
        return;
    }
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(line + length, capacity - length, format, copy);
    va_end(copy);
    if (n > 0)
    {
        // vsnprintf returns the length it wanted, not what it wrote. With capacity 10000, length
        // 9990 and 50 characters wanted, 9 are written and length becomes 9999, which still
        // indexes the NUL.
        length = std::min(length + static_cast<std::size_t>(n), capacity - 1);
    }
}

void Append(char* line, std::size_t capacity, std::size_t& length, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Append(char* line, std::size_t capacity, std::size_t& length, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendV(line, capacity, length, format, args);
    va_end(args);
}

const char* BaseName(const char* path) noexcept
{
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (*p == '/' || *p == '\\')
        {
            base = p + 1;
        }
    }
    return base;
}
} // namespace

void trace_init() noexcept
{
    TraceState& state = State();
    std::lock_guard<std::mutex> guard(state.configureLock);
    ConfigureLocked(state);
}

// Writes one line: function and line number, message, optional errno name, then the suffixes the
// flags ask for. The argument list is walked twice, once to measure and once to format, so both
// passes work on copies.
void trace_vprintf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                   const char* format, va_list args) noexcept
{
    // Taken before anything else can change errno, because the line may have to name the caller's
    // error.
    const int savedErrno = errno;
    TraceState& state = State();
    if (!IsConfigured(state.word.load(std::memory_order_relaxed)))
    {
        trace_init();
    }
    const std::int32_t word = state.word.load(std::memory_order_relaxed);
    if (level > word || format == nullptr)
    {
        return;
    }
    std::FILE* stream = state.stream.load();
    if (stream == nullptr)
    {
        stream = stderr;
    }

    char stackLine[kLineBufferSize];
    char* out = stackLine;
    std::size_t capacity = kLineBufferSize;
    std::unique_ptr<char[]> heapLine;
    std::size_t length = 0;
    Append(out, capacity, length, "%s:%d\t", functionName != nullptr ? functionName : "(?)", line);

    va_list measure;
    va_copy(measure, args);
    const int messageLength = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // The message is measured first so that ordinary lines stay on the stack. With a 20-character
    // head and a 9400-character message, 20 + 9400 + 666 = 10086 exceeds 10000, so a heap buffer
    // of 10086 bytes is used.
    if (messageLength > 0 && length + static_cast<std::size_t>(messageLength) + kSuffixRoom > capacity)
    {
        capacity = length + static_cast<std::size_t>(messageLength) + kSuffixRoom;
        // The function is noexcept, so a failed allocation must not throw; the line is dropped
        // instead.
        heapLine.reset(new (std::nothrow) char[capacity]);
        if (heapLine == nullptr)
        {
            return;
        }
        std::memcpy(heapLine.get(), stackLine, length + 1);
        out = heapLine.get();
    }
    if (messageLength > 0)
    {
        AppendV(out, capacity, length, format, args);
    }

    const std::size_t formatLength = std::strlen(format);
    // A format ending in a blank or a colon asks for the errno name after the message.
    if (formatLength > 0 && (format[formatLength - 1] == ' ' || format[formatLength - 1] == ':'))
    {
        Append(out, capacity, length, "%s", trace_errno_name(savedErrno));
    }
    if ((word & ~0xFF) != 0)
    {
        Append(out, capacity, length, "\t");
    }
    if ((word & kTraceFlagSeconds) != 0)
    {
        Append(out, capacity, length, " @%.5f", NowSeconds() - state.startTime.load());
    }
    if ((word & kTraceFlagThread) != 0)
    {
        const auto tid = static_cast<unsigned long>(::syscall(SYS_gettid));
        // Folds the thread id by XORing its upper part into the low 16 bits: 70000 is 0x11170, so
        // 1 ^ 0x1170 prints as 1171. Ids below 65536 appear unchanged.
        Append(out, capacity, length, " #%04lX", (tid >> 16) ^ (tid & 0xFFFF));
    }
    if ((word & kTraceFlagPid) != 0)
    {
        Append(out, capacity, length, " pid:%u", static_cast<unsigned>(::getpid()));
    }
    if ((word & kTraceFlagNoFile) == 0 && sourceFile != nullptr)
    {
        Append(out, capacity, length, " %s", BaseName(sourceFile));
    }
    // The newline always fits: Append keeps one byte free.
    out[length++] = '\n';
    // One call for the whole line: stdio locks the stream per call, so lines of different threads
    // do not mix.
    std::fwrite(out, 1, length, stream);
    if ((word & kTraceFlagFlush) != 0)
    {
        std::fflush(stream);
    }
    // Lets a caller trace between a failed call and its own look at errno.
    errno = savedErrno;
}

void trace_printf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                  const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    trace_vprintf(level, functionName, sourceFile, line, format, args);
    va_end(args);
}

void trace_error_printf(const char* functionName, const char* sourceFile, int line, const char* format,
                        ...) noexcept
{
    va_list args;
    va_start(args, format);
    trace_vprintf(1, functionName, sourceFile, line, format, args);
    va_end(args);
}

// Accepts two number ranges and ignores the sign. Values below 10000 are Linux numbers: up to 34
// they index the table directly, above that they are mapped first. From 10000 on, the rest after
// subtracting 10000 is the index, so 13, -13 and 10013 all give entry 13. An index above 107 gives
// "Eunknown".
const char* trace_errno_name(int errorNumber) noexcept
{
    // Wider than int so that the most negative int can be negated.
    long long n = errorNumber;
    if (n < 0)
    {
        n = -n;
    }
    const bool linuxNumber = n < 10000;
    if (n > 9999)
    {
        n -= 10000;
    }
    if (linuxNumber && n > 34)
    {
        // A Linux error number: socket errors have other numbers here than in the table.
        const std::size_t index = TraceErrnoIndexOfLinuxError(static_cast<int>(n));
        return index != 0 ? kTraceErrnoNames[index] : "Eunknown";
    }
    if (n > 107)
    {
        return "Eunknown";
    }
    return kTraceErrnoNames[static_cast<std::size_t>(n)];
}

void orvane_abort(const char* sourceFile, int line, const char* reason) noexcept
{
    std::fprintf(stderr, "orvane_abort() called from %s:%d for reason: %s", sourceFile, line, reason);
    // abort need not flush C streams, so buffered trace lines could be lost without this.
    std::fflush(nullptr);
    std::abort();
}

void trace_reset_for_tests() noexcept
{
    TraceState& state = State();
    std::lock_guard<std::mutex> guard(state.configureLock);
    if (state.ownedStream != nullptr)
    {
        std::fclose(state.ownedStream);
        state.ownedStream = nullptr;
    }
    // ConfigureLocked opens a stream only when this is null, so clearing it lets the next
    // configuration choose a new target.
    state.stream.store(nullptr);
    state.startTaken = false;
    state.word.store(kTraceNotConfigured);
}

// Cuts the return type and the parameters off: "void Orvane::Support::Thread::Start(int)" becomes
// "Orvane::Support::Thread::Start". The result is either the caller's buffer or a constant "(?)",
// so it lives no longer than that buffer.
const char* trace_function_name(const char* prettyFunction, char* buffer, std::size_t size) noexcept
{
    if (prettyFunction == nullptr || size == 0)
    {
        return "(?)";
    }
    // The parameter list is the first "(" outside template brackets that does not belong to an
    // operator's name; the name starts after the last blank before it, outside brackets.
    const std::size_t length = std::strlen(prettyFunction);
    // Stays at the full length when no parameter list is found, and the name then runs to the end
    // of the text.
    std::size_t paren = length;
    int angle = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const char c = prettyFunction[i];
        if (c == '<')
        {
            ++angle;
        }
        else if (c == '>' && angle > 0)
        {
            --angle;
        }
        else if (c == '(' && angle == 0)
        {
            // clang names an unnamed namespace "(anonymous namespace)"; it is part of the name.
            constexpr std::string_view kAnonymous = "(anonymous namespace)";
            if (std::string_view(prettyFunction + i, length - i).starts_with(kAnonymous))
            {
                i += kAnonymous.size() - 1;
                continue;
            }
            if (i >= 8 && std::strncmp(prettyFunction + i - 8, "operator", 8) == 0 && i + 1 < length &&
                prettyFunction[i + 1] == ')')
            {
                // In "operator()(int)" the first pair of brackets is the name; this and the loop's
                // own step pass over it, and the next "(" opens the parameters.
                ++i;
                continue;
            }
            paren = i;
            break;
        }
    }
    std::size_t start = 0;
    angle = 0;
    // Runs backwards, so a closing bracket raises the depth and an opening one lowers it. Blanks
    // inside "Map<int, long>" or "(anonymous namespace)" therefore do not end the name, nor does
    // the one in "operator bool".
    for (std::size_t i = paren; i-- > 0;)
    {
        const char c = prettyFunction[i];
        if (c == '>' || c == ')')
        {
            ++angle;
        }
        else if ((c == '<' || c == '(') && angle > 0)
        {
            --angle;
        }
        else if (c == ' ' && angle == 0 &&
                 !(i >= 8 && std::strncmp(prettyFunction + i - 8, "operator", 8) == 0))
        {
            start = i + 1;
            break;
        }
    }
    // A name too long for the buffer loses its end, with one byte kept for the NUL.
    const std::size_t n = std::min(paren - start, size - 1);
    std::memcpy(buffer, prettyFunction + start, n);
    buffer[n] = '\0';
    return buffer;
}

namespace TraceDetail
{
// Level 1, so a throw shows at the lowest active level. The name is built in a local buffer, which
// is enough because the line is written before the call returns.
void TraceThrow(const char* prettyFunction, const char* sourceFile, int line, const char* expression) noexcept
{
    char name[256];
    trace_printf(1, trace_function_name(prettyFunction, name, sizeof name), sourceFile, line, "Throwing: %s",
                 expression);
}

void TraceEntry(const char* prettyFunction, const char* sourceFile, int line) noexcept
{
    char name[256];
    // Level 4 matches the callers' rule that entry lines need a word above 3.
    trace_printf(4, trace_function_name(prettyFunction, name, sizeof name), sourceFile, line,
                 "Entering function");
}

void TraceError(const char* prettyFunction, const char* sourceFile, int line, const char* format,
                ...) noexcept
{
    char name[256];
    va_list args;
    va_start(args, format);
    trace_vprintf(1, trace_function_name(prettyFunction, name, sizeof name), sourceFile, line, format, args);
    va_end(args);
}
} // namespace TraceDetail
} // namespace Orvane::Support
