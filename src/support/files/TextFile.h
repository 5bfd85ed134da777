// A file read line by line or written as text: log files, the ini file, message files and DSN
// definition files. Opening for writing creates a missing last directory of the path.
#pragma once

#include "support/files/IFile.h"
#include "support/files/PosixFile.h"

#include <string>

namespace Orvane::Support
{
class TextFile : public IFile
{
public:
    // Fails with ProductException: "InvalidFileName", "UnrecognizedOpenMode", "CannotOpenFile"
    // (name and system error text) or "CannotSetFilePosition".
    TextFile(const orvane_wstring& fileName, int openMode);
    ~TextFile() override = default;

    // The next line without its line end (carriage returns dropped); false only at the end of
    // the file with nothing read. Every byte value, 0xFF included, is data.
    bool ReadLine(std::string& line);

    std::int64_t GetSize();

    bool IsOpen() const override { return m_file.IsOpen(); }
    bool Flush() override;
    const orvane_wstring& GetFileName() const override { return m_fileName; }
    std::int64_t GetPosition() override;
    std::uint64_t Read(void* buffer, std::uint64_t byteCount) override;
    bool Reopen(int openMode) override;
    std::int64_t Seek(std::int64_t offset, unsigned origin) override;
    std::uint64_t Write(const void* buffer, std::uint64_t byteCount) override;
    using IFile::Write;
    std::int64_t SetSize(std::int64_t) override { return -1; }
    void Clear() override;
    void Close() override;

private:
    bool NextByte(unsigned char& byte);
    // Gives unread read-ahead bytes back to the file, so other operations see the true position.
    void DropReadAhead();

    PosixFile m_file;
    orvane_wstring m_fileName;
    char m_readAhead[4096];
    std::size_t m_readAheadStart = 0;
    std::size_t m_readAheadEnd = 0;
};
} // namespace Orvane::Support
