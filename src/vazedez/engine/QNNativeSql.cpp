/*
 * Rewrites a statement in one pass: trim it, look at its first word, then regenerate a SELECT
 * through the parser and generator or swap the leading verb for UPSERT. HasQueryHint can divert a
 * SELECT before the parse. When the parse gives no tree or raises an ErrorException, the caller's
 * own text comes back untouched, except that a zero byte in the SQL is passed on as an exception.
 */
#include "vazedez/engine/QNNativeSql.h"

#include "driver_support/DSLog.h"
#include "sqlengine/PSParser.h"
#include "sqlengine/PSParserException.h"
#include "support/exceptions/ErrorException.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/engine/QNSql92Generator.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
// Log lines of these free functions appear under QNConnection.
constexpr char kClass[] = "QNConnection";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

// Blank, ";", vertical tab, line feed, tab, carriage return and form feed.
constexpr std::string_view kTrimmed = " ;\v\n\t\r\f";

// Only the text is folded to upper case, so upperWord must already be in capitals. The folding
// covers a to z alone and does not depend on the locale.
bool StartsWithWord(const std::string& text, std::string_view upperWord)
{
    if (text.size() < upperWord.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < upperWord.size(); ++i)
    {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upperWord[i])
        {
            return false;
        }
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kTrimmed);
    if (first == std::string::npos)
    {
        return text; // nothing but trimmed characters: unchanged
    }
    const std::size_t last = text.find_last_not_of(kTrimmed);
    // For two blanks followed by "SELECT 1 ;", first is 2 and last is 9, so 8 characters remain:
    // "SELECT 1".
    return text.substr(first, last - first + 1);
}

std::string RegeneratedSelect(const std::string& sql, const DSI::IConnection& connection)
{
    // The generator works on nodes of this tree, so the tree has to stay alive until the text is
    // made. An empty result tells ToNativeSql that there was no tree.
    const std::unique_ptr<SQLEngine::PSParseTree> tree =
        SQLEngine::PSParser::Parse(&connection, orvane_wstring::FromUTF8(sql), false);
    if (tree == nullptr || tree->GetRoot() == nullptr)
    {
        return {};
    }
    QNSql92Generator generator(tree->GetRoot(), true, true);
    return generator.GenerateSql(tree->GetRoot()).GetAsUTF8();
}
} // namespace

orvane_wstring ToNativeSql(const orvane_wstring& sql, const DSI::IConnection& connection,
                           const QNConnectionSettings& settings, Support::ILogger* logger)
{
    DriverSupport::LogEntrance(logger, QN_SITE("ToNativeSQL"));
    try
    {
        std::string text = Trimmed(sql.GetAsUTF8());
        if (StartsWithWord(text, "SELECT"))
        {
            if (settings.CheckSelectStmtHint)
            {
                const bool hint = HasQueryHint(logger, orvane_wstring::FromUTF8(text));
                DriverSupport::LogDebugLine(logger, QN_SITE("ToNativeSQL"), "Select Query Has Hint: %d", hint ? 1 : 0);
                if (hint)
                {
                    // A hinted SELECT skips the parse and goes out trimmed but otherwise as
                    // written.
                    return orvane_wstring::FromUTF8(text);
                }
            }
            text = RegeneratedSelect(text, connection);
            if (text.empty())
            {
                return sql; // the parse gave no tree
            }
        }
        else if (StartsWithWord(text, "INSERT") || StartsWithWord(text, "UPDATE"))
        {
            // INSERT and UPDATE both have six letters, so one replacement serves both and the rest
            // of the statement is kept.
            text.replace(0, 6, "UPSERT");
        }
        return orvane_wstring::FromUTF8(text);
    }
    catch (const SQLEngine::PSZeroByteException&)
    {
        // Handlers are tried in order, so this one has to stay ahead of the broader one below.
        throw; // never valid SQL: refused here rather than sent
    }
    catch (Support::ErrorException& e)
    {
        ORVANE_TRACE_CAUGHT(e);
        if (logger != nullptr && logger->GetLogLevel() > Support::kLogLevelFatal)
        {
            logger->LogError(kNamespace, kClass, "ToNativeSQL", e);
        }
        return sql;
    }
}

bool HasQueryHint(Support::ILogger* logger, const orvane_wstring& sql)
{
    DriverSupport::LogEntrance(logger, QN_SITE("HasQueryHint"));
    const orvane_wstring quote(u"'");
    const orvane_wstring commentStart(u"/*");
    const orvane_wstring commentEnd(u"*/");
    bool inQuote = false;
    bool inComment = false;
    std::int32_t quotePos = 0;
    while (quotePos != -1)
    {
        const orvane_wstring segment = sql.GetNextToken(quotePos, quote);
        if (!inQuote)
        {
            std::int32_t commentPos = 0;
            bool first = true;
            while (commentPos != -1)
            {
                orvane_wstring piece = segment.GetNextToken(commentPos, commentStart);
                if (!first)
                {
                    // The piece follows a "/*".
                    piece.TrimLeadingBlanks();
                    if (!inComment && !piece.IsEmpty() && piece.Char32At(0) == '+')
                    {
                        return true;
                    }
                    inComment = piece.Find(commentEnd) == -1;
                }
                else if (inComment)
                {
                    inComment = piece.Find(commentEnd) == -1;
                }
                first = false;
            }
        }
        inQuote = !inQuote;
    }
    return false;
}
} // namespace Orvane::Vazedez
