// The one interface through which the library reads and writes files.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdarg>
#include <cstdint>

namespace Orvane::Support
{
// Open modes of TextFile and BinaryFile.
enum FileOpenMode : int
{
    kOpenRead = 1,            // read an existing file
    kOpenWriteTruncate = 2,   // write, created or emptied
    kOpenWriteAppend = 3,     // write, created when missing (a text file moves to its end)
    kOpenReadWrite = 4,       // read and write an existing file
    kOpenReadWriteCreate = 5, // read and write; a text file is emptied, a binary file kept
    kOpenReadWriteAlways = 6, // read and write, created when missing (binary: read only)
};

// Seek origins: 2 back from the current position, 3 from the start, 4 from the end, any other
// value forward from the current position.
enum FileSeekOrigin : unsigned
{
    kSeekOriginForward = 1,
    kSeekOriginBackward = 2,
    kSeekOriginBegin = 3,
    kSeekOriginEnd = 4,
};

class IFile
{
public:
    virtual ~IFile() = default;

    virtual bool IsOpen() const = 0;
    virtual bool Flush() = 0;
    virtual const orvane_wstring& GetFileName() const = 0;
    virtual std::int64_t GetPosition() = 0;
    virtual std::uint64_t Read(void* buffer, std::uint64_t byteCount) = 0;
    virtual bool Reopen(int openMode) = 0;
    virtual std::int64_t Seek(std::int64_t offset, unsigned origin) = 0;
    virtual std::uint64_t Write(const void* buffer, std::uint64_t byteCount) = 0;
    virtual std::int64_t SetSize(std::int64_t size) = 0;
    virtual void Clear() = 0;
    virtual void Close() = 0;

    // The text in the application ANSI encoding, without a terminator; the bytes written.
    std::uint64_t Write(const orvane_wstring& text);
    // Exactly the formatted bytes, without a terminator; nothing for a format error.
    std::uint64_t WriteFormatted(const char* format, va_list args);
};
} // namespace Orvane::Support
