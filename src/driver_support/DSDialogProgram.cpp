/*
 * Runs an external program once, feeding it text on standard input and collecting what it prints,
 * and finds the executable to run. RunProgram makes two pipes, starts the child through Spawn,
 * drops its own copies of the child's ends, moves data both ways in Exchange and reaps the child
 * in WaitFor. What goes wrong on the way is returned as text in the outcome. Descriptor objects
 * own the pipe ends, so an early return closes them too.
 */
#include "driver_support/DSDialogProgram.h"

#include "support/platform/ModuleDirectory.h"
#include "support/platform/SigpipeBlock.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Orvane::DriverSupport
{
namespace
{
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The error number is a parameter because posix_spawn returns its error instead of setting errno.
std::string ErrorText(const char* what, int error)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text (maybe not in the buffer).
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return std::string(what) + ": " + text;
}

// A descriptor that closes itself.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return m_fd; }
    void Reset(int fd) noexcept
    {
        // The old descriptor goes first, so fd must be a different one: passing the number already
        // held would close it and then keep it.
        Close();
        m_fd = fd;
    }
    void Close() noexcept
    {
        // -1 means nothing is held, which lets Close be called again by the destructor after an
        // explicit Close.
        if (m_fd >= 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

// A pipe whose two ends are above the standard descriptors and close on exec (the child gets its
// ends only through the dup2 of the spawn).
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        return false;
    }
    // Both ends get their owners before any further step, so a failing fcntl below leaks neither.
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    // An application that has closed its standard input can get 0 from pipe2. Were the child's
    // output end 0, the first dup2 in Spawn would overwrite it with the input end before the
    // second could copy it to 1.
    for (Descriptor* end : {&readEnd, &writeEnd})
    {
        if (end->Get() <= STDERR_FILENO)
        {
            // Takes the lowest free number from 3 up; the Reset below then closes the low one.
            const int moved = ::fcntl(end->Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (moved < 0)
            {
                return false;
            }
            end->Reset(moved);
        }
    }
    return true;
}

// The spawn's file actions and attributes, released on every way out.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool haveActions = false;
    bool haveAttributes = false;
    ~SpawnSetup()
    {
        if (haveActions)
        {
            posix_spawn_file_actions_destroy(&actions);
        }
        if (haveAttributes)
        {
            posix_spawnattr_destroy(&attributes);
        }
    }
};

int Spawn(const std::string& path, const std::vector<std::string>& arguments, int childInput, int childOutput,
          pid_t& pid)
{
    // Returns 0 or an error number, and pid counts only after 0.
    SpawnSetup setup;
    int error = posix_spawn_file_actions_init(&setup.actions);
    if (error != 0)
    {
        return error;
    }
    // Set only once the init has succeeded, so the destructor never destroys an object that was
    // not initialised.
    setup.haveActions = true;
    // The order matters: the pipe ends lie above 2, so closing everything from 3 up before the two
    // dup2 calls would take them away.
    if ((error = posix_spawn_file_actions_adddup2(&setup.actions, childInput, STDIN_FILENO)) != 0 ||
        (error = posix_spawn_file_actions_adddup2(&setup.actions, childOutput, STDOUT_FILENO)) != 0 ||
        (error = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1)) != 0)
    {
        return error;
    }
    if ((error = posix_spawnattr_init(&setup.attributes)) != 0)
    {
        return error;
    }
    setup.haveAttributes = true;
    // The program starts with no signal blocked and SIGPIPE at its default, whatever the caller did.
    sigset_t none;
    sigset_t pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Without the two flags, posix_spawn would ignore the signal mask and the default set stored
    // here.
    if ((error = posix_spawnattr_setsigmask(&setup.attributes, &none)) != 0 ||
        (error = posix_spawnattr_setsigdefault(&setup.attributes, &pipeSignal)) != 0 ||
        (error = posix_spawnattr_setflags(&setup.attributes,
                                          POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) != 0)
    {
        return error;
    }
    // The pointers borrow from path and arguments, which outlive the call; the list must end with
    // a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
}

// Writes the input and reads the output until the program closes its standard output.
std::string Exchange(Descriptor& toChild, Descriptor& fromChild, const std::string& input,
                     std::size_t maxOutput, std::string& output)
{
    // Reading and writing share one loop because a program that fills its output pipe before it
    // has read all its input would block, and a caller still stuck in a write would then wait for
    // it forever.
    std::size_t written = 0;
    if (input.empty())
    {
        // With nothing to send, the program sees end of file at once.
        toChild.Close();
    }
    char buffer[4096];
    while (fromChild.Get() >= 0)
    {
        // The output comes first so that a count of 1 leaves out the input once it is closed.
        pollfd fds[2] = {{fromChild.Get(), POLLIN, 0}, {toChild.Get(), POLLOUT, 0}};
        const nfds_t count = toChild.Get() >= 0 ? 2 : 1;
        if (::poll(fds, count, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return ErrorText("poll", errno);
        }
        // Any event counts, not only POLLOUT: when the reader is gone poll reports an error, and
        // the write then fails and closes this end.
        if (count == 2 && fds[1].revents != 0)
        {
            const ssize_t n = ::write(toChild.Get(), input.data() + written, input.size() - written);
            if (n > 0)
            {
                // A write may take only a part: of 10000 bytes it may take 4096, and the next one
                // starts at offset 4096 with 5904 left.
                written += static_cast<std::size_t>(n);
            }
            // A program that stops reading (or has died) gets no more; its answer still counts.
            if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN))
            {
                toChild.Close();
            }
        }
        // A hangup may come without POLLIN; the read then returns 0, which closes the end and
        // finishes the loop.
        if (fds[0].revents != 0)
        {
            const ssize_t n = ::read(fromChild.Get(), buffer, sizeof buffer);
            if (n > 0)
            {
                output.append(buffer, static_cast<std::size_t>(n));
                // Checked after the append, so exactly maxOutput bytes pass, and a refused output
                // can exceed the limit by up to one buffer.
                if (output.size() > maxOutput)
                {
                    return "the program wrote more than " + std::to_string(maxOutput) + " bytes";
                }
            }
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            {
                fromChild.Close();
            }
        }
    }
    return {};
}

