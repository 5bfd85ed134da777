// A snapshot of a connection's SQL limits and reserved keywords, taken before a parse, with the
// checks the scanner, the parser and the builder make against it.
#pragma once

#include "support/exceptions/SEError.h"
#include "support/text/orvane_wstring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Orvane::DSI
{
class IConnection;
}

namespace Orvane::SQLEngine
{
class PSParserLimits
{
public:
    // With enforcementOff only the maximum identifier length is read and checked.
    PSParserLimits(const DSI::IConnection* connection, bool enforcementOff);
    // The limits of a connection that keeps its defaults: none but the identifier length of 255.
    PSParserLimits();

    // Each check throws SESqlErrorException with the error code of the limit.
    // A maximum identifier length of 0 is none, as SQL_MAX_IDENTIFIER_LEN 0 says.
    static void CheckIdentifierLength(std::string_view utf8Identifier, std::uint16_t maximum);
    static void CheckCharLiteralLength(std::string_view utf8Literal, std::uint32_t maximum);
    static void CheckNameLength(const Support::orvane_wstring& name, std::uint16_t maximum, SEErrorType code);
    [[noreturn]] static void ThrowLimitExceeded(std::uint16_t maximum, SEErrorType code);
    [[noreturn]] static void ThrowLimitExceeded(std::uint32_t maximum, SEErrorType code);
    void CheckReservedKeyword(const Support::orvane_wstring& identifier) const;
    // The same check for a word as the scanner reads it, without a wide copy in the common case.
    void CheckReservedKeyword(std::string_view utf8Identifier) const;

    bool HasReservedKeywords() const { return m_reservedKeywords != nullptr && !m_reservedKeywords->wide.empty(); }

    // Sets the four counts to 0; every parse starts with it.
    void ResetCounts();

    Support::orvane_wstring m_reservedKeywordText;
    Support::orvane_wstring m_maxRowSizeIncludesLong;
    std::uint32_t m_maxBinaryLiteralLength = 0;
    std::uint32_t m_maxCharLiteralLength = 0;
    std::uint32_t m_maxIndexSize = 0;
    std::uint32_t m_maxRowSize = 0;
    std::uint32_t m_maxStatementLength = 0;
    std::uint16_t m_maxCatalogNameLength = 0;
    std::uint16_t m_maxColumnNameLength = 0;
    std::uint16_t m_maxColumnsInGroupBy = 0;
    std::uint16_t m_maxColumnsInIndex = 0;
    std::uint16_t m_maxColumnsInOrderBy = 0;
    std::uint16_t m_maxColumnsInSelect = 0;
    std::uint16_t m_maxColumnsInTable = 0;
    std::uint16_t m_maxCursorNameLength = 0;
    std::uint16_t m_maxIdentifierLength = 255;
    std::uint16_t m_maxProcedureNameLength = 0;
    std::uint16_t m_maxSchemaNameLength = 0;
    std::uint16_t m_maxTableNameLength = 0;
    std::uint16_t m_maxTablesInSelect = 0;
    std::uint16_t m_maxUserNameLength = 0;

    std::uint16_t m_selectColumnCount = 0;
    std::uint16_t m_orderByColumnCount = 0;
    std::uint16_t m_groupByColumnCount = 0;
    std::uint16_t m_tableCount = 0;

    const DSI::IConnection* m_connection = nullptr;
    bool m_enforcementOff = false;

    // Takes the reserved-keyword set of the reserved-keyword text; with enforcement off it stays
    // empty. The sets of the texts seen last are kept for the process, so a parse on a
    // connection whose keywords are those of the parse before builds nothing.
    void BuildReservedKeywords();

    // The reserved keywords of one text, upper-cased by the process's default locale.
    struct ReservedKeywords
    {
        // Compared by code unit.
        std::set<std::u16string> wide;
        // The same keywords as UTF-8, for the scanner's ASCII words.
        std::unordered_set<std::string> utf8;
        // Whether upper-casing ASCII letters by the default locale's rules can differ from A-Z.
        bool asciiUpperIsPlain = true;
    };

private:
    std::shared_ptr<const ReservedKeywords> m_reservedKeywords;
};
} // namespace Orvane::SQLEngine
