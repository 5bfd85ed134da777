/*
 * Keeps one POSIX descriptor in m_fd and passes it to the system calls. Open fills it, Close
 * resets it to -1, and the other operations work on the descriptor's shared file position.
 * Failures come back as false, -1 or a short byte count rather than as exceptions.
 */
#include "support/files/PosixFile.h"

#include "support/files/IFile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Support
{
bool PosixFile::Open(const char* path, int flags)
{
    // Without this, a second Open would overwrite the first descriptor and leak it.
    Close();
    do
    {
        m_fd = ::open(path, flags | O_CLOEXEC, 0600);
    } while (m_fd < 0 && errno == EINTR);
    return m_fd >= 0;
}

void PosixFile::Close() noexcept
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        // With -1 a later Close, such as the destructor's, does nothing; the system may already
        // have reused the old number.
        m_fd = -1;
    }
}

bool PosixFile::Flush() noexcept
{
    return ::fsync(m_fd) == 0;
}

std::int64_t PosixFile::GetPosition() noexcept
{
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    return position < 0 ? -1 : position;
}

std::uint64_t PosixFile::Read(void* buffer, std::uint64_t byteCount) noexcept
{
    ssize_t n = 0;
    do
    {
        n = ::read(m_fd, buffer, static_cast<std::size_t>(byteCount));
    } while (n < 0 && errno == EINTR);
    // An error gives 0 bytes, just like the end of the file.
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

std::uint64_t PosixFile::Write(const void* buffer, std::uint64_t byteCount) noexcept
{
    const char* data = static_cast<const char*>(buffer);
    std::uint64_t written = 0;
    // The system may take only part of the data, so the loop continues after the bytes already
    // written.
    while (written < byteCount)
    {
        const ssize_t n = ::write(m_fd, data + written, static_cast<std::size_t>(byteCount - written));
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return written;
        }
        written += static_cast<std::uint64_t>(n);
    }
    return written;
}

std::int64_t PosixFile::Seek(std::int64_t offset, unsigned origin) noexcept
{
    int whence = SEEK_CUR;
    switch (origin)
    {
    case kSeekOriginBackward:
        // The minimum has no positive counterpart, so negating it would overflow.
        if (offset == std::numeric_limits<std::int64_t>::min())
        {
            return -1;
        }
        // Going back 10 from position 100 becomes lseek(-10, SEEK_CUR), which gives 90.
        offset = -offset;
        break;
    case kSeekOriginBegin:
        whence = SEEK_SET;
        break;
    case kSeekOriginEnd:
        whence = SEEK_END;
        break;
    default:
        break;
    }
    const off_t position = ::lseek(m_fd, offset, whence);
    return position < 0 ? -1 : position;
}

std::int64_t PosixFile::GetSize() noexcept
{
    struct stat info
    {
    };
    return ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
}

bool PosixFile::Truncate(std::int64_t size) noexcept
{
    return ::ftruncate(m_fd, size) == 0;
}
} // namespace Orvane::Support
