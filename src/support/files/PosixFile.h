// The file descriptor and the operations that TextFile and BinaryFile share.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class PosixFile
{
public:
    PosixFile() = default;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() { Close(); }

    // Opens with the flags (O_CLOEXEC added; created files get mode 0600); false and errno on
    // failure, leaving the file closed.
    bool Open(const char* path, int flags);
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_fd >= 0; }
    int GetDescriptor() const noexcept { return m_fd; }

    bool Flush() noexcept;
    std::int64_t GetPosition() noexcept;
    std::uint64_t Read(void* buffer, std::uint64_t byteCount) noexcept;
    std::uint64_t Write(const void* buffer, std::uint64_t byteCount) noexcept;
    std::int64_t Seek(std::int64_t offset, unsigned origin) noexcept;
    std::int64_t GetSize() noexcept;
    bool Truncate(std::int64_t size) noexcept;

private:
    int m_fd = -1;
};
} // namespace Orvane::Support
