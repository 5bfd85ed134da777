/*
 * Writes a parse tree back as SQL text, with the wording left to a generator. A node's Accept
 * calls the matching Visit method here, which picks the generator operation and hands it the
 * current output buffer. m_out holds that buffer and is null outside a visit, which is how a
 * direct visit, whose text becomes the result, is told from one nested in another. Render is the
 * way to write a node into a buffer of the caller's choice, and it also bounds the recursion
 * through m_depth.
 */
#include "sqlengine/PSParseTreeSqlVisitor.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNestingDepth.h"
#include "sqlengine/PSParseNodes.h"
#include "sqlengine/PSSql92Generator.h"

#include <array>

namespace Orvane::SQLEngine
{
namespace
{
using Operation = void (*)(PSSql92Generator&, PSParseNode*, PSSqlText&);

// One row of the table below: a non-terminal kind and the function that writes it.
struct Dispatch
{
    PSNonTerminalType m_kind;
    Operation m_operation;
};

// A lambda without captures converts to a plain function pointer, so the table can be built at
// compile time. The operation has to be a macro argument because it is pasted in as a member name
// of the generator. Go by the row, not by the kind's name: PS_NT_OUTER_JOIN, for one, leads to
// GenerateRightOuterJoin.
#define OPERATION(kind, operation)                                                                           \
    {                                                                                                        \
        kind, [](PSSql92Generator& generator, PSParseNode* node, PSSqlText& out)                             \
        { generator.operation(node, out); }                                                                  \
    }

// The generator operation of every kind the visitor renders by itself; the statement and clause
// kinds are written by the generator directly and are not here.
constexpr Dispatch kDispatch[] = {
    OPERATION(PS_NT_AND, GenerateAnd),
    OPERATION(PS_NT_AVG, GenerateAvg),
    OPERATION(PS_NT_BETWEEN, GenerateBetween),
    OPERATION(PS_NT_BINARY_MINUS_SIGN, GenerateBinaryMinus),
    OPERATION(PS_NT_BINARY_PLUS_SIGN, GenerateBinaryPlus),
    OPERATION(PS_NT_COALESCE, GenerateCoalesce),
    OPERATION(PS_NT_COLUMN_REFERENCE, GenerateColumnReference),
    OPERATION(PS_NT_CONCAT_SIGN, GenerateConcat),
    OPERATION(PS_NT_COUNT, GenerateCount),
    OPERATION(PS_NT_CROSS_JOIN, GenerateCrossJoin),
    OPERATION(PS_NT_DATE_LITERAL_STR, GenerateDateLiteral),
    OPERATION(PS_NT_DERIVED_COLUMN, GenerateDerivedColumn),
    OPERATION(PS_NT_DIVISION_SIGN, GenerateDivision),
    OPERATION(PS_NT_EQUALS_OP, GenerateEqualsOp),
    OPERATION(PS_NT_EXCEPT, GenerateExcept),
    OPERATION(PS_NT_EXCEPT_ALL, GenerateExceptAll),
    OPERATION(PS_NT_EXISTS, GenerateExists),
    OPERATION(PS_NT_FULL_OUTER_JOIN, GenerateFullOuterJoin),
    OPERATION(PS_NT_GREATER_THAN_OP, GenerateGreaterThanOp),
    OPERATION(PS_NT_GREATER_THAN_OR_EQUALS_OP, GenerateGreaterThanOrEqualsOp),
    OPERATION(PS_NT_GROUPBY_EXPRESSION_LIST, GenerateGroupByExpressionList),
    OPERATION(PS_NT_IF, GenerateIf),
    OPERATION(PS_NT_IN, GenerateIn),
    OPERATION(PS_NT_INNER_JOIN, GenerateInnerJoin),
    OPERATION(PS_NT_LEFT_OUTER_JOIN, GenerateLeftOuterJoin),
    OPERATION(PS_NT_LESS_THAN_OP, GenerateLessThanOp),
    OPERATION(PS_NT_LESS_THAN_OR_EQUALS_OP, GenerateLessThanOrEqualsOp),
    OPERATION(PS_NT_LIKE, GenerateLike),
    OPERATION(PS_NT_MAX, GenerateMax),
    OPERATION(PS_NT_MIN, GenerateMin),
    OPERATION(PS_NT_MULTIPLICATION_SIGN, GenerateMultiplication),
    OPERATION(PS_NT_NOT, GenerateNot),
    OPERATION(PS_NT_NOT_EQUALS_OP, GenerateNotEqualsOp),
    OPERATION(PS_NT_NULL, GenerateNullPredicate),
    OPERATION(PS_NT_NULLIF, GenerateNullIf),
    OPERATION(PS_NT_OR, GenerateOr),
    OPERATION(PS_NT_OUTER_JOIN, GenerateRightOuterJoin),
    OPERATION(PS_NT_OUTER_JOIN_VT, GenerateOuterJoinEscape),
    OPERATION(PS_NT_PROCEDURE_CALL, GenerateProcedureCall),
    OPERATION(PS_NT_QUANTIFIED_COMPARISON_PREDICATE, GenerateQuantifiedComparison),
    OPERATION(PS_NT_ROW_VALUE_LIST, GenerateRowValueList),
    OPERATION(PS_NT_SEARCHED_CASE, GenerateSearchedCase),
    OPERATION(PS_NT_SET_QUANTIFIER, GenerateSetQuantifier),
    OPERATION(PS_NT_SIMPLE_CASE, GenerateSimpleCase),
    OPERATION(PS_NT_SORT_SPECIFICATION, GenerateSortSpecification),
    OPERATION(PS_NT_SORT_SPECIFICATION_LIST, GenerateSortSpecificationList),
    OPERATION(PS_NT_STDDEV, GenerateStddev),
    OPERATION(PS_NT_STDDEV_POP, GenerateStddevPop),
    OPERATION(PS_NT_SUM, GenerateSum),
    OPERATION(PS_NT_TABLE_NAME, GenerateTableName),
    OPERATION(PS_NT_TABLE_REFERENCE, GenerateTableReference),
    OPERATION(PS_NT_TIME_LITERAL, GenerateTimeLiteral),
    OPERATION(PS_NT_TIMESTAMP_LITERAL, GenerateTimestampLiteral),
    OPERATION(PS_NT_UNARY_MINUS_SIGN, GenerateUnaryMinus),
    OPERATION(PS_NT_UNARY_PLUS_SIGN, GenerateUnaryPlus),
    OPERATION(PS_NT_UNION, GenerateUnion),
    OPERATION(PS_NT_UNION_ALL, GenerateUnionAll),
    OPERATION(PS_NT_VALUE_LIST, GenerateValueList),
    OPERATION(PS_NT_VAR, GenerateVar),
    OPERATION(PS_NT_VAR_POP, GenerateVarPop),
};
#undef OPERATION

// The same table indexed by kind; null where the visitor has no rule.
constexpr std::array<Operation, kPSNtMaxValue + 1> MakeDispatchByKind()
{
    // Value-initialized, so a kind without a row stays null. The extra element makes the highest
    // kind itself a valid index.
    std::array<Operation, kPSNtMaxValue + 1> byKind{};
    for (const Dispatch& entry : kDispatch)
    {
        // If two rows named the same kind, the later one would win without a message. A kind
        // beyond the array would stop the build, since this runs in a constant expression.
        byKind[static_cast<std::size_t>(entry.m_kind)] = entry.m_operation;
    }
    return byKind;
}

constexpr std::array<Operation, kPSNtMaxValue + 1> kDispatchByKind = MakeDispatchByKind();

bool IsNullNode(PSParseNode* node)
{
    return node->GetDataType() == PS_DT_NULL;
}
} // namespace

// Rejects a null generator here, so the visit methods can use it without a check.
PSParseTreeSqlVisitor::PSParseTreeSqlVisitor(PSSql92Generator* generator) : m_generator(generator)
{
    if (generator == nullptr)
    {
        ThrowInvalidArgument();
    }
}

// Gives the text of the last direct visit that succeeded. Text written through Render goes to the
// caller's buffer and does not appear here.
Support::orvane_wstring PSParseTreeSqlVisitor::GetResultText() const
{
    return m_result.ToWString();
}

// Runs write on the right buffer. Inside another visit that is the buffer already in use, and the
// text is simply appended to it; otherwise a local buffer serves until the end.
template <typename Write> void PSParseTreeSqlVisitor::Visit(PSParseNode* node, Write write)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    if (m_out != nullptr)
    {
        write(*m_out);
        return;
    }
    // A direct visit: its text replaces the result only when it succeeds.
    PSSqlText text;
    // Set before write runs, so that visits started from within it append to this same buffer
    // instead of replacing the result.
    m_out = &text;
    try
    {
        write(text);
    }
    catch (...)
    {
        // The local buffer is about to be destroyed; a pointer left behind would make the next
        // visit write into dead memory and take itself for a nested one.
        m_out = nullptr;
        throw;
    }
    m_out = nullptr;
    m_result.Swap(text);
}

