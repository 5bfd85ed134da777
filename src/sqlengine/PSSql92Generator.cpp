// The generator object, the statement dispatch and the emit rules shared by the node operations.
#include "sqlengine/PSSql92Generator.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNestingDepth.h"
#include "sqlengine/PSParseNode.h"
#include "sqlengine/PSParseTree.h"
#include "sqlengine/PSParseTreeSqlVisitor.h"
#include "support/exceptions/SEExceptions.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

namespace
{
// Puts a value in a slot for a scope and the old one back after it, also when the scope throws.
template <typename T> class ScopedValue
{
public:
    // The new value arrives as a copy, so it may be built from what the slot holds at the time, as
    // Render does with the node being written.
    ScopedValue(T& slot, T value) : m_slot(slot), m_saved(slot) { slot = value; }
    ~ScopedValue() { m_slot = m_saved; }
    // A copy would write the old value back a second time, perhaps after the slot had moved on.
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    // The slot is held by reference and must outlive this object.
    T& m_slot;
    T m_saved;
};

// The statements the generator refuses: it writes queries and procedure calls only.
constexpr PSNonTerminalType kRefusedStatements[] = {
    PS_NT_ALTER_TABLE_STATEMENT,
    PS_NT_CREATE_INDEX_STATEMENT,
    PS_NT_CREATE_TABLE_STATEMENT,
    PS_NT_CREATE_VIEW_STATEMENT,
    PS_NT_DELETE_STATEMENT_SEARCHED,
    PS_NT_DROP_INDEX_STATEMENT,
    PS_NT_DROP_TABLE_STATEMENT,
    PS_NT_DROP_VIEW_STATEMENT,
    PS_NT_GRANT_STATEMENT,
    PS_NT_INSERT_STATEMENT,
    PS_NT_MERGE_STATEMENT,
    PS_NT_REVOKE_STATEMENT,
    PS_NT_SET_CATALOG,
    PS_NT_SET_SCHEMA,
    PS_NT_UPDATE_STATEMENT_SEARCHED,
    PS_NT_UPSERT_STATEMENT_SEARCHED,
};

bool IsRefusedStatement(PSNonTerminalType kind)
{
    return std::find(std::begin(kRefusedStatements), std::end(kRefusedStatements), kind) !=
           std::end(kRefusedStatements);
}
} // namespace

// The visitor receives this generator while it is still under construction, so the visitor's
// constructor must not call back into it.
PSSql92Generator::PSSql92Generator(bool firstOption, bool limitAtEnd)
    : m_visitor(std::make_unique<PSParseTreeSqlVisitor>(this)), m_firstOption(firstOption),
      m_limitAtEnd(limitAtEnd)
{
}

// Defined here, where the visitor's type is complete, as its deletion requires.
PSSql92Generator::~PSSql92Generator() = default;

// Keeps the pointer without taking ownership: the tree must live until GenerateSql has returned.
// Null is accepted here and refused there.
void PSSql92Generator::SetParseTree(PSParseTree* tree)
{
    m_parseTree = tree;
}

// Needs SetParseTree first. The root must be a statement that GenerateSqlStatement knows; unlike
// the overload for a node, this one does not fall back to Render.
orvane_wstring PSSql92Generator::GenerateSql()
{
    if (m_parseTree == nullptr)
    {
        ThrowInvalidArgument();
    }
    const ScopedValue<const PSParseNode*> generating(m_generationRoot, m_parseTree->GetRoot());
    PSSqlText out;
    GenerateSqlStatement(m_parseTree->GetRoot(), out);
    return out.ToWString();
}

// Writes a subtree, which may be a statement, an expression or a leaf, and does not need
// SetParseTree.
orvane_wstring PSSql92Generator::GenerateSql(PSParseNode* root)
{
    if (root == nullptr)
    {
        ThrowInvalidArgument();
    }
    const ScopedValue<const PSParseNode*> generating(m_generationRoot, root);
    PSSqlText out;
    // A leaf has no kind to dispatch on; the visitor writes it.
    const PSNonTerminalType kind =
        root->GetDataType() == PS_DT_NONTERMINAL ? root->GetNonTerminalType() : PSNonTerminalType{-1};
    // The kind -1 of a leaf matches no case and no refused statement, so a leaf ends up in Render.
    switch (kind)
    {
    case PS_NT_LIMIT:
    case PS_NT_PROCEDURE_CALL:
    case PS_NT_SELECT_STATEMENT:
    case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
        GenerateSqlStatement(root, out);
        break;
    // GenerateSqlStatement has no case for this kind, so it goes straight to the ordered form.
    case PS_NT_SORTED_SELECT_STATEMENT:
        OrderedQuery(root, out);
        break;
    default:
        if (IsRefusedStatement(kind))
        {
            // Called for its exception: the refusal is raised in one place for both ways in.
            GenerateSqlStatement(root, out);
        }
        else
        {
            Render(root, out);
        }
        break;
    }
    return out.ToWString();
}

