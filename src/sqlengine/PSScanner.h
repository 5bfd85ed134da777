// The SQL scanner: cuts the UTF-8 text of one parse into the grammar's tokens by longest match
// (an earlier rule wins a tie), hands token texts to the parser, keeps the columns that error
// marks point to, and checks the lexical limits of the connection.
#pragma once

#include "sqlengine/PSSemanticValue.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace Orvane::SQLEngine
{
class PSParseTreeBuilder;
class PSParserLimits;

class PSScanner
{
public:
    // Works on its own copy of the text, terminated by two zero bytes. The scan ends at the end of
    // the text; a zero byte before it raises PSZeroByteException instead of ending the scan.
    PSScanner(std::string_view utf8Text, PSParseTreeBuilder& builder, const PSParserLimits& limits);

    // The next token's code, 0 at the end of the input. Tokens that carry text store it in value;
    // location receives the token's columns.
    int NextToken(PSSemanticValue* value, PSLocation* location);

private:
    int Emit(int token, std::size_t length, PSLocation* location);
    int ScanWord(PSSemanticValue* value, PSLocation* location);
    int ScanNumber(PSSemanticValue* value, PSLocation* location);
    int ScanStringLiteral(PSSemanticValue* value, PSLocation* location);
    int ScanQuotedName(char open, char close, int stray, PSSemanticValue* value, PSLocation* location);
    int ScanOdbcName(std::size_t length, bool isIntervalUnit, PSSemanticValue* value, PSLocation* location);

    std::unique_ptr<char[]> m_buffer;
    const char* m_position;
    const char* m_end;
    PSParseTreeBuilder& m_builder;
    const PSParserLimits& m_limits;
};
} // namespace Orvane::SQLEngine
