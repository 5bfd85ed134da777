// Runs one parse: owns the scanner, every node the grammar makes and the token texts, collects
// the parser's error report, and hands the nodes over in a parse tree when the parse succeeds.
#pragma once

#include "sqlengine/PSNodeStore.h"
#include "sqlengine/PSParseNode.h"
#include "sqlengine/PSSemanticValue.h"
#include "sqlengine/PSTextArena.h"
#include "support/exceptions/SEError.h"
#include "support/text/orvane_wstring.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::SQLEngine
{
class PSNonTerminalParseNode;
class PSParseTree;
class PSParserLimits;
class PSScanner;

// What the parser's error routine recorded.
struct PSErrorRecord
{
    bool m_hasError = false;
    bool m_hasMessage = false;
    Support::orvane_wstring m_message;
    std::int32_t m_column = 0;
};

class PSParseTreeBuilder
{
public:
    // Throws for a null limits record and for a statement longer than the maximum statement length.
    PSParseTreeBuilder(PSParserLimits* limits, const Support::orvane_wstring& statement);
    PSParseTreeBuilder(const PSParseTreeBuilder&) = delete;
    PSParseTreeBuilder& operator=(const PSParseTreeBuilder&) = delete;
    ~PSParseTreeBuilder();

    // The tree, or null when the parse ended without a root. A recorded syntax error throws
    // PSParserException "ParsingFailure"; a failure without a report PSParserLogicException.
    std::unique_ptr<PSParseTree> Parse();

    // Moves the root and the nodes into a tree; null (and the nodes stay) when there is no root.
    std::unique_ptr<PSParseTree> TakeParseTree();

    // The makers: each enters its node in the node list; null when memory runs out.
    PSParseNode* MakeNonTerminalNode(PSNonTerminalType kind);
    PSParseNode* MakeIdentifierNode(const char* utf8Text, bool isQuoted);
    PSParseNode* MakeParameterNode();
    PSParseNode* MakeDefaultParameterNode();
    PSParseNode* MakeLiteralNode(const char* utf8Text, PSLiteralType type);
    PSParseNode* MakeScalarOrAggrFnNode(const char* utf8Name);
    PSParseNode* MakeFlagNode(PSNonTerminalType ownerKind, PSFlagType flag);
    PSParseNode* MakeNullNode();
    // A DATA_TYPE node whose only child is the interval data type.
    PSParseNode* MakeIntervalDataTypeNode(PSIntervalType type, PSParseNode* leadingPrecision,
                                          PSParseNode* fractionalPrecision);
    PSParseNode* MakeIntervalLiteralNode(PSLiteralType kind, PSParseNode* sign, PSParseNode* value,
                                         PSParseNode* leadingPrecision, PSParseNode* fractionalPrecision);
    // Removes the node from the node list and deletes it; a node not in the list is left alone.
    void DeleteNode(PSParseNode* node);

    // Grammar helpers. Each returns null when a child is null or memory runs out.
    PSParseNode* MakeNode(PSNonTerminalType kind, std::initializer_list<PSParseNode*> children);
    PSParseNode* Append(PSParseNode* list, PSParseNode* child);
    PSParseNode* AppendAll(PSParseNode* node, std::initializer_list<PSParseNode*> children);
    void SetRoot(PSParseNode* root) { m_root = root; }
    PSParseNode* GetRoot() const { return m_root; }

    // Moves a LIMIT clause into the SELECT it follows. False after declaring a syntax error.
    bool AttachLimit(PSParseNode* query, PSParseNode* limit, const PSLocation& location);
    // A LIMIT clause after a whole query: moved into a SELECT; a set operation becomes child 0 of
    // LIMIT(query, SELECT_LIMIT(count, NULL)). The limited query, or null after a syntax error.
    PSParseNode* LimitQuery(PSParseNode* query, PSParseNode* limit, const PSLocation& location);
    // A row count of TOP or LIMIT: an unsigned-integer literal or a parameter.
    static bool IsRowCountValue(PSParseNode* node);
    static int TextLength(PSParseNode* node);
    // Reports "syntax error" at the lookahead, its last column moved back first.
    void DeclareSyntaxError(PSLocation location, int columnsBack);
    // ASCII letters compared without regard to case.
    static bool IsWord(const char* text, const char* word);
    static int ByteLength(const char* text);
    // The two words joined by one blank, in builder-owned memory.
    const char* JoinWords(const char* first, const char* second);

    // The counted limits and the name-length checks of the grammar.
    void CountSelectColumn();
    void CountOrderByColumn();
    void CountGroupByColumn();
    void CountTable();
    void CheckCatalogName(PSParseNode* name);
    void CheckSchemaName(PSParseNode* name);
    void CheckTableName(PSParseNode* name);
    void CheckColumnName(PSParseNode* name);
    void CheckProcedureName(PSParseNode* name);

    // The scanner's and the parser's side.
    int NextToken(PSSemanticValue* value, PSLocation* location);
    void ReportSyntaxError(const PSLocation& location, const char* message);
    // A zero-terminated copy that lives until the parse is over.
    const char* CopyTokenText(const char* text, std::size_t length);
    void* AllocateParserStack(std::size_t bytes);
    void FreeParserStack(void* block);

    const PSErrorRecord& GetErrorRecord() const { return m_error; }
    const PSParserLimits& GetLimits() const { return *m_limits; }

private:
    template <typename Node, typename... Args> PSParseNode* Make(Args&&... args);
    // Appends a child to a non-terminal, checking the nesting; false when it cannot.
    bool AppendChild(PSNonTerminalParseNode* parent, PSParseNode* child);
    // How deep the generator nests below a node of the kind through the child (first: at index 0).
    static std::uint32_t DepthUnder(PSNonTerminalType kind, bool first, PSParseNode* child);
    Support::orvane_wstring& Convert(const char* utf8Text);
    std::u16string_view ConvertIntoStore(const char* utf8Text);
    void Count(std::uint16_t& counter, std::uint16_t maximum, SEErrorType code);
    void CheckName(PSParseNode* name, std::uint16_t maximum, SEErrorType code);
    Support::orvane_wstring MarkStatement() const;

    PSParseNode* m_root = nullptr;
    std::unique_ptr<PSScanner> m_scanner;
    PSNodeStore m_nodes;
    std::int16_t m_nextParameterNumber = 1;
    std::string m_statement;
    Support::orvane_wstring m_scratch;
    PSParserLimits* m_limits;
    PSErrorRecord m_error;
    // The parser's lookahead location, where a limit found by an action is reported.
    const PSLocation* m_location = &kStartLocation;
    static constexpr PSLocation kStartLocation{1, 1, 1, 1};
    PSTextArena m_tokenTexts;
    std::vector<std::unique_ptr<char[]>> m_parserStacks;
};
} // namespace Orvane::SQLEngine