// Writes one node into the given buffer, whatever buffer was in use before, and puts the old one
// back afterwards.
void PSParseTreeSqlVisitor::Render(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    // Tested before any state changes, so throwing here needs no undoing. If the maximum were 3,
    // three nested calls would pass at depths 0, 1 and 2, and the fourth would throw.
    if (m_depth >= kPSMaxNestingDepth)
    {
        ThrowInvalidOperation("statement nested too deeply to generate");
    }
    // Undoes both changes when the scope ends, by return or by exception. It saves the old m_out
    // before the line below overwrites it; without it, one failed node would leave a wrong buffer
    // and a depth that never comes down.
    struct Restore
    {
        PSParseTreeSqlVisitor& visitor;
        PSSqlText* out;
        ~Restore()
        {
            visitor.m_out = out;
            --visitor.m_depth;
        }
    } restore{*this, m_out};
    m_out = &out;
    ++m_depth;
    node->Accept(*this);
}

// Handles the kinds that need parentheses or a choice by function name in the switch, and looks up
// the rest in the table.
void PSParseTreeSqlVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* node)
{
    Visit(node,
          [this, node](PSSqlText& out)
          {
              switch (node->GetNonTerminalType())
              {
              case PS_NT_SCALAR_OR_AGGR_FN:
              {
                  // The name sits two levels down, under the node's first child. The comparison is
                  // exact, so these three functions get their own syntax only if the name comes in
                  // upper case; any other spelling takes the general form.
                  const std::u16string_view name = node->GetChild(0)->GetChild(0)->GetStringView();
                  if (name == u"CONVERT")
                  {
                      m_generator->GenerateConvert(node, out);
                  }
                  else if (name == u"CAST")
                  {
                      m_generator->GenerateCast(node, out);
                  }
                  else if (name == u"EXTRACT")
                  {
                      m_generator->GenerateExtract(node, out);
                  }
                  else
                  {
                      m_generator->GenerateScalarOrAggrFn(node, out);
                  }
                  return;
              }
              case PS_NT_SELECT_STATEMENT:
                  // A query nested in an expression.
                  out.Append(u'(');
                  m_generator->GenerateSelectStatement(node, out);
                  // Child 1 holds the row limit, or a null node when there is none. It is added
                  // here only for a generator that puts the limit last; for others nothing more is
                  // written at this point.
                  if (m_generator->IsLimitAtEnd() && !IsNullNode(node->GetChild(1)))
                  {
                      out.Append(u' ');
                      m_generator->GenerateSelectLimit(node->GetChild(1)->GetAsNonTerminalParseNode(), out);
                  }
                  out.Append(u')');
                  return;
              case PS_NT_LIMIT:
                  // A limited set operation nested in an expression or a FROM list.
                  out.Append(u'(');
                  m_generator->GenerateLimitedQuery(node, out);
                  out.Append(u')');
                  return;
              case PS_NT_SORTED_SELECT_STATEMENT:
              {
                  // With any count other than 2, select stays null and the test below throws
                  // before orderBy, then null too, is looked at.
                  PSParseNode* select = node->GetChildCount() == 2 ? node->GetChild(0) : nullptr;
                  PSParseNode* orderBy = select != nullptr ? node->GetChild(1) : nullptr;
                  if (select == nullptr || select->GetDataType() != PS_DT_NONTERMINAL ||
                      select->GetNonTerminalType() != PS_NT_SELECT_STATEMENT ||
                      orderBy->GetDataType() != PS_DT_NONTERMINAL ||
                      orderBy->GetNonTerminalType() != PS_NT_ORDER_BY)
                  {
                      ThrowInvalidParseTree();
                  }
                  out.Append(u'(');
                  m_generator->GenerateSelectStatement(select, out);
                  out.Append(u' ');
                  m_generator->GenerateOrderBy(orderBy, out);
                  // The limit belongs to the SELECT but has to follow the ORDER BY, so it is
                  // written last, as in (SELECT ... ORDER BY ... LIMIT 5).
                  if (m_generator->IsLimitAtEnd() && !IsNullNode(select->GetChild(1)))
                  {
                      out.Append(u' ');
                      m_generator->GenerateSelectLimit(select->GetChild(1)->GetAsNonTerminalParseNode(), out);
                  }
                  out.Append(u')');
                  return;
              }
              default:
                  break;
              }
              const auto kind = static_cast<std::size_t>(node->GetNonTerminalType());
              // The bounds test comes first because the array has no entry past the highest kind.
              // A kind out of range and a kind without a row end in the same exception.
              const Operation operation = kind < kDispatchByKind.size() ? kDispatchByKind[kind] : nullptr;
              if (operation == nullptr)
              {
                  ThrowInvalidArgument();
              }
              operation(*m_generator, node, out);
          });
}

