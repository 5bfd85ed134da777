// One fuzz input: the bytes as a message file. The parser either reads it or throws
// std::runtime_error or ErrorException; read in one go or stopped after chosen messages and
// resumed, it must deliver the same messages in the same order and end the same way.
#pragma once

#include "dsi/ParserContext.h"
#include "support/exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane::DSI::Fuzzing
{
// A read-only file over bytes in memory, read in pieces of a chosen size.
class MemoryFile : public Support::IFile
{
public:
    MemoryFile(std::string bytes, std::size_t piece) : m_bytes(std::move(bytes)), m_piece(piece == 0 ? 1 : piece) {}

    bool IsOpen() const override { return m_open; }
    bool Flush() override { return true; }
    const Support::orvane_wstring& GetFileName() const override { return m_name; }
    std::int64_t GetPosition() override { return static_cast<std::int64_t>(m_position); }
    std::uint64_t Read(void* buffer, std::uint64_t byteCount) override
    {
        if (!m_open)
        {
            return 0;
        }
        const std::size_t count = std::min<std::size_t>({byteCount, m_piece, m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }
    bool Reopen(int) override { return false; }
    std::int64_t Seek(std::int64_t, unsigned) override { return -1; }
    std::uint64_t Write(const void*, std::uint64_t) override { return 0; }
    using IFile::Write;
    std::int64_t SetSize(std::int64_t) override { return -1; }
    void Clear() override {}
    void Close() override { m_open = false; }

private:
    std::string m_bytes;
    std::size_t m_piece;
    std::size_t m_position = 0;
    bool m_open = true;
    Support::orvane_wstring m_name{u"fuzz.xml"};
};

class RecordingSink : public IMessageSink
{
public:
    explicit RecordingSink(std::uint8_t stopEvery) : m_stopEvery(stopEvery) {}

    bool AddMessage(std::int32_t componentId, const Support::orvane_wstring& key, Support::orvane_wstring text,
                    std::int32_t nativeErrorCode) override
    {
        messages.push_back(std::to_string(componentId) + "|" + key.GetAsUTF8() + "|" + text.GetAsUTF8() + "|" +
                           std::to_string(nativeErrorCode));
        return m_stopEvery != 0 && messages.size() % m_stopEvery == 0;
    }

    std::vector<std::string> messages;

private:
    std::uint8_t m_stopEvery;
};

// Every message, then "end" or the failure's text.
inline std::vector<std::string> ReadAll(const std::string& bytes, std::size_t piece, std::uint8_t stopEvery)
{
    RecordingSink sink(stopEvery);
    std::string outcome = "end";
    try
    {
        ParserContext context(std::make_unique<MemoryFile>(bytes, piece));
        for (int calls = 0; context.ParseXMLFile(sink); ++calls)
        {
            if (calls > 1000000)
            {
                throw std::logic_error("the parser never ends");
            }
        }
    }
    catch (const std::runtime_error& e)
    {
        outcome = e.what();
    }
    catch (const Support::ErrorException& e)
    {
        outcome = e.GetMessageKeyOrText().GetAsUTF8();
    }
    sink.messages.push_back(outcome);
    return sink.messages;
}

// Empty when the input behaves; otherwise what went wrong. The first byte chooses how often the
// sink stops the parser, the second how the file is read in pieces.
inline std::string FuzzMessageFileOnce(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
    {
        return {};
    }
    const std::uint8_t stopEvery = static_cast<std::uint8_t>(data[0] % 4);
    const std::size_t piece = 1 + (static_cast<std::size_t>(data[1]) * 97) % ParserContext::kChunkSize;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::vector<std::string> whole = ReadAll(bytes, ParserContext::kChunkSize, 0);
    const std::vector<std::string> stopped = ReadAll(bytes, piece, stopEvery);
    if (whole != stopped)
    {
        return "stopping after every " + std::to_string(stopEvery) + " messages with reads of " +
               std::to_string(piece) + " bytes changed the outcome: " + whole.back() + " vs " + stopped.back() + " (" +
               std::to_string(whole.size()) + " vs " + std::to_string(stopped.size()) + " entries)";
    }
    return {};
}
} // namespace Orvane::DSI::Fuzzing