// The exit code, -1 for a signal or a status that cannot be had (the application reaps its
// children itself, say).
int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
    {
        // A signal handler that interrupts the wait does not end it.
        if (errno != EINTR)
        {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

bool HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::string FindDialogProgram(const char* programName, const void* moduleAddress)
{
    const char* named = std::getenv("ORVANE_SETUP_PROGRAM");
    std::string path =
        named != nullptr ? std::string(named) : Support::GetModuleDirectoryBytes(moduleAddress);
    // A variable that is set but empty still counts as named: the path stays empty and is refused
    // below, with no fallback to the module's directory.
    if (named == nullptr)
    {
        if (path.empty())
        {
            return {};
        }
        path += programName;
    }
    struct stat info = {};
    // A relative path is refused, as it would depend on the current directory. stat follows links,
    // so a link to a regular file passes.
    if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(path.c_str(), X_OK) != 0)
    {
        return {};
    }
    return path;
}

DSProgramOutcome RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& input, std::size_t maxOutput)
{
    DSProgramOutcome outcome;
    Descriptor childInput;
    Descriptor toChild;
    Descriptor fromChild;
    Descriptor childOutput;
    if (!MakePipe(childInput, toChild) || !MakePipe(fromChild, childOutput))
    {
        outcome.failure = ErrorText("pipe", errno);
        return outcome;
    }
    pid_t pid = 0;
    const int error = Spawn(path, arguments, childInput.Get(), childOutput.Get(), pid);
    // Were childOutput kept open here, the read in Exchange would never see end of file, even
    // after the program had exited.
    childInput.Close();
    childOutput.Close();
    if (error != 0)
    {
        outcome.failure = ErrorText(path.c_str(), error);
        return outcome;
    }
    outcome.ran = true;
    // Poll promises room for some bytes only, and a blocking write of a long input would wait
    // until all of it was taken. The child's ends are separate open files and stay blocking.
    for (const Descriptor* end : {&toChild, &fromChild})
    {
        ::fcntl(end->Get(), F_SETFL, ::fcntl(end->Get(), F_GETFL) | O_NONBLOCK);
    }
    {
        const Support::SigpipeBlock noSigpipe;
        outcome.failure = Exchange(toChild, fromChild, input, maxOutput, outcome.output);
    }
    // Exchange can return with the input still open when the program closes its output first.
    // Closing it before the wait gives end of file to a program that is still reading.
    toChild.Close();
    fromChild.Close();
    // After a failed exchange the program may still be running, and WaitFor has no time limit.
    if (!outcome.failure.empty())
    {
        ::kill(pid, SIGKILL);
    }
    // A killed program is reaped as well, so no zombie stays behind; its status is -1.
    outcome.exitStatus = WaitFor(pid);
    return outcome;
}
} // namespace Orvane::DriverSupport
