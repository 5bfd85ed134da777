// One message file base in one locale. It knows the two places the file may lie
// (<dir><locale>/<base>.xml, then <dir><base>_<locale>.xml), opens it at most once, and parses on,
// storing every message it passes in the locale's table, until the wanted one is there or the
// file ends. Used only under the message cache's lock.
#pragma once

#include "dsi/DSIMessageTable.h"
#include "dsi/ParserContext.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Orvane::DSI
{
class DSIXmlMessageReader
{
public:
    DSIXmlMessageReader(const Support::orvane_wstring& fileBase, const std::string& locale);
    ~DSIXmlMessageReader();

    // False when the file cannot be used (no candidate opened, or it was read to its end or failed
    // before); otherwise true, with found telling whether the message is now in the table. A
    // malformed file throws.
    bool FindMessage(const Support::orvane_wstring& key, std::int32_t componentId,
                     const Support::orvane_wstring* vendorPrefix, DSIMessageTable& table, bool& found);

    // The two candidate paths, in the order tried; quoted: each '"' doubled, the whole in quotes.
    std::pair<std::string, std::string> GetFileNames(bool quoted) const;
    // The quoted path of the opened file; empty until one opened.
    const std::string& GetFileNameInUse() const { return m_fileNameInUse; }

    static std::string Quote(const std::string& path);

private:
    bool EnsureParserContext();
    std::unique_ptr<Support::IFile> OpenFile();

    Support::orvane_wstring m_fileBase;
    std::string m_locale;
    std::unique_ptr<ParserContext> m_context;
    std::string m_fileNameInUse;
    bool m_openAttempted = false;
};
} // namespace Orvane::DSI
