/*
 * Runs a read, change and replace cycle under an flock. RewriteFileLocked resolves the path, takes
 * the lock, lets the callback edit the lines and has ReplaceWhole swap in the result. Failures
 * travel back as errno values, with 0 for success.
 */
#include "support/files/LockedFileRewrite.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Orvane::Support
{
namespace
{
constexpr auto kLockPatience = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

// Closes the descriptor on every way out of a scope. For the lock file this also releases the
// flock, so the lock lasts until RewriteFileLocked returns, after the rename. Copying is deleted
// because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// The file a path names, symbolic links followed; the path itself when it does not exist yet.
std::string Resolved(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

int Lock(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    // A blocking flock has no time limit, so the lock is polled every 5 ms until the deadline. The
    // steady clock keeps the wait unaffected by changes of the system time.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            return errno;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    return 0;
}

// The file's lines without their line ends; none for a missing file.
int ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
    {
        // A missing file counts as one without lines, which lets the change create it.
        return errno == ENOENT ? 0 : errno;
    }
    std::string text;
    char buffer[8192];
    for (;;)
    {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            return errno;
        }
        if (count == 0)
        {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    for (std::size_t start = 0; start < text.size();)
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over the line end: "a\nb\n" moves start from 0 to 2 to 4 and gives "a" and "b",
        // with no empty line after the last one. Without a final line end, start passes the size
        // and the loop ends too.
        start = end + 1;
    }
    return 0;
}

int WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();)
    {
        // A write may take only part of the bytes, so each round goes on from what is done.
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            // A count of 0 sets no errno, and retrying could loop forever, so it is reported as
            // EIO.
            return count < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

// Writes the lines under a temporary name beside the file and renames it over the file.
int ReplaceWhole(const std::string& path, const std::vector<std::string>& lines)
{
    struct stat info
    {
    };
    const bool existed = ::stat(path.c_str(), &info) == 0;
    // The same directory keeps both names on one file system, which rename requires. mkostemp
    // fills in the X characters in place, so this string is then the real name for rename and
    // unlink.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        return errno;
    }
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
        text += '\n';
    }
    int error = 0;
    // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly; fchmod is
    // not subject to the umask.
    if (::fchmod(fd, existed ? (info.st_mode & 07777) : 0644) != 0)
    {
        error = errno;
    }
    if (error == 0 && existed && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()))
    {
        // Only where the process may: another owner stays unchanged otherwise.
        [[maybe_unused]] const int ignored = ::fchown(fd, info.st_uid, info.st_gid);
    }
    if (error == 0)
    {
        error = WriteAll(fd, text);
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
    {
        error = errno;
    }
    // Closes even after an earlier error, but keeps that first error as the result.
    if (::close(fd) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        ::unlink(temporary.c_str());
    }
    return error;
}
} // namespace

std::string LockFileOf(const std::string& path)
{
    return Resolved(path) + ".lock";
}

int RewriteFileLocked(const std::string& path,
                      const std::function<int(std::vector<std::string>& lines)>& change)
{
    // Resolved once for the lock, the reading and the rename, so writers coming through a link and
    // through the real path meet at one lock.
    const std::string target = Resolved(path);
    // Read access is enough to lock; the file stays for the next writer (removing it would let two
    // writers hold locks on different files).
    const Descriptor lock(::open((target + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
    if (lock.Get() < 0)
    {
        return errno;
    }
    if (const int error = Lock(lock.Get()); error != 0)
    {
        return error;
    }
    std::vector<std::string> lines;
    // Read only once the lock is held; lines read earlier could miss another writer's change and
    // overwrite it.
    if (const int error = ReadLines(target, lines); error != 0)
    {
        return error;
    }
    if (const int answer = change(lines); answer != 0)
    {
        // errno values are positive, so kLeaveFileUnchanged cannot be mistaken for a failure.
        return answer == kLeaveFileUnchanged ? 0 : answer;
    }
    return ReplaceWhole(target, lines);
}
} // namespace Orvane::Support
