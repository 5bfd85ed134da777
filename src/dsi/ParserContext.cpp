/*
 * Turns an XML message file into calls on a sink, with Expat pushing tags and text into a small
 * state machine. ParseXMLFile feeds m_buffer to the parser chunk by chunk; the free callbacks pass
 * what Expat finds to the handlers, which move m_state, collect the attributes and text of the
 * current message and hand it over at its end tag. A failure inside a callback is logged and stops
 * the parser, so it leaves ParseXMLFile as a std::runtime_error once Expat has returned.
 * m_suspended marks a pause that can be resumed, m_stopped a stop that cannot.
 */
#include "dsi/ParserContext.h"

#include "dsi/DSIException.h"
#include "dsi/MessageLog.h"
#include "support/exceptions/ErrorException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <cstring>
#include <stdexcept>

namespace Orvane::DSI
{
using namespace Support;

namespace
{
// Expat is C code, so no exception may unwind through its frames: each of these three callbacks
// catches whatever its handler throws and turns it into a stopped parser.
void XMLCALL StartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<ParserContext*>(userData);
    try
    {
        context->StartElementHandler(name, attributes);
    }
    catch (...)
    {
        context->OnCallbackException();
    }
}

void XMLCALL EndElement(void* userData, const XML_Char* name)
{
    auto* context = static_cast<ParserContext*>(userData);
    try
    {
        context->EndElementHandler(name);
    }
    catch (...)
    {
        context->OnCallbackException();
    }
}

void XMLCALL CharacterData(void* userData, const XML_Char* data, int length)
{
    auto* context = static_cast<ParserContext*>(userData);
    try
    {
        context->CharacterDataHandler(data, length);
    }
    catch (...)
    {
        context->OnCallbackException();
    }
}

const char* FindAttribute(const char** attributes, const char* name)
{
    // Expat passes attributes as one array of alternating names and values that ends with a null
    // pointer, hence the step of two. The returned value belongs to Expat and lasts only for the
    // callback, so callers convert or copy it at once.
    for (const char** entry = attributes; entry != nullptr && *entry != nullptr; entry += 2)
    {
        if (std::strcmp(entry[0], name) == 0)
        {
            return entry[1];
        }
    }
    return nullptr;
}

[[noreturn]] void ThrowRuntimeError(const char* text)
{
    ORVANE_THROW(std::runtime_error(text));
}
} // namespace

ParserContext::ParserContext(std::unique_ptr<IFile> file) : m_file(std::move(file))
{
    // With no encoding given, Expat goes by the document's own declaration or byte order mark. The
    // handlers receive UTF-8 in either case.
    m_parser = XML_ParserCreate(nullptr);
    if (m_parser == nullptr)
    {
        ORVANE_THROW(ErrorException(DIAG_GENERAL_ERROR,
                                    orvane_wstring("Cannot create XML parser (XML_ParserCreate() returned NULL).")));
    }
    // Expat keeps this address for the callbacks, so the object must stay where it is; the deleted
    // copy operations see to that.
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &StartElement, &EndElement);
    XML_SetCharacterDataHandler(m_parser, &CharacterData);
    FillBuffer();
    // The destructor does not run for a constructor that throws, so the parser is freed here by
    // hand.
    if (m_validBytes == 0 && m_endOfFile)
    {
        LogMessageError("ParserContext", "ParserContext", "Error message file '%s' was empty.", FileName().c_str());
        XML_ParserFree(m_parser);
        m_parser = nullptr;
        ThrowRuntimeError("Error message file was empty.");
    }
}

ParserContext::~ParserContext()
{
    // Destroyed between two messages, the parser is still paused and the file may still be open;
    // StopParser ends both.
    if (m_suspended)
    {
        StopParser();
    }
    if (m_parser != nullptr)
    {
        XML_ParserFree(m_parser);
    }
}

std::string ParserContext::FileName() const
{
    return m_file != nullptr ? m_file->GetFileName().GetAsUTF8() : std::string();
}

unsigned long long ParserContext::CurrentLine() const
{
    return static_cast<unsigned long long>(XML_GetCurrentLineNumber(m_parser));
}

// Loads the next chunk and finds out whether it is the last. A full chunk leaves that open; a
// short one is followed by a second read, and only a read of 0 bytes counts as the end. With reads
// that fill the request where they can, a file of 10000 bytes gives 8192 bytes, then 1808 with
// m_endOfFile set.
void ParserContext::FillBuffer()
{
    m_validBytes = 0;
    if (m_endOfFile)
    {
        return;
    }
    const std::uint64_t first = m_file->Read(m_buffer.data(), kChunkSize);
    m_validBytes = static_cast<std::int32_t>(first);
    if (first == 0)
    {
        m_endOfFile = true;
    }
    else if (first < kChunkSize)
    {
        const std::uint64_t second = m_file->Read(m_buffer.data() + first, kChunkSize - first);
        m_validBytes += static_cast<std::int32_t>(second);
        m_endOfFile = second == 0;
    }
    if (m_endOfFile)
    {
        m_file->Close();
    }
}