// Null nodes stand for optional parts that were not written and have no text, so a parent has to
// test for them before rendering, as the limit handling above does with IsNullNode.
void PSParseTreeSqlVisitor::VisitNullParseNode(PSNullParseNode*)
{
    ThrowInvalidOperation("VisitNullParseNode");
}

// A flag's own text is already its SQL spelling, so the generator is not asked.
void PSParseTreeSqlVisitor::VisitFlagParseNode(PSFlagParseNode* node)
{
    Visit(node, [node](PSSqlText& out) { out.Append(node->GetStringView()); });
}

void PSParseTreeSqlVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* node)
{
    Visit(node, [this, node](PSSqlText& out) { m_generator->GenerateIdentifier(node, out); });
}

// Numbered and default parameters alike become a question mark; the number is not written, so only
// the order in the text tells them apart.
void PSParseTreeSqlVisitor::VisitParameterParseNode(PSParameterParseNode* node)
{
    Visit(node, [](PSSqlText& out) { out.Append(u'?'); });
}

// The three numeric types share one operation. A literal type without a case here throws, so a new
// one needs its own case unless its parent writes it.
void PSParseTreeSqlVisitor::VisitLiteralParseNode(PSLiteralParseNode* node)
{
    Visit(node,
          [this, node](PSSqlText& out)
          {
              switch (node->GetLiteralType())
              {
              case PS_LT_APPROXNUM:
              case PS_LT_DECIMAL:
              case PS_LT_USINT:
                  m_generator->GenerateNumericLiteral(node, out);
                  return;
              case PS_LT_CHARSTR:
                  m_generator->GenerateCharacterStringLiteral(node, out);
                  return;
              case PS_LT_KEYWORD:
                  m_generator->GenerateKeywordLiteral(node, out);
                  return;
              case PS_LT_NULL:
                  m_generator->GenerateNullLiteral(node, out);
                  return;
              default:
                  // Date, time, timestamp and GUID strings are written by their parent's operation.
                  ThrowInvalidArgument();
              }
          });
}

// Goes through the generator, unlike the interval data type below, which supplies its finished
// text itself.
void PSParseTreeSqlVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* node)
{
    Visit(node, [this, node](PSSqlText& out) { m_generator->GenerateIntervalLiteral(node, out); });
}

void PSParseTreeSqlVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* node)
{
    Visit(node, [node](PSSqlText& out) { out.Append(node->GetStringView()); });
}

// Writes the function name as it stands, without the identifier handling that GenerateIdentifier
// gives to column and table names.
void PSParseTreeSqlVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* node)
{
    Visit(node, [node](PSSqlText& out) { out.Append(node->GetStringView()); });
}
} // namespace Orvane::SQLEngine