void PSSql92Generator::GenerateSqlStatement(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    // Comes before the switch so that a known but refused statement gives the SQL error for an
    // unsupported feature, while other kinds without a case end in ThrowInvalidOperation.
    if (IsRefusedStatement(node->GetNonTerminalType()))
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_FEATURE_NOT_SUPPORTED)));
    }
    switch (node->GetNonTerminalType())
    {
    case PS_NT_SELECT_STATEMENT:
        GenerateSelectStatement(node, out);
        // Child 1 of a select statement is its limit, or a null node when it has none.
        if (m_limitAtEnd && !IsNullNode(node->GetChild(1)))
        {
            out.Append(u' ');
            GenerateSelectLimit(node->GetChild(1), out);
        }
        return;
    case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
        OrderedQuery(node, out);
        return;
    case PS_NT_EXCEPT:
        GenerateExcept(node, out);
        return;
    case PS_NT_EXCEPT_ALL:
        GenerateExceptAll(node, out);
        return;
    case PS_NT_UNION:
        GenerateUnion(node, out);
        return;
    case PS_NT_UNION_ALL:
        GenerateUnionAll(node, out);
        return;
    case PS_NT_LIMIT:
        GenerateLimitedQuery(node, out);
        return;
    case PS_NT_PROCEDURE_CALL:
        GenerateProcedureCall(node, out);
        return;
    default:
        ThrowInvalidOperation("GenerateSqlStatement");
    }
}

// Child 0 is the select statement and child 1 the sort order. The limit hangs on the select but
// has to follow ORDER BY, so this calls GenerateSelectStatement: GenerateSqlStatement would put
// the limit in front of the sort order.
void PSSql92Generator::OrderedQuery(PSParseNode* node, PSSqlText& out)
{
    PSParseNode* select = node->GetChild(0);
    GenerateSelectStatement(select, out);
    out.Append(u' ');
    GenerateOrderBy(node->GetChild(1), out);
    if (m_limitAtEnd && !IsNullNode(select->GetChild(1)))
    {
        out.Append(u' ');
        GenerateSelectLimit(select->GetChild(1), out);
    }
}

// Records the child together with the node written so far as its parent. If B is rendered while A
// is being written, the pair is B with parent A, and A's own pair returns afterwards. Children
// written by another way are not recorded, which ParentOfWritten allows for.
void PSSql92Generator::Render(PSParseNode* child, PSSqlText& out)
{
    const ScopedValue<Writing> writing(m_writing, {child, m_writing.node});
    m_visitor->Render(child, out);
}

// If the node came through Render, its recorded parent is the answer. If it was passed directly to
// a rule while another node was being written, that other node is its parent.
const PSParseNode* PSSql92Generator::ParentOfWritten(const PSParseNode* node) const
{
    return m_writing.node == node ? m_writing.parent : m_writing.node;
}

// Compares the kind exactly and treats a null pointer as a wrong kind, so callers may use the node
// afterwards.
void PSSql92Generator::CheckKind(PSParseNode* node, PSNonTerminalType kind)
{
    if (node == nullptr || node->GetNonTerminalType() != kind)
    {
        ThrowInvalidArgument();
    }
}

// An absent optional part is a node of the null data type, not a null pointer; the pointer itself
// must be valid.
bool PSSql92Generator::IsNullNode(PSParseNode* node)
{
    return node->GetDataType() == PS_DT_NULL;
}

