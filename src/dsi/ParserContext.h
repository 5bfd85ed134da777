// Parses one XML message file with Expat, chunk by chunk: root "Messages", "Package" elements
// (DefaultComponent, ID) holding "Error" elements (Key, NativeErrorCode, optional Component and
// Params) whose character data is the text. Each message goes to the sink as its end tag is seen,
// as "[component] (native) text"; when the sink has what it waited for the parser is suspended
// and the next call resumes from the same byte, so a file is read only as far as needed.
#pragma once

#include "dsi/IMessageSink.h"
#include "support/files/IFile.h"

#include <array>
#include <cstdint>
#include <expat.h>
#include <memory>
#include <optional>
#include <string>

namespace Orvane::DSI
{
class ParserContext
{
public:
    static constexpr std::size_t kChunkSize = 8192;

    // Takes the open file; an empty file throws std::runtime_error "Error message file was empty.".
    explicit ParserContext(std::unique_ptr<Support::IFile> file);
    ~ParserContext();
    ParserContext(const ParserContext&) = delete;
    ParserContext& operator=(const ParserContext&) = delete;

    // True: the sink asked to stop, and the next call goes on after that message. False: the
    // document is complete (or was before). Malformed files throw std::runtime_error.
    bool ParseXMLFile(IMessageSink& sink);
    // Stops the parser for good and closes the file.
    void StopParser();

    // The Expat callbacks' members; they may throw, the free callbacks catch.
    void StartElementHandler(const char* name, const char** attributes);
    void EndElementHandler(const char* name);
    void CharacterDataHandler(const char* data, int length);
    // Logs the exception in flight and stops the parser; for the callback guards.
    void OnCallbackException() noexcept;

private:
    enum State
    {
        kOutside = 0,
        kInMessages = 1,
        kInPackage = 2,
        kInError = 3,
        kFinished = 4,
    };

    void FillBuffer();
    void ProcessPackage(const char** attributes);
    void ProcessError(const char** attributes);
    void OnMissingAttribute(const char* function, const char* element, const char* attribute);
    unsigned long long CurrentLine() const;
    std::string FileName() const;

    std::unique_ptr<Support::IFile> m_file;
    std::array<char, kChunkSize> m_buffer{};
    std::int32_t m_validBytes = 0;
    IMessageSink* m_sink = nullptr;
    State m_state = kOutside;
    std::int32_t m_packageId = 0;
    Support::orvane_wstring m_key;
    std::optional<Support::orvane_wstring> m_component;
    std::int32_t m_nativeErrorCode = 0;
    std::uint16_t m_parameterCount = 0;
    Support::orvane_wstring m_defaultComponent;
    std::string m_text;
    XML_Parser m_parser = nullptr;
    bool m_suspended = false;
    bool m_endOfFile = false;
    bool m_stopped = false;
    bool m_packageSeen = false;
};
} // namespace Orvane::DSI
