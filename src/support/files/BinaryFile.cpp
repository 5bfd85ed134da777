/*
 * Opens a file by mode and then changes its size, empties it or deletes it through one PosixFile.
 * The name is kept because Reopen and Delete need it after the descriptor is closed.
 */
#include "support/files/BinaryFile.h"

#include "support/exceptions/ProductException.h"
#include "support/files/FileOpenFlags.h"
#include "support/trace/TraceMacros.h"

#include <unistd.h>

namespace Orvane::Support
{
BinaryFile::BinaryFile(const orvane_wstring& fileName, int openMode) : m_fileName(fileName)
{
    if (m_fileName.IsEmpty())
    {
        ORVANE_THROW(ProductException("InvalidFileName"));
    }
    const int flags = GetOpenFlags(openMode, FileKind::Binary);
    const std::string path = m_fileName.GetAsUTF8();
    if (!m_file.Open(path.c_str(), flags))
    {
        ThrowCannotOpenFile(path.c_str());
    }
}

bool BinaryFile::Reopen(int openMode)
{
    // Closed before the mode is checked: an unrecognized mode throws with the old file already
    // closed. A failed open is returned here, not thrown as in the constructor.
    m_file.Close();
    const int flags = GetOpenFlags(openMode, FileKind::Binary);
    return m_file.Open(m_fileName.GetAsUTF8().c_str(), flags);
}

std::int64_t BinaryFile::SetSize(std::int64_t size)
{
    const std::int64_t current = m_file.GetSize();
    // With a current size of 100, a request for 50 gives -1 and one for 200 goes on to grow the
    // file.
    if (current < 0 || size < current)
    {
        return -1;
    }
    if (m_file.Seek(size, kSeekOriginBegin) < 0 || !m_file.Truncate(size))
    {
        return -1;
    }
    return size;
}

void BinaryFile::Clear()
{
    if (m_file.Seek(0, kSeekOriginBegin) < 0)
    {
        ORVANE_THROW(ProductException("CannotSetFilePosition"));
    }
    if (!m_file.Truncate(0))
    {
        ORVANE_THROW(ProductException("IOError"));
    }
}

void BinaryFile::Delete()
{
    m_file.Close();
    ::unlink(m_fileName.GetAsUTF8().c_str());
}
} // namespace Orvane::Support