namespace
{
bool SameParts(const PSInfixParts& a, const PSInfixParts& b)
{
    return a.m_open == b.m_open && a.m_operator == b.m_operator && a.m_close == b.m_close;
}

struct InfixEntry
{
    PSNonTerminalType m_kind;
    PSInfixParts m_parts;
};

// Infix adds the spaces round the operator. The parentheses of the logical and arithmetic kinds
// keep the tree's grouping in the text: an AND over a and an OR of b and c becomes (a AND (b OR
// c)). EXCEPT has none here and may get them from SetOperationParts.
constexpr InfixEntry kInfixParts[] = {
    {PS_NT_EQUALS_OP, {u"", u"=", u""}},
    {PS_NT_NOT_EQUALS_OP, {u"", u"!=", u""}},
    {PS_NT_GREATER_THAN_OP, {u"", u">", u""}},
    {PS_NT_GREATER_THAN_OR_EQUALS_OP, {u"", u">=", u""}},
    {PS_NT_LESS_THAN_OP, {u"", u"<", u""}},
    {PS_NT_LESS_THAN_OR_EQUALS_OP, {u"", u"<=", u""}},
    {PS_NT_AND, {u"(", u"AND", u")"}},
    {PS_NT_OR, {u"(", u"OR", u")"}},
    {PS_NT_BINARY_MINUS_SIGN, {u"(", u"-", u")"}},
    {PS_NT_BINARY_PLUS_SIGN, {u"(", u"+", u")"}},
    {PS_NT_MULTIPLICATION_SIGN, {u"(", u"*", u")"}},
    {PS_NT_DIVISION_SIGN, {u"(", u"/", u")"}},
    {PS_NT_CONCAT_SIGN, {u"", u"+", u""}},
    {PS_NT_CROSS_JOIN, {u"(", u"CROSS JOIN", u")"}},
    {PS_NT_EXCEPT, {u"", u"EXCEPT", u""}},
    {PS_NT_EXCEPT_ALL, {u"", u"EXCEPT ALL", u""}},
    {PS_NT_UNION, {u"(", u"UNION", u")"}},
    {PS_NT_UNION_ALL, {u"(", u"UNION ALL", u")"}},
};
} // namespace

// The parent matters for set operations alone and may be null. A kind that is not in the table is
// an argument error.
PSInfixParts PSSql92Generator::GetInfixParts(PSParseNode* node, const PSParseNode* parent)
{
    const PSNonTerminalType kind = node->GetNonTerminalType();
    for (const InfixEntry& entry : kInfixParts)
    {
        if (entry.m_kind == kind)
        {
            return IsSetOperationKind(kind) ? SetOperationParts(entry.m_parts, parent) : entry.m_parts;
        }
    }
    ThrowInvalidArgument();
}

PSInfixParts PSSql92Generator::SetOperationParts(const PSInfixParts& parts, const PSParseNode* parent)
{
    // Written as the statement, as an operand of another set operation or under its own LIMIT, a
    // set operation needs no parentheses: set operations group to the left.
    const bool nested = parent != nullptr && parent->GetDataType() == PS_DT_NONTERMINAL &&
                        !IsSetOperationKind(parent->GetNonTerminalType()) &&
                        parent->GetNonTerminalType() != PS_NT_LIMIT;
    // Parts that already have parentheses, such as those of UNION, stay as they are, so no second
    // pair is added.
    if (nested && parts.m_open.empty())
    {
        return {u"(", parts.m_operator, u")"};
    }
    return parts;
}

// The operator's kind makes no difference here; both operands are simply rendered.
void PSSql92Generator::RenderOperand(PSNonTerminalType, PSParseNode* operand, PSSqlText& out)
{
    Render(operand, out);
}

// Rejects a null or unexpected node before Infix reads its children.
void PSSql92Generator::CheckedInfix(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out)
{
    CheckKind(node, kind);
    Infix(node, out);
}

// The separator goes between children, so one child gets none and an empty node writes nothing.
void PSSql92Generator::RenderChildren(PSParseNode* node, std::u16string_view separator, PSSqlText& out)
{
    const std::uint32_t count = node->GetChildCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            out.Append(separator);
        }
        Render(node->GetChild(i), out);
    }
}

