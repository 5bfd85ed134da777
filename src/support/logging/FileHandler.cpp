/*
 * Appends formatted lines to a log file and shifts the files along when the current one reaches
 * its maximum size. The names are worked out once, in the constructor, with the current file at
 * index 0 and the oldest at the end. m_opened records that a first open succeeded, while m_file
 * shows whether a file is there now; the two differ after a rotation that could not open a new
 * file. The lock covers both.
 */
#include "support/logging/FileHandler.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/files/FileSystemUtils.h"
#include "support/logging/LogFileSettings.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::Support
{
namespace
{
std::vector<orvane_wstring> RotationNames(const orvane_wstring& path, std::uint32_t count)
{
    // The current file always comes first, so the list is never empty; a count of 3 gives
    // name.log, name.1.log and name.2.log.
    std::vector<orvane_wstring> names{path};
    if (count < 2)
    {
        return names;
    }
    orvane_wstring directory;
    orvane_wstring fileName;
    FileSystemUtils::SplitPath(path, directory, fileName);
    orvane_wstring stem;
    orvane_wstring extension;
    FileSystemUtils::SplitFileExtension(fileName, stem, extension);
    names.reserve(count);
    for (std::uint32_t n = 1; n < count; ++n)
    {
        names.push_back(directory + stem + orvane_wstring("." + std::to_string(n)) + extension);
    }
    return names;
}
} // namespace

FileHandler::FileHandler(const orvane_wstring& path, std::uint32_t maximumSize, std::uint32_t count)
    : m_maximumSize(maximumSize), m_count(count > kMaximumLogFileCount ? kMaximumLogFileCount : count),
      m_path(path)
{
    if (count == 0)
    {
        const MessageParameters msgParams{orvane_wstring("FileHandler"),
                                          orvane_wstring(std::to_string(__LINE__))};
        ORVANE_THROW(InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG), msgParams));
    }
    m_names = RotationNames(m_path, m_count);
}

bool FileHandler::IsUsable()
{
    CriticalSectionLock lock(m_lock);
    if (!m_opened)
    {
        try
        {
            m_file = std::make_unique<TextFile>(m_names[0], kOpenWriteAppend);
            m_opened = true;
            m_openFailure.reset();
        }
        catch (const ErrorException& e)
        {
            // m_opened stays false here, so the next call tries again.
            m_openFailure = std::make_unique<ErrorException>(e);
            return false;
        }
    }
    return m_file != nullptr && m_file->IsOpen();
}

std::unique_ptr<ErrorException> FileHandler::GetOpenFailure()
{
    CriticalSectionLock lock(m_lock);
    // The caller gets a copy, which stays valid when another thread replaces the stored failure.
    return m_openFailure != nullptr && (m_file == nullptr || !m_file->IsOpen())
               ? std::make_unique<ErrorException>(*m_openFailure)
               : nullptr;
}

void FileHandler::Write(const char* format, va_list args)
{
    CriticalSectionLock lock(m_lock);
    if (!m_opened)
    {
        m_file = std::make_unique<TextFile>(m_names[0], kOpenWriteAppend);
        m_opened = true;
    }
    if (m_file == nullptr || !m_file->IsOpen())
    {
        // An earlier rotation could not reopen the file: the caller sends the line elsewhere.
        ORVANE_THROW(ProductException("IOError"));
    }
    m_file->WriteFormatted(format, args);
    m_file->Write("\r\n", 2);
    if (m_maximumSize != 0)
    {
        const std::int64_t size = m_file->GetSize();
        // The size is checked after the line is written, so a file may pass the maximum by part of
        // a line. With a maximum of 1000, a file of 990 bytes grows to 1022 with a 30-byte line
        // and its line end, then rotates. A failed size query gives -1, which the cast would turn
        // into a huge number.
        if (size >= 0 && static_cast<std::uint64_t>(size) >= m_maximumSize)
        {
            Rotate();
        }
    }
}

void FileHandler::Rotate()
{
    // The file is closed before it is renamed, and Rotate relies on Write holding the lock.
    m_file.reset();
    FileSystemUtils::RemoveFile(m_names.back());
    // Going from the oldest down keeps a rename from overwriting a file not yet moved: with three
    // names, .1 becomes .2 before the current file becomes .1. With one name the loop does not
    // run, as the file itself was just removed.
    for (std::size_t n = m_names.size() - 1; n >= 1; --n)
    {
        FileSystemUtils::RenameFile(m_names[n - 1], m_names[n]);
    }
    try
    {
        m_file = std::make_unique<TextFile>(m_names[0], kOpenWriteTruncate);
    }
    catch (const ErrorException& e)
    {
        m_file.reset();
        m_openFailure = std::make_unique<ErrorException>(e);
    }
}
} // namespace Orvane::Support