bool ParserContext::ParseXMLFile(IMessageSink& sink)
{
    // Clears m_sink on every way out, exceptions included, because the sink is only borrowed for
    // this call.
    struct SinkScope
    {
        IMessageSink*& slot;
        ~SinkScope() { slot = nullptr; }
    } scope{m_sink};
    m_sink = &sink;
    while (m_state != kFinished)
    {
        // A file that ends on a chunk boundary reaches its end with an empty chunk: it is given
        // to Expat as the final one, which completes the document or reports what is missing.
        const XML_Status status =
            m_suspended ? XML_ResumeParser(m_parser)
                        : XML_Parse(m_parser, m_buffer.data(), m_validBytes, m_endOfFile ? XML_TRUE : XML_FALSE);
        // Errors in the XML arrive here, and so does a StopParser made inside a callback, which
        // Expat reports as an aborted parse.
        if (status == XML_STATUS_ERROR)
        {
            // Set before the throw, so that a later call returns false instead of feeding a failed
            // parser again.
            m_state = kFinished;
            const XML_Error code = XML_GetErrorCode(m_parser);
            const XML_LChar* text = XML_ErrorString(code);
            LogMessageError("DSIXmlMessageReader", "ParseXMLFile", "Parsing error occurred at line %llu of file \"%s\": (%d) %s",
                            CurrentLine(), FileName().c_str(), static_cast<int>(code), text != nullptr ? text : "");
            ThrowRuntimeError("XML_Parse() failed while parsing error message file.");
        }
        // The rest of the chunk is still waiting inside Expat, so the buffer is not refilled here;
        // the next call resumes first.
        if (status == XML_STATUS_SUSPENDED)
        {
            m_suspended = true;
            m_stopped = false;
            return true;
        }
        m_suspended = false;
        m_stopped = false;
        // The chunk just consumed was the final one, whether it was parsed in one go or finished
        // after a resume. Only now is it certain that no Package element will follow.
        if (m_endOfFile)
        {
            m_state = kFinished;
            if (!m_packageSeen)
            {
                ThrowRuntimeError("Error message file contained no package tag.");
            }
            return false;
        }
        FillBuffer();
    }
    return false;
}

void ParserContext::StopParser()
{
    // Expat refuses to stop a parser that is already finished, so a repeated call skips this step.
    if (!m_stopped)
    {
        if (XML_StopParser(m_parser, XML_FALSE) != XML_STATUS_OK)
        {
            ORVANE_TRACE_ERROR("Unexpected result from XML_StopParser: %d", 0);
        }
    }
    // Cleared so that the destructor does not stop the parser a second time.
    m_suspended = false;
    if (m_file != nullptr)
    {
        m_file->Close();
    }
    m_stopped = true;
}

void ParserContext::OnCallbackException() noexcept
{
    // This runs inside a catch block and is noexcept: a failure while building or writing the log
    // line is dropped, and the parser is stopped all the same.
    try
    {
        const std::string text = ErrorException::GetCurrentExceptionMessage(nullptr, "en-US").GetAsUTF8();
        LogMessageError("", "ParserContext", "Exception occured at line %lld of file '%s': %s",
                        m_state == kFinished ? -1LL : static_cast<long long>(CurrentLine()), FileName().c_str(),
                        text.c_str());
    }
    catch (...)
    {
    }
    StopParser();
}

void ParserContext::StartElementHandler(const char* name, const char** attributes)
{
    if (m_stopped)
    {
        return; // Expat may still deliver what it had read when it was stopped
    }
    // The state says which element the parser is in, and a start tag counts only where it is
    // expected: "Error" directly under "Messages", for example, changes nothing.
    switch (m_state)
    {
    case kOutside:
        if (std::strcmp(name, "Messages") == 0)
        {
            m_state = kInMessages;
        }
        break;
    case kInMessages:
        if (std::strcmp(name, "Package") == 0)
        {
            m_state = kInPackage;
            m_packageSeen = true;
            ProcessPackage(attributes);
        }
        break;
    case kInPackage:
        if (std::strcmp(name, "Error") == 0)
        {
            m_state = kInError;
            ProcessError(attributes);
        }
        break;
    // The text of a message is plain character data, so a child element fails the whole file: the
    // stop here makes ParseXMLFile throw.
    case kInError:
        LogMessageError("ParserContext", "StartElementHandler",
                        "Unexpected nested element '%s' found under '%s' element in file '%s' line %llu", name, "Error",
                        FileName().c_str(), CurrentLine());
        StopParser();
        break;
    case kFinished:
        orvane_abort(__FILE__, __LINE__, "Shouldn't be stopped at this point.");
    }
}

void ParserContext::ProcessPackage(const char** attributes)
{
    const char* component = FindAttribute(attributes, "DefaultComponent");
    if (component == nullptr)
    {
        OnMissingAttribute("ProcessPackage", "Package", "DefaultComponent");
        return;
    }
    // Stays in force for each message of this package that has no Component of its own.
    m_defaultComponent = orvane_wstring::FromUTF8(component);
    const char* id = FindAttribute(attributes, "ID");
    if (id == nullptr)
    {
        OnMissingAttribute("ProcessPackage", "Package", "ID");
        return;
    }
    m_packageId = StringToInteger<std::int32_t>(id, std::strlen(id));
}