// Writes open text, left operand, operator, right operand and close text. A left operand of the
// same chain kind switches to the loop below; otherwise the operands are rendered by recursion.
void PSSql92Generator::Infix(PSParseNode* node, PSSqlText& out)
{
    if (node->GetChildCount() != 2)
    {
        ThrowInvalidArgument();
    }
    const PSNonTerminalType kind = node->GetNonTerminalType();
    // Looks at left operands only: in a AND (b AND c) the right operand is rendered as a node of
    // its own.
    const auto continuesChain = [kind](PSParseNode* left)
    {
        return IsInfixChainKind(kind) && left->GetDataType() == PS_DT_NONTERMINAL &&
               left->GetNonTerminalType() == kind;
    };
    // Each operand is rendered as the child of its own link.
    const ScopedValue<Writing> writing(m_writing, {node, ParentOfWritten(node)});
    if (!continuesChain(node->GetChild(0)))
    {
        const PSInfixParts parts = GetInfixParts(node, m_writing.parent);
        out.Append(parts.m_open);
        RenderOperand(kind, node->GetChild(0), out);
        out.Append(u' ');
        out.Append(parts.m_operator);
        out.Append(u' ');
        RenderOperand(kind, node->GetChild(1), out);
        out.Append(parts.m_close);
        return;
    }
    // A left-deep chain of the same operator (a AND b AND c ...) is written in a loop rather than
    // by recursion: the open texts from the outermost link in, the innermost left operand, then
    // operator, right operand and close text from the innermost link out. A link's parent is the
    // link before it. One walk down the chain reads each link once: a long chain is larger than
    // the caches, and going back up it reads only what the walk kept.
    struct Link
    {
        PSParseNode* node;
        PSParseNode* right;
    };
    // Neighbouring links mostly have the same texts, so they are kept once per run of links.
    struct Run
    {
        PSInfixParts parts;
        std::size_t links;
    };
    std::vector<Link> chain;
    std::vector<Run> runs;
    PSParseNode* left = node;
    const PSParseNode* parent = m_writing.parent;
    // For ((a AND b) AND c) the first pass keeps the outer link with right operand c, the second
    // the inner link with b. By then "((" is written, left is a, and there is one run of two
    // links.
    do
    {
        PSParseNode* link = left;
        // The check at the top covered the outermost link only.
        if (link->GetChildCount() != 2)
        {
            ThrowInvalidArgument();
        }
        chain.push_back({link, link->GetChild(1)});
        const PSInfixParts parts = GetInfixParts(link, parent);
        // Within one chain the texts can differ only between the outermost link and the rest: an
        // inner link of a set operation has a set operation as its parent and gets no added
        // parentheses. So there are at most two runs.
        if (runs.empty() || !SameParts(runs.back().parts, parts))
        {
            runs.push_back({parts, 0});
        }
        ++runs.back().links;
        out.Append(parts.m_open);
        left = link->GetChild(0);
        parent = link;
    } while (continuesChain(left));
    // Gives the pair of node and parent that recursion would have recorded for a link. The outer
    // parent is captured by value because m_writing is overwritten while the chain is written.
    const auto linkWriting = [&chain, outer = m_writing.parent](std::size_t link) {
        return Writing{chain[link].node, link > 0 ? chain[link - 1].node : outer};
    };
    std::size_t link = chain.size();
    // The leftmost operand belongs to the innermost link, the last one in the chain. The variable
    // link stays one past it, so the first decrement in the loop arrives at the same link again.
    m_writing = linkWriting(link - 1);
    RenderOperand(kind, left, out);
    // Runs were collected from the outermost link in, so they are read backwards. Their link
    // counts add up to the chain's length, which brings link to exactly 0 at the end. In the
    // example this appends " AND b)" and then " AND c)".
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    {
        for (std::size_t i = 0; i < run->links; ++i)
        {
            m_writing = linkWriting(--link);
            out.Append(u' ');
            out.Append(run->parts.m_operator);
            out.Append(u' ');
            RenderOperand(kind, chain[link].right, out);
            out.Append(run->parts.m_close);
        }
    }
}

// Adds no parentheses of its own: an AND or OR below brings them, as in NOT (a AND b), and NOT
// binds more loosely than a comparison.
void PSSql92Generator::NotRule(PSParseNode* node, PSSqlText& out)
{
    if (node->GetChildCount() != 1)
    {
        ThrowInvalidArgument();
    }
    out.Append(u"NOT ");
    Render(node->GetChild(0), out);
}

// Children are the left side, the right side and the condition; the join words are the node's own
// text. A null node as the condition leaves out ON.
void PSSql92Generator::Join(PSParseNode* node, PSSqlText& out)
{
    if (node->GetChildCount() != 3)
    {
        ThrowInvalidArgument();
    }
    Render(node->GetChild(0), out);
    out.Append(u' ');
    out.Append(node->GetStringView());
    out.Append(u' ');
    Render(node->GetChild(1), out);
    if (!IsNullNode(node->GetChild(2)))
    {
        out.Append(u" ON ");
        Render(node->GetChild(2), out);
        out.Append(u' ');
    }
}

