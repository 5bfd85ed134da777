/*
 * Searches one XML message file for a key and fills the message table on the way. FindMessage gets
 * its parser from EnsureParserContext, which has OpenFile try the two candidate paths, and hands
 * it a MessageCollector that stores what is read and ends the parse at the wanted message. The
 * parser context is kept between calls, so a later search goes on where the last one stopped. Once
 * the file is finished or has failed, the context is dropped and m_openAttempted keeps it from
 * being opened again.
 */
#include "dsi/DSIXmlMessageReader.h"

#include "dsi/DriverRegistration.h"
#include "dsi/IDriver.h"
#include "dsi/MessageLog.h"
#include "support/exceptions/ErrorException.h"
#include "support/files/TextFile.h"
#include "support/settings/OrvaneSettingReader.h"

namespace Orvane::DSI
{
using namespace Support;

namespace
{
// Stores what the parser delivers; stops it when the wanted message has come.
class MessageCollector : public IMessageSink
{
public:
    MessageCollector(const orvane_wstring& key, std::int32_t componentId, const orvane_wstring* vendorPrefix,
                     DSIMessageTable& table)
        : m_key(key), m_componentId(componentId), m_vendorPrefix(vendorPrefix), m_table(table)
    {
    }

    bool AddMessage(std::int32_t componentId, const orvane_wstring& key, orvane_wstring text,
                    std::int32_t nativeErrorCode) override
    {
        // Messages passed on the way get this call's prefix too, not just the wanted one; a null
        // pointer or a null text leaves them unprefixed.
        orvane_wstring stored =
            m_vendorPrefix != nullptr && !m_vendorPrefix->IsNull() ? *m_vendorPrefix + text : std::move(text);
        // The first message of a key wins.
        m_table[componentId].try_emplace(key, DSIMessageEntry{std::move(stored), nativeErrorCode});
        // A repeat of the wanted key also counts as found, though the table keeps the earlier
        // entry.
        if (componentId == m_componentId && key == m_key)
        {
            found = true;
            return true;
        }
        return false;
    }

    bool found = false;

private:
    // Refers to FindMessage's argument, as a collector lives for one call only.
    const orvane_wstring& m_key;
    std::int32_t m_componentId;
    const orvane_wstring* m_vendorPrefix;
    DSIMessageTable& m_table;
};

// File names are appended to this directory without a separator, so it has to end in one.
std::string MessageDirectory()
{
    IDriver* driver = GetRegisteredDriver();
    const std::string defaultDirectory = driver != nullptr ? driver->GetDriverDirectory().GetAsUTF8() : std::string();
    return OrvaneSettingReader::GetErrorMessagesPath(defaultDirectory);
}
} // namespace

DSIXmlMessageReader::DSIXmlMessageReader(const orvane_wstring& fileBase, const std::string& locale)
    : m_fileBase(fileBase), m_locale(locale)
{
}

DSIXmlMessageReader::~DSIXmlMessageReader() = default;

// The path a"b comes out as "a""b".
std::string DSIXmlMessageReader::Quote(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path)
    {
        quoted += c;
        if (c == '"')
        {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// With directory /opt/m/, base Msgs and locale en-US: /opt/m/en-US/Msgs.xml, then
// /opt/m/Msgs_en-US.xml.
std::pair<std::string, std::string> DSIXmlMessageReader::GetFileNames(bool quoted) const
{
    const std::string directory = MessageDirectory();
    const std::string base = m_fileBase.GetAsUTF8();
    std::pair<std::string, std::string> names{directory + m_locale + "/" + base + ".xml",
                                              directory + base + "_" + m_locale + ".xml"};
    if (quoted)
    {
        names = {Quote(names.first), Quote(names.second)};
    }
    return names;
}

std::unique_ptr<IFile> DSIXmlMessageReader::OpenFile()
{
    if (m_openAttempted)
    {
        return nullptr;
    }
    // Set before the attempt, so that a failed open is not tried again either.
    m_openAttempted = true;
    const auto [first, second] = GetFileNames(false);
    for (const std::string& path : {first, second})
    {
        try
        {
            auto file = std::make_unique<TextFile>(orvane_wstring::FromUTF8(path), kOpenRead);
            m_fileNameInUse = Quote(path);
            return file;
        }
        catch (...)
        {
            // A path that cannot be opened is only logged, and the loop goes on to the next
            // candidate.
            const std::string text = ErrorException::GetCurrentExceptionMessage(nullptr, m_locale).GetAsUTF8();
            LogMessageDebug("DSIXmlMessageReader", "OpenFile", "Exception occurred when attempting to open file '%s': %s",
                            path.c_str(), text.c_str());
        }
    }
    return nullptr;
}

bool DSIXmlMessageReader::EnsureParserContext()
{
    if (m_context != nullptr)
    {
        return true;
    }
    std::unique_ptr<IFile> file = OpenFile();
    if (file == nullptr)
    {
        return false;
    }
    m_context = std::make_unique<ParserContext>(std::move(file));
    return true;
}

bool DSIXmlMessageReader::FindMessage(const orvane_wstring& key, std::int32_t componentId,
                                      const orvane_wstring* vendorPrefix, DSIMessageTable& table, bool& found)
{
    found = false;
    if (!EnsureParserContext())
    {
        return false;
    }
    try
    {
        MessageCollector collector(key, componentId, vendorPrefix, table);
        m_context->ParseXMLFile(collector);
        if (collector.found)
        {
            found = true;
            return true;
        }
        // The file ended without the message. This call still returns true, as it may have added
        // others to the table; the next one returns false.
        m_context.reset();
        return true;
    }
    catch (...)
    {
        // A parser that threw is not resumed: later calls return false.
        m_context.reset();
        throw;
    }
}
} // namespace Orvane::DSI
