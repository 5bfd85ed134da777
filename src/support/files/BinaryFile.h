// A file read or written as raw bytes (the product-information file).
#pragma once

#include "support/files/IFile.h"
#include "support/files/PosixFile.h"

namespace Orvane::Support
{
class BinaryFile : public IFile
{
public:
    // Fails with ProductException: "InvalidFileName", "UnrecognizedOpenMode" or "CannotOpenFile".
    BinaryFile(const orvane_wstring& fileName, int openMode);
    ~BinaryFile() override = default;

    bool IsOpen() const override { return m_file.IsOpen(); }
    bool Flush() override { return m_file.Flush(); }
    const orvane_wstring& GetFileName() const override { return m_fileName; }
    std::int64_t GetPosition() override { return m_file.GetPosition(); }
    std::uint64_t Read(void* buffer, std::uint64_t byteCount) override
    {
        return m_file.Read(buffer, byteCount);
    }
    bool Reopen(int openMode) override;
    std::int64_t Seek(std::int64_t offset, unsigned origin) override { return m_file.Seek(offset, origin); }
    std::uint64_t Write(const void* buffer, std::uint64_t byteCount) override
    {
        return m_file.Write(buffer, byteCount);
    }
    using IFile::Write;
    // Grows the file to the size; a smaller size changes nothing and gives -1.
    std::int64_t SetSize(std::int64_t size) override;
    void Clear() override;
    void Close() override { m_file.Close(); }

    // Closes and deletes the file; the outcome of the deletion is not reported.
    void Delete();

private:
    orvane_wstring m_fileName;
    PosixFile m_file;
};
} // namespace Orvane::Support
