/*
 * Reads lines through a 4096-byte read-ahead buffer, while writes and block reads go straight to
 * the PosixFile. The descriptor can therefore stand further on than the caller has read.
 * Operations that depend on the position first call DropReadAhead; those that close the file or go
 * to its start just empty the buffer.
 */
#include "support/files/TextFile.h"

#include "support/exceptions/ProductException.h"
#include "support/files/FileOpenFlags.h"
#include "support/files/FileSystemUtils.h"
#include "support/files/SystemErrorText.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <unistd.h>

namespace Orvane::Support
{
TextFile::TextFile(const orvane_wstring& fileName, int openMode) : m_fileName(fileName)
{
    if (m_fileName.IsEmpty())
    {
        ORVANE_THROW(ProductException("InvalidFileName"));
    }
    const int flags = GetOpenFlags(openMode, FileKind::Text);
    if (openMode != kOpenRead)
    {
        FileSystemUtils::CreateFileDirectory(m_fileName);
    }
    const std::string path = m_fileName.GetAsUTF8();
    if (!m_file.Open(path.c_str(), flags))
    {
        ThrowCannotOpenFile(path.c_str());
    }
    if (openMode == kOpenWriteAppend && m_file.Seek(0, kSeekOriginEnd) < 0)
    {
        // The error text is taken first, because tracing and Close can change errno.
        const orvane_wstring error = GetLastErrorMessage();
        ORVANE_TRACE_ERROR("lseek() failed for file '%s': %s", path.c_str(), error.GetAsUTF8().c_str());
        m_file.Close();
        ORVANE_THROW(ProductException("CannotSetFilePosition"));
    }
}

bool TextFile::NextByte(unsigned char& byte)
{
    // Equal indexes mean an empty buffer. After a read of 0 bytes both are 0, so the next call
    // asks the file again and finds data added since.
    if (m_readAheadStart == m_readAheadEnd)
    {
        m_readAheadStart = 0;
        m_readAheadEnd = static_cast<std::size_t>(m_file.Read(m_readAhead, sizeof m_readAhead));
        if (m_readAheadEnd == 0)
        {
            return false;
        }
    }
    byte = static_cast<unsigned char>(m_readAhead[m_readAheadStart++]);
    return true;
}

void TextFile::DropReadAhead()
{
    if (m_readAheadStart != m_readAheadEnd)
    {
        // After a 4096-byte read of which 100 bytes were used, this seeks back 3996, to position
        // 100.
        m_file.Seek(static_cast<std::int64_t>(m_readAheadEnd - m_readAheadStart), kSeekOriginBackward);
    }
    m_readAheadStart = m_readAheadEnd = 0;
}

bool TextFile::ReadLine(std::string& line)
{
    line.clear();
    unsigned char byte = 0;
    // Only an end before the first byte gives false: "a\r\nb" yields "a", then "b", then false,
    // and an empty line yields true with an empty string.
    if (!NextByte(byte))
    {
        return false;
    }
    do
    {
        if (byte == '\n')
        {
            return true;
        }
        if (byte != '\r')
        {
            line.push_back(static_cast<char>(byte));
        }
    } while (NextByte(byte));
    return true;
}

std::int64_t TextFile::GetSize()
{
    return m_file.GetSize();
}

bool TextFile::Flush()
{
    return m_file.Flush();
}

std::int64_t TextFile::GetPosition()
{
    DropReadAhead();
    return m_file.GetPosition();
}

std::uint64_t TextFile::Read(void* buffer, std::uint64_t byteCount)
{
    DropReadAhead();
    return m_file.Read(buffer, byteCount);
}

bool TextFile::Reopen(int openMode)
{
    // The buffered bytes belong to the old descriptor and must not be served from the new one.
    m_readAheadStart = m_readAheadEnd = 0;
    m_file.Close();
    const int flags = GetOpenFlags(openMode, FileKind::Text);
    return m_file.Open(m_fileName.GetAsUTF8().c_str(), flags);
}

std::int64_t TextFile::Seek(std::int64_t offset, unsigned origin)
{
    DropReadAhead();
    return m_file.Seek(offset, origin);
}

std::uint64_t TextFile::Write(const void* buffer, std::uint64_t byteCount)
{
    DropReadAhead();
    return m_file.Write(buffer, byteCount);
}

void TextFile::Clear()
{
    m_readAheadStart = m_readAheadEnd = 0;
    // Truncating does not move the position; without the seek, the next write could land past the
    // new end and leave a gap of zero bytes.
    if (m_file.Seek(0, kSeekOriginBegin) < 0)
    {
        ORVANE_THROW(ProductException("CannotSetFilePosition"));
    }
    if (!m_file.Truncate(0))
    {
        ORVANE_THROW(ProductException("IOError"));
    }
}

void TextFile::Close()
{
    m_readAheadStart = m_readAheadEnd = 0;
    m_file.Close();
}
} // namespace Orvane::Support
