// What the parser keeps for each grammar symbol: a parse node, or the text of a token (a
// zero-terminated UTF-8 copy owned by the builder), and the position of a token in the statement.
#pragma once

namespace Orvane::SQLEngine
{
class PSParseNode;

union PSSemanticValue
{
    PSParseNode* node;
    const char* text;
};

// Columns count bytes from 1; comments do not move them. Lines never change.
struct PSLocation
{
    int first_line;
    int first_column;
    int last_line;
    int last_column;
};
} // namespace Orvane::SQLEngine