void ParserContext::ProcessError(const char** attributes)
{
    // CharacterDataHandler only appends, so the text of the preceding message has to go before the
    // new one starts.
    m_text.clear();
    const char* key = FindAttribute(attributes, "Key");
    if (key == nullptr)
    {
        OnMissingAttribute("ProcessError", "Error", "Key");
        return;
    }
    m_key = orvane_wstring::FromUTF8(key);
    const char* native = FindAttribute(attributes, "NativeErrorCode");
    if (native == nullptr)
    {
        OnMissingAttribute("ProcessError", "Error", "NativeErrorCode");
        return;
    }
    m_nativeErrorCode = StringToInteger<std::int32_t>(native, std::strlen(native));
    const char* component = FindAttribute(attributes, "Component");
    // Component is optional; without the reset a message lacking it would take the component of
    // the message before.
    m_component.reset();
    if (component != nullptr)
    {
        m_component = orvane_wstring::FromUTF8(component);
    }
    const char* params = FindAttribute(attributes, "Params");
    m_parameterCount = 0;
    if (params != nullptr)
    {
        // The sign is tested on the text itself because the count is converted to an unsigned
        // type.
        if (params[0] == '-')
        {
            ORVANE_THROW(std::runtime_error("A parameter count cannot be negative."));
        }
        m_parameterCount = StringToInteger<std::uint16_t>(params, std::strlen(params));
    }
}

// Does not throw: the handler returns to Expat, and ParseXMLFile throws when the parse comes back
// as aborted. Until then m_stopped keeps a half-read message from the sink, since the end tag of
// an empty element can still be delivered.
void ParserContext::OnMissingAttribute(const char* function, const char* element, const char* attribute)
{
    LogMessageError("ParserContext", function, "'%s' element with no '%s' attribute found in file '%s' line %llu",
                    element, attribute, FileName().c_str(), CurrentLine());
    StopParser();
}

void ParserContext::CharacterDataHandler(const char* data, int length)
{
    if (m_stopped)
    {
        return; // Expat may still deliver what it had read when it was stopped
    }
    if (m_state == kInError)
    {
        // Expat may deliver one text in several pieces, split at line ends, entities or chunk
        // boundaries, and the data has no terminating null.
        m_text.append(data, static_cast<std::size_t>(length));
    }
    else if (m_state == kFinished)
    {
        orvane_abort(__FILE__, __LINE__, "Shouldn't be stopped at this point.");
    }
}

void ParserContext::EndElementHandler(const char* name)
{
    if (m_stopped)
    {
        return; // Expat may still deliver what it had read when it was stopped
    }
    switch (m_state)
    {
    // Reached when the root is not "Messages": its start tag left the state unchanged. Unbalanced
    // tags do not get this far, as Expat reports those itself.
    case kOutside:
    {
        const XML_Error code = XML_GetErrorCode(m_parser);
        const XML_LChar* text = XML_ErrorString(code);
        LogMessageError("DSIXmlMessageReader", "EndElementHandler",
                        "Unexpected end tag '%s' occurred on line %llu of file \"%s\": (%d) %s", name, CurrentLine(),
                        FileName().c_str(), static_cast<int>(code), text != nullptr ? text : "");
        ORVANE_THROW(std::runtime_error("Unexpected end tag."));
    }
    case kInMessages:
        m_state = kOutside;
        break;
    case kInPackage:
        m_state = kInMessages;
        break;
    case kInError:
    {
        // Component "Driver", code 1010 and text "Bad value." give "[Driver] (1010) Bad value.";
        // with no text the message is still delivered, as the prefix alone.
        orvane_wstring text = orvane_wstring(u"[") + (m_component.has_value() ? *m_component : m_defaultComponent) +
                              orvane_wstring(u"] (") + NumberConverter::ConvertInt32ToWString(m_nativeErrorCode) +
                              orvane_wstring(u") ");
        if (!m_text.empty())
        {
            text += orvane_wstring::FromUTF8(m_text);
        }
        else
        {
            const std::string key = m_key.GetAsUTF8();
            LogMessageDebug("DSIXmlMessageReader", "EndElementHandler", "Message for messagekey '%s' in file '%s' is empty.",
                            key.c_str(), FileName().c_str());
        }
        // Moved on before the sink is called, so that a parse resumed after this message goes on
        // inside the package.
        m_state = kInPackage;
        if (m_sink != nullptr && m_sink->AddMessage(m_packageId, m_key, std::move(text), m_nativeErrorCode))
        {
            // XML_TRUE asks for a stop that can be resumed: XML_Parse then returns
            // XML_STATUS_SUSPENDED and ParseXMLFile returns true.
            if (XML_StopParser(m_parser, XML_TRUE) != XML_STATUS_OK)
            {
                orvane_abort(__FILE__, __LINE__, "Should never fail.");
            }
        }
        break;
    }
    case kFinished:
        orvane_abort(__FILE__, __LINE__, "Shouldn't be stopped at this point.");
    }
}
} // namespace Orvane::DSI