// The kinds listed share one form, with commas between the items. Another kind is refused rather
// than written with a guessed separator.
void PSSql92Generator::List(PSParseNode* node, PSSqlText& out)
{
    switch (node->GetNonTerminalType())
    {
    case PS_NT_COALESCE_LIST:
    case PS_NT_COLUMN_NAME_LIST:
    case PS_NT_GROUPBY_EXPRESSION_LIST:
    case PS_NT_PARAMETER_LIST:
    case PS_NT_ROW_VALUE_LIST:
    case PS_NT_SELECT_LIST:
    case PS_NT_SORT_SPECIFICATION_LIST:
    case PS_NT_VALUE_LIST:
        break;
    default:
        ThrowInvalidArgument();
    }
    RenderChildren(node, u", ", out);
}

// Child 0 must exist: it is a null node or a word to put before the argument. With the texts COUNT
// and DISTINCT and an argument x the result is COUNT(DISTINCT x).
void PSSql92Generator::FunctionCall(PSParseNode* node, PSSqlText& out)
{
    out.Append(node->GetStringView());
    out.Append(u'(');
    if (!IsNullNode(node->GetChild(0)))
    {
        out.Append(node->GetChild(0)->GetStringView());
        out.Append(u' ');
    }
    // A node with child 0 alone is a call without arguments and ends as an empty pair of
    // parentheses.
    if (node->GetChildCount() > 1)
    {
        Render(node->GetChild(1), out);
    }
    out.Append(u')');
}

// Child 0 is a null node or a qualifier with two parts, child 1 the name itself. QualifierParts
// ends a written part with its dot, so the name can follow directly.
void PSSql92Generator::QualifiedName(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr || (node->GetNonTerminalType() != PS_NT_TABLE_NAME &&
                            node->GetNonTerminalType() != PS_NT_PROCEDURE_NAME))
    {
        ThrowInvalidArgument();
    }
    PSParseNode* qualifier = node->GetChild(0);
    if (!IsNullNode(qualifier))
    {
        QualifierParts({qualifier->GetChild(0), qualifier->GetChild(1)}, out);
    }
    PSParseNode* name = node->GetChild(1);
    if (name->GetDataType() != PS_DT_IDENTIFIER)
    {
        ThrowInvalidArgument();
    }
    GenerateIdentifier(name, out);
}

void PSSql92Generator::QualifierParts(std::initializer_list<PSParseNode*> parts, PSSqlText& out)
{
    // An absent part after a written one leaves an empty part: catalog..table.
    const std::size_t start = out.Size();
    for (PSParseNode* part : parts)
    {
        if (IsNullNode(part))
        {
            // Compares with the size at the start, since the output usually holds earlier text.
            // With catalog C and no schema, "C". gains a second dot, and table T completes
            // "C".."T"; with schema S alone the result is "S"."T", without a leading dot.
            if (out.Size() > start)
            {
                out.Append(u'.');
            }
            continue;
        }
        if (part->GetDataType() != PS_DT_IDENTIFIER)
        {
            ThrowInvalidArgument();
        }
        GenerateIdentifier(part, out);
        out.Append(u'.');
    }
}

// Tests for null but not for the data type, so callers that need an identifier check that first.
// Names are written in quotes, which in standard SQL keeps their case and lets them equal a
// keyword.
void PSSql92Generator::GenerateIdentifier(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    out.AppendQuoted(node->GetStringView(), u'"');
}

void PSSql92Generator::GenerateCharacterStringLiteral(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr || node->GetLiteralType() != PS_LT_CHARSTR)
    {
        ThrowInvalidArgument();
    }
    // The parser keeps the quotes and has turned each doubled quote inside into one.
    const std::u16string_view value = node->GetStringView();
    // The length is tested first: front and back need a character, and a lone quote would pass as
    // both the opening and the closing one.
    if (value.size() < 2 || value.front() != u'\'' || value.back() != u'\'')
    {
        ThrowInvalidArgument();
    }
    // The outer quotes are cut off because AppendQuoted writes its own; a value of just two quotes
    // leaves an empty text.
    out.AppendQuoted(value.substr(1, value.size() - 2), u'\'');
}
} // namespace Orvane::SQLEngine
