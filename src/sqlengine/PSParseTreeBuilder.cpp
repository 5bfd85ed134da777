/*
 * Turns one SQL statement into a parse tree. The constructor checks the statement's length and
 * keeps it as UTF-8; Parse then makes the scanner and runs the grammar, which calls back here for
 * tokens, nodes, limit counts and error reports. Nodes live in the node store until TakeParseTree
 * moves them into the tree, while token texts last just for the parse. Failure travels in two
 * ways: node makers and tree helpers return null, which passes up through further helpers, while
 * range and limit violations throw. A syntax error is first recorded in m_error and thrown by
 * Parse once the parser has returned.
 */
#include "sqlengine/PSParseTreeBuilder.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSGrammar.hpp"
#include "sqlengine/PSNestingDepth.h"
#include "sqlengine/PSParseNodes.h"
#include "sqlengine/PSParseTree.h"
#include "sqlengine/PSParserException.h"
#include "sqlengine/PSParserLimits.h"
#include "sqlengine/PSScanner.h"
#include "sqlengine/PSSqlText.h"
#include "support/text/IWideStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

namespace Orvane::SQLEngine
{
using Support::DIAG_GENERAL_ERROR;
using Support::orvane_wstring;

namespace
{
// Passed where the converter takes a length, for texts that end in a zero byte instead of carrying
// one.
constexpr std::int32_t kSqlNts = -3;
constexpr std::uint32_t kDefaultPrecision = 9;
constexpr std::uint32_t kMaxPrecision = 9;
constexpr std::string_view kErrorMark = "<<< ??? >>>";

// True for the second and later bytes of a UTF-8 sequence, whose top two bits are 10. In the pair
// C3 A9, C3 & C0 is C0 and gives false, while A9 & C0 is 80 and gives true.
bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

// Keeps the limits by pointer without owning them, so the record must outlive the builder.
PSParseTreeBuilder::PSParseTreeBuilder(PSParserLimits* limits, const orvane_wstring& statement)
    : m_statement(statement.GetAsUTF8()), m_limits(limits)
{
    if (limits == nullptr)
    {
        ThrowInvalidArgument();
    }
    // The length compared is that of the wide string, not of its UTF-8 copy. A maximum of 0 means
    // no limit, and a statement of exactly the maximum length passes.
    if (!limits->m_enforcementOff && limits->m_maxStatementLength != 0 &&
        static_cast<std::uint32_t>(statement.GetLength()) > limits->m_maxStatementLength)
    {
        PSParserLimits::ThrowLimitExceeded(limits->m_maxStatementLength, SE_ERR_MAX_STATEMENT_LEN_EXCEEDED);
    }
}

// Defined here because the header only forward-declares PSScanner, and destroying the unique_ptr
// to it needs the full type.
PSParseTreeBuilder::~PSParseTreeBuilder() = default;

std::unique_ptr<PSParseTree> PSParseTreeBuilder::Parse()
{
    // Whatever the scanner's constructor throws, even bad_alloc, leaves Parse as this one logic
    // exception.
    try
    {
        m_scanner = std::make_unique<PSScanner>(m_statement, *this, *m_limits);
    }
    catch (...)
    {
        ORVANE_THROW(PSParserLogicException(DIAG_GENERAL_ERROR, orvane_wstring("LexerScannerInitFail")));
    }
    m_nextParameterNumber = 1;
    // The counters sit in the caller's limits record, so figures from an earlier parse with the
    // same record would otherwise add to this one's.
    m_limits->ResetCounts();
    const int result = RunParser(this);
    // Names and literals were copied into the node store when their nodes were made, and the error
    // message is a string of its own, so neither needs the token texts any more.
    m_tokenTexts.Clear();
    // The recorded error decides first: even a result of 0 ends in the exception below once an
    // error was reported.
    if (!m_error.m_hasError)
    {
        if (result != 0)
        {
            ORVANE_THROW(PSParserLogicException(DIAG_GENERAL_ERROR, orvane_wstring("UknownParsingFailure")));
        }
        return TakeParseTree();
    }
    ORVANE_THROW(PSParserException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                   orvane_wstring("ParsingFailure"), {m_error.m_message, MarkStatement()},
                                   m_error));
}

orvane_wstring PSParseTreeBuilder::MarkStatement() const
{
    std::size_t index = m_error.m_column > 0 ? static_cast<std::size_t>(m_error.m_column - 1) : 0;
    if (index > m_statement.size())
    {
        index = m_statement.size();
    }
    // A column moved back by a count of characters may land inside a UTF-8 sequence.
    while (index > 0 && index < m_statement.size() && IsUtf8Continuation(m_statement[index]))
    {
        --index;
    }
    std::string marked(m_statement);
    marked.insert(index, kErrorMark);
    return orvane_wstring::FromUTF8(marked);
}

std::unique_ptr<PSParseTree> PSParseTreeBuilder::TakeParseTree()
{
    if (m_root == nullptr)
    {
        return nullptr;
    }
    auto tree = std::make_unique<PSParseTree>(m_root, std::move(m_nodes));
    // The tree owns the nodes now, so the builder must not keep a pointer to one of them.
    m_root = nullptr;
    return tree;
}

// Turns only a lack of memory into null; any other exception from a node's constructor passes
// through.
template <typename Node, typename... Args> PSParseNode* PSParseTreeBuilder::Make(Args&&... args)
{
    try
    {
        return m_nodes.Make<Node>(std::forward<Args>(args)...);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The result is the shared scratch string, so it holds only until the next call; whoever needs the
// text longer must copy it.
orvane_wstring& PSParseTreeBuilder::Convert(const char* utf8Text)
{
    Support::Platform::Get().GetWideStringConverter().ConvertToWString(utf8Text, kSqlNts, Support::kEncUtf8,
                                                                       m_scratch);
    return m_scratch;
}

PSParseNode* PSParseTreeBuilder::MakeNonTerminalNode(PSNonTerminalType kind)
{
    return Make<PSNonTerminalParseNode>(kind);
}

std::u16string_view PSParseTreeBuilder::ConvertIntoStore(const char* utf8Text)
{
    // The node keeps its text in the store: no wide string of its own per name or literal. Names
    // and numbers are mostly ASCII, whose bytes are their code units.
    std::size_t length = 0;
    // Collects the bits of all bytes, so one test after the loop tells whether any byte was
    // outside ASCII. C3 and A9 combine to EB, which is not below 80 hex, and the text takes the
    // slower conversion.
    unsigned char high = 0;
    for (; utf8Text[length] != '\0'; ++length)
    {
        high |= static_cast<unsigned char>(utf8Text[length]);
    }
    if (high < 0x80)
    {
        return m_nodes.CopyText(std::string_view(utf8Text, length));
    }
    return m_nodes.CopyText(ViewOf(Convert(utf8Text)));
}

PSParseNode* PSParseTreeBuilder::MakeIdentifierNode(const char* utf8Text, bool isQuoted)
{
    // Make catches bad_alloc only inside its own body. The text is converted while the arguments
    // are evaluated, before Make is entered, so that step needs a handler here.
    try
    {
        return Make<PSIdentifierParseNode>(ConvertIntoStore(utf8Text), isQuoted);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Numbers follow the order of the calls, starting at 1 in each parse: three markers get 1, 2 and
// 3.
PSParseNode* PSParseTreeBuilder::MakeParameterNode()
{
    return Make<PSParameterParseNode>(m_nextParameterNumber++, false);
}

// Carries -1 and leaves the counter alone, so the numbers of ordinary parameters have no gap.
PSParseNode* PSParseTreeBuilder::MakeDefaultParameterNode()
{
    return Make<PSParameterParseNode>(std::int16_t{-1}, true);
}

PSParseNode* PSParseTreeBuilder::MakeLiteralNode(const char* utf8Text, PSLiteralType type)
{
    try
    {
        return Make<PSLiteralParseNode>(ConvertIntoStore(utf8Text), type);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PSParseNode* PSParseTreeBuilder::MakeScalarOrAggrFnNode(const char* utf8Name)
{
    return Make<PSScalarOrAggrFnParseNode>(Convert(utf8Name));
}

PSParseNode* PSParseTreeBuilder::MakeFlagNode(PSNonTerminalType ownerKind, PSFlagType flag)
{
    return Make<PSFlagParseNode>(ownerKind, flag);
}

PSParseNode* PSParseTreeBuilder::MakeNullNode()
{
    try
    {
        return m_nodes.GetNullNode();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

namespace
{
// A precision written in the statement, or the default when none was.
std::uint32_t ReadPrecision(PSParseNode* node, bool zeroAllowed, const char* errorKey)
{
    // An absent precision may arrive as a null pointer or as a node that is not a literal; both
    // give the default of 9.
    if (node == nullptr || node->GetDataType() != PS_DT_LITERAL)
    {
        return kDefaultPrecision;
    }
    const std::string digits = node->GetStringValue().GetAsUTF8();
    std::uint64_t value = 0;
    // A value beyond 64 bits sets result.ec and leaves value at 0, so the error code has to be
    // tested as well as the range. The text "12" parses but exceeds 9 and throws too. The
    // exception carries an empty error record, hence no column.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Numbers too large for any width are out of range like any other above the maximum.
    if (result.ec != std::errc{} || value > kMaxPrecision || (value == 0 && !zeroAllowed))
    {
        ORVANE_THROW(PSParserException(DIAG_GENERAL_ERROR, orvane_wstring(errorKey), PSErrorRecord{}));
    }
    return static_cast<std::uint32_t>(value);
}

// Accepts 1 to 9; a written 0 throws.
std::uint32_t ReadLeadingPrecision(PSParseNode* node)
{
    return ReadPrecision(node, false, "LeadingPrecisionRangeError");
}

// Accepts 0 to 9, since an interval may have no fractional digits.
std::uint32_t ReadFractionalPrecision(PSParseNode* node)
{
    return ReadPrecision(node, true, "FractionalPrecisionRangeError");
}
} // namespace

PSParseNode* PSParseTreeBuilder::MakeIntervalDataTypeNode(PSIntervalType type, PSParseNode* leadingPrecision,
                                                          PSParseNode* fractionalPrecision)
{
    PSParseNode* dataType = MakeNonTerminalNode(PS_NT_DATA_TYPE);
    if (dataType == nullptr)
    {
        return nullptr;
    }
    // Either call may throw. The DATA_TYPE node made above then stays unlinked in the node store,
    // which still owns it.
    const std::uint32_t leading = ReadLeadingPrecision(leadingPrecision);
    const std::uint32_t fractional = ReadFractionalPrecision(fractionalPrecision);
    PSParseNode* interval = Make<PSIntervalDataTypeParseNode>(type, leading, fractional);
    return interval != nullptr ? Append(dataType, interval) : nullptr;
}

PSParseNode* PSParseTreeBuilder::MakeIntervalLiteralNode(PSLiteralType kind, PSParseNode* sign,
                                                         PSParseNode* value, PSParseNode* leadingPrecision,
                                                         PSParseNode* fractionalPrecision)
{
    // The literal without its quotes and surrounding white space, after the sign when one was written.
    orvane_wstring text = value->GetStringValue();
    // Relies on value still having both quotes. For ' 3-4 ' in quotes this leaves the blanks, Trim
    // removes them, and a minus sign in front makes the text -3-4.
    text = text.Substr(1, text.GetLength() - 2);
    text.Trim();
    // The sign node must exist even when no sign was written; any type other than a literal then
    // means there was none.
    if (sign->GetDataType() == PS_DT_LITERAL)
    {
        text = sign->GetStringValue() + text;
    }
    const std::uint32_t leading = ReadLeadingPrecision(leadingPrecision);
    const std::uint32_t fractional = ReadFractionalPrecision(fractionalPrecision);
    return Make<PSIntervalLiteralParseNode>(kind, text, leading, fractional);
}

void PSParseTreeBuilder::DeleteNode(PSParseNode* node)
{
    m_nodes.Delete(node);
}

// Children are checked before the node is made, so a null child or too deep a nesting creates
// nothing. A node without children has depth 1. The children stay in the node store whatever the
// outcome.
PSParseNode* PSParseTreeBuilder::MakeNode(PSNonTerminalType kind,
                                          std::initializer_list<PSParseNode*> children)
{
    // The node takes all its children at once: one list of the right size, one depth check.
    std::uint32_t depth = 1;
    bool first = true;
    for (PSParseNode* child : children)
    {
        if (child == nullptr)
        {
            return nullptr;
        }
        depth = std::max(depth, DepthUnder(kind, first, child));
        first = false;
    }
    if (depth > kPSMaxNestingDepth)
    {
        ReportSyntaxError(*m_location, "statement nested too deeply");
        return nullptr;
    }
    PSParseNode* node = MakeNonTerminalNode(kind);
    if (node == nullptr)
    {
        return nullptr;
    }
    auto* parent = static_cast<PSNonTerminalParseNode*>(node);
    try
    {
        parent->Reserve(static_cast<std::uint32_t>(children.size()), &m_nodes);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    for (PSParseNode* child : children)
    {
        parent->AddChild(child, m_nodes); // within the room reserved: never allocates
    }
    parent->SetNestingDepth(depth);
    return node;
}

// For a kind that IsInfixChainKind accepts, a first child of the same kind and depth 3 gives 3
// again, but as second child it gives 4. A long a + b + c chain, nested to the left, thus stays
// within the depth limit.
std::uint32_t PSParseTreeBuilder::DepthUnder(PSNonTerminalType kind, bool first, PSParseNode* child)
{
    // A left-deep chain of one operator costs the generator no nesting; any other child one level.
    const bool continuesChain = first && IsInfixChainKind(kind) && child->GetDataType() == PS_DT_NONTERMINAL &&
                                child->GetNonTerminalType() == kind;
    return child->GetNestingDepth() + (continuesChain ? 0 : 1);
}

// Accepts null for either argument, so calls can be nested and a failure in an inner one comes out
// of the outermost.
PSParseNode* PSParseTreeBuilder::Append(PSParseNode* list, PSParseNode* child)
{
    if (list == nullptr || child == nullptr)
    {
        return nullptr;
    }
    if (list->GetDataType() != PS_DT_NONTERMINAL)
    {
        // A terminal takes no children: its AddChild throws.
        return list->AddChild(child);
    }
    return AppendChild(static_cast<PSNonTerminalParseNode*>(list), child) ? list : nullptr;
}

bool PSParseTreeBuilder::AppendChild(PSNonTerminalParseNode* parent, PSParseNode* child)
{
    // Computed before the child is added: a count of 0 means it will become the first child.
    const std::uint32_t depth = DepthUnder(parent->GetNonTerminalType(), parent->GetChildCount() == 0, child);
    if (depth > kPSMaxNestingDepth)
    {
        ReportSyntaxError(*m_location, "statement nested too deeply");
        return false;
    }
    try
    {
        parent->AddChild(child, m_nodes);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Only the parent's own depth is raised. A node that already holds this parent keeps the
    // figure it took when linking it, so lists should be filled before they are linked.
    parent->SetNestingDepth(std::max(parent->GetNestingDepth(), depth));
    return true;
}

// Stops at the first failure; children appended before it remain in the node.
PSParseNode* PSParseTreeBuilder::AppendAll(PSParseNode* node, std::initializer_list<PSParseNode*> children)
{
    for (PSParseNode* child : children)
    {
        if (Append(node, child) == nullptr)
        {
            return nullptr;
        }
    }
    return node;
}

// A null node as limit means that no clause was written and counts as success. Otherwise the count
// moves into child 1 of the SELECT, the slot a TOP clause also fills.
bool PSParseTreeBuilder::AttachLimit(PSParseNode* query, PSParseNode* limit, const PSLocation& location)
{
    if (limit->GetDataType() == PS_DT_NULL)
    {
        return true;
    }
    PSParseNode* count = limit->GetChild(0);
    if (query->GetDataType() != PS_DT_NONTERMINAL || query->GetNonTerminalType() != PS_NT_SELECT_STATEMENT)
    {
        // The mark goes before the whole clause: the word LIMIT, a blank and the count.
        DeclareSyntaxError(location, 6 + TextLength(count));
        return false;
    }
    if (query->GetChild(1)->GetDataType() != PS_DT_NULL)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_TOP_AND_LIMIT)));
    }
    if (count->GetDataType() != PS_DT_LITERAL && count->GetDataType() != PS_DT_PARAMETER)
    {
        DeclareSyntaxError(location, TextLength(count));
        return false;
    }
    // Built before anything is removed, so a failure here leaves the query and its clause as they
    // were.
    PSParseNode* selectLimit = MakeNode(PS_NT_SELECT_LIMIT, {count, MakeNullNode()});
    if (selectLimit == nullptr)
    {
        return false;
    }
    DeleteNode(query->GetChild(1));
    query->SetChild(1, selectLimit);
    // The count now hangs under the new node and survives this, because a node's destructor does
    // not touch its children.
    DeleteNode(limit);
    return true;
}

// For a set operation the clause must really be present, as its count is read at once; for other
// queries AttachLimit accepts a null node.
PSParseNode* PSParseTreeBuilder::LimitQuery(PSParseNode* query, PSParseNode* limit,
                                            const PSLocation& location)
{
    if (query->GetDataType() != PS_DT_NONTERMINAL || !IsSetOperationKind(query->GetNonTerminalType()))
    {
        return AttachLimit(query, limit, location) ? query : nullptr;
    }
    PSParseNode* count = limit->GetChild(0);
    if (count->GetDataType() != PS_DT_LITERAL && count->GetDataType() != PS_DT_PARAMETER)
    {
        DeclareSyntaxError(location, TextLength(count));
        return nullptr;
    }
    // If the inner node cannot be made, its null reaches the outer MakeNode, which then returns
    // null as well.
    PSParseNode* limited =
        MakeNode(PS_NT_LIMIT, {query, MakeNode(PS_NT_SELECT_LIMIT, {count, MakeNullNode()})});
    if (limited != nullptr)
    {
        DeleteNode(limit);
    }
    return limited;
}

bool PSParseTreeBuilder::IsRowCountValue(PSParseNode* node)
{
    const PSDataType type = node->GetDataType();
    return type == PS_DT_PARAMETER || (type == PS_DT_LITERAL && node->GetLiteralType() == PS_LT_USINT);
}

// Counts UTF-16 units while columns count bytes; MarkStatement makes up for a position that ends
// up inside a sequence.
int PSParseTreeBuilder::TextLength(PSParseNode* node)
{
    return static_cast<int>(node->GetStringView().size());
}

// Takes the location by value, so moving the column leaves the parser's own lookahead location
// unchanged.
void PSParseTreeBuilder::DeclareSyntaxError(PSLocation location, int columnsBack)
{
    location.last_column -= columnsBack;
    ReportSyntaxError(location, "syntax error");
}

bool PSParseTreeBuilder::IsWord(const char* text, const char* word)
{
    for (;; ++text, ++word)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(*text) != lower(*word))
        {
            return false;
        }
        // Reached only when both characters match, so a zero here means both texts end together.
        // "LIM" against "limit" fails earlier, at zero against i.
        if (*text == 0)
        {
            return true;
        }
    }
}

int PSParseTreeBuilder::ByteLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

// Throws when memory runs out instead of returning null. The result lives in the token texts and
// is gone after the parse.
const char* PSParseTreeBuilder::JoinWords(const char* first, const char* second)
{
    try
    {
        std::string joined(first);
        joined += ' ';
        joined += second;
        return m_tokenTexts.Copy(joined.data(), joined.size());
    }
    catch (const std::bad_alloc&)
    {
        ORVANE_THROW(SESqlEngineException(Support::DIAG_MEM_ALLOC_ERROR, Support::SQLENGINE_ERROR,
                                          orvane_wstring("MemAllocErr")));
    }
}

// Counts even when enforcement is off. With a maximum of 3 the third call passes and the fourth,
// at 4 > 3, throws; a maximum of 0 sets no limit.
void PSParseTreeBuilder::Count(std::uint16_t& counter, std::uint16_t maximum, SEErrorType code)
{
    ++counter;
    if (!m_limits->m_enforcementOff && maximum != 0 && counter > maximum)
    {
        PSParserLimits::ThrowLimitExceeded(maximum, code);
    }
}

void PSParseTreeBuilder::CountSelectColumn()
{
    Count(m_limits->m_selectColumnCount, m_limits->m_maxColumnsInSelect,
          SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED);
}

void PSParseTreeBuilder::CountOrderByColumn()
{
    Count(m_limits->m_orderByColumnCount, m_limits->m_maxColumnsInOrderBy,
          SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED);
}

void PSParseTreeBuilder::CountGroupByColumn()
{
    Count(m_limits->m_groupByColumnCount, m_limits->m_maxColumnsInGroupBy,
          SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED);
}

void PSParseTreeBuilder::CountTable()
{
    Count(m_limits->m_tableCount, m_limits->m_maxTablesInSelect, SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED);
}

// A name of exactly the maximum length passes, and a maximum of 0 turns the check off.
void PSParseTreeBuilder::CheckName(PSParseNode* name, std::uint16_t maximum, SEErrorType code)
{
    // The length alone decides; the wide string is made only for the error's message.
    if (!m_limits->m_enforcementOff && maximum != 0 && name->GetStringView().size() > maximum)
    {
        PSParserLimits::CheckNameLength(name->GetStringValue(), maximum, code);
    }
}

void PSParseTreeBuilder::CheckCatalogName(PSParseNode* name)
{
    CheckName(name, m_limits->m_maxCatalogNameLength, SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED);
}

void PSParseTreeBuilder::CheckSchemaName(PSParseNode* name)
{
    CheckName(name, m_limits->m_maxSchemaNameLength, SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED);
}

void PSParseTreeBuilder::CheckTableName(PSParseNode* name)
{
    CheckName(name, m_limits->m_maxTableNameLength, SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED);
}

void PSParseTreeBuilder::CheckColumnName(PSParseNode* name)
{
    CheckName(name, m_limits->m_maxColumnNameLength, SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED);
}

void PSParseTreeBuilder::CheckProcedureName(PSParseNode* name)
{
    CheckName(name, m_limits->m_maxProcedureNameLength, SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED);
}

int PSParseTreeBuilder::NextToken(PSSemanticValue* value, PSLocation* location)
{
    // Keeps the pointer, not a copy, so a nesting error found later in a grammar action is
    // reported at the lookahead as it stands then.
    m_location = location;
    return m_scanner->NextToken(value, location);
}

// Records without throwing, so the caller must still return failure to the grammar. A later report
// overwrites an earlier one, and the root is dropped so that no tree can be taken.
void PSParseTreeBuilder::ReportSyntaxError(const PSLocation& location, const char* message)
{
    m_error.m_message = orvane_wstring::FromUTF8(message);
    m_error.m_hasMessage = true;
    m_root = nullptr;
    m_error.m_column = location.last_column;
    m_error.m_hasError = true;
}

const char* PSParseTreeBuilder::CopyTokenText(const char* text, std::size_t length)
{
    try
    {
        return m_tokenTexts.Copy(text, length);
    }
    catch (const std::bad_alloc&)
    {
        ORVANE_THROW(SESqlEngineException(Support::DIAG_MEM_ALLOC_ERROR, Support::SQLENGINE_ERROR,
                                          orvane_wstring("MemAllocErr")));
    }
}

// Returns null on failure, as malloc does. The builder owns each block, so it is freed even if an
// exception leaves the parser before FreeParserStack is called. Growing the list moves the owning
// pointers, not the blocks, and the returned address stays valid.
void* PSParseTreeBuilder::AllocateParserStack(std::size_t bytes)
{
    try
    {
        m_parserStacks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        return m_parserStacks.back().get();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Erasing the entry frees the block; an address that is not in the list, null included, changes
// nothing.
void PSParseTreeBuilder::FreeParserStack(void* block)
{
    std::erase_if(m_parserStacks,
                  [block](const std::unique_ptr<char[]>& stack) { return stack.get() == block; });
}
} // namespace Orvane::SQLEngine
