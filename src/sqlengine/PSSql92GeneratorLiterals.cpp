// Generation of literals, intervals, aggregate and scalar function calls (CAST, CONVERT and
// EXTRACT among them), COALESCE, NULLIF, IF and both forms of CASE. ODBC escapes come out in their
// SQL-92 forms.
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSIdentifierParseNode.h"
#include "sqlengine/PSIntervalLiteralParseNode.h"
#include "sqlengine/PSNonTerminalParseNode.h"
#include "sqlengine/PSSql92Generator.h"
#include "support/numbers/NumberConverter.h"

namespace Orvane::SQLEngine
{
using Support::NumberConverter;

namespace
{
// One row of the table below: which fields an interval kind names and whether the second one
// carries a precision. The row {DAY, SECOND, true} comes out in the form DAY(p) TO SECOND(f), the
// row {DAY, HOUR, false} as DAY(p) TO HOUR.
struct IntervalQualifier
{
    // Written for each kind, with its precision in parentheses behind it.
    std::u16string_view m_leading;
    std::u16string_view m_trailing; // empty: no trailing field
    // Set in the rows whose trailing field is SECOND; there the fractional seconds precision
    // follows the field name. A lone SECOND is a leading field and is handled in
    // GenerateIntervalLiteral instead.
    bool m_trailingHasPrecision;
};

// Indexed by the interval kind less PS_LT_INTERVAL_YEAR.
constexpr IntervalQualifier kQualifiers[] = {
    {u"YEAR", u"", false},      {u"YEAR", u"MONTH", false}, {u"MONTH", u"", false},
    {u"DAY", u"", false},       {u"DAY", u"HOUR", false},   {u"DAY", u"MINUTE", false},
    {u"DAY", u"SECOND", true},  {u"HOUR", u"", false},      {u"HOUR", u"MINUTE", false},
    {u"HOUR", u"SECOND", true}, {u"MINUTE", u"", false},    {u"MINUTE", u"SECOND", true},
    {u"SECOND", u"", false},
};

void AppendPrecision(std::uint32_t value, PSSqlText& out)
{
    out.Append(NumberConverter::ConvertUInt32ToWString(value));
}

// The function name of a SCALAR_OR_AGGR_FN node, as the parser stored it.
std::u16string_view FunctionName(PSParseNode* node)
{
    // The function node is child 0 of the call, and its own child 0 holds the name. Nothing is
    // checked on the way down, so callers run CheckKind on the node first.
    return node->GetChild(0)->GetChild(0)->GetStringView();
}

// The argument list of a CAST or CONVERT with at least two arguments.
PSParseNode* TypedArguments(PSParseNode* node, std::uint32_t minimum, std::uint32_t maximum)
{
    // The bounds are inclusive. EXTRACT asks for exactly two arguments with 2 and 2, while CAST
    // and CONVERT pass UINT32_MAX as the maximum because type attributes may follow the type.
    PSParseNode* arguments = node->GetChild(0)->GetChild(1);
    if (arguments->GetDataType() == PS_DT_NULL || arguments->GetNonTerminalType() != PS_NT_PARAMETER_LIST ||
        arguments->GetChildCount() < minimum || arguments->GetChildCount() > maximum)
    {
        ThrowInvalidParseTree();
    }
    return arguments;
}
} // namespace

// Accepts approximate, decimal and unsigned integer literals. The text is copied as the node holds
// it, with no conversion to a number, so no digits are lost or reformatted. A sign is not part of
// such a literal: it is a node of its own around it.
void PSSql92Generator::GenerateNumericLiteral(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    const PSLiteralType type = node->GetLiteralType();
    if (type != PS_LT_APPROXNUM && type != PS_LT_DECIMAL && type != PS_LT_USINT)
    {
        ThrowInvalidArgument();
    }
    out.Append(node->GetStringView());
}

void PSSql92Generator::GenerateKeywordLiteral(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr || node->GetLiteralType() != PS_LT_KEYWORD)
    {
        ThrowInvalidArgument();
    }
    out.Append(node->GetStringView());
}

// The keyword is a fixed text here, so what the node itself holds as its string does not matter.
void PSSql92Generator::GenerateNullLiteral(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr || node->GetLiteralType() != PS_LT_NULL)
    {
        ThrowInvalidArgument();
    }
    out.Append(u"NULL");
}

// Shared by DATE, TIME and TIMESTAMP. The prefix brings its own trailing blank, and the text of
// child 0 follows as it stands; unlike GenerateIntervalLiteral, this adds no quotes around it.
void PSSql92Generator::DateTimeLiteral(PSParseNode* node, PSNonTerminalType kind, std::u16string_view prefix,
                                       PSSqlText& out)
{
    CheckKind(node, kind);
    out.Append(prefix);
    out.Append(node->GetChild(0)->GetStringView());
}

void PSSql92Generator::GenerateDateLiteral(PSParseNode* node, PSSqlText& out)
{
    DateTimeLiteral(node, PS_NT_DATE_LITERAL_STR, u"DATE ", out);
}

void PSSql92Generator::GenerateTimeLiteral(PSParseNode* node, PSSqlText& out)
{
    DateTimeLiteral(node, PS_NT_TIME_LITERAL, u"TIME ", out);
}

void PSSql92Generator::GenerateTimestampLiteral(PSParseNode* node, PSSqlText& out)
{
    DateTimeLiteral(node, PS_NT_TIMESTAMP_LITERAL, u"TIMESTAMP ", out);
}

// Writes the quoted value and then the qualifier built from kQualifiers. A DAY TO SECOND interval
// with the text 1 02:03:04, leading precision 3 and fractional precision 6 becomes INTERVAL '1
// 02:03:04' DAY(3) TO SECOND(6).
void PSSql92Generator::GenerateIntervalLiteral(PSParseNode* node, PSSqlText& out)
{
    // This test must come before the static_cast below, which does not check the class of the node
    // itself.
    if (node == nullptr || node->GetDataType() != PS_DT_INTERVAL_LITERAL)
    {
        ThrowInvalidArgument();
    }
    const auto* interval = static_cast<const PSIntervalLiteralParseNode*>(node);
    // The subtraction works only while the interval kinds stay consecutive and in the order of the
    // table: PS_LT_INTERVAL_YEAR gives 0, the next kind 1. The index is signed so that a kind
    // below the first turns negative and is caught by the range test.
    const std::int32_t index = interval->GetLiteralType() - PS_LT_INTERVAL_YEAR;
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kQualifiers)))
    {
        ThrowInvalidOperation("GenerateIntervalLiteral");
    }
    out.Append(u"INTERVAL '");
    out.Append(interval->GetStringView());
    out.Append(u"' ");
    // The precision is always written, the parser's default when the statement gave none.
    const IntervalQualifier& qualifier = kQualifiers[index];
    out.Append(qualifier.m_leading);
    out.Append(u'(');
    AppendPrecision(interval->GetLeadingPrecision(), out);
    // A lone SECOND has no trailing field to carry the fractional precision, so both numbers share
    // one pair of parentheses, as in SECOND(2, 6).
    if (interval->GetLiteralType() == PS_LT_INTERVAL_SECOND)
    {
        out.Append(u", ");
        AppendPrecision(interval->GetFractionalSecondsPrecision(), out);
    }
    out.Append(u')');
    // Single-field kinds end here; for the others the trailing field follows, with a precision
    // only if it is SECOND.
    if (!qualifier.m_trailing.empty())
    {
        out.Append(u" TO ");
        out.Append(qualifier.m_trailing);
        if (qualifier.m_trailingHasPrecision)
        {
            out.Append(u'(');
            AppendPrecision(interval->GetFractionalSecondsPrecision(), out);
            out.Append(u')');
        }
    }
}

// The aggregate operations below differ only in the kind they demand; the text itself comes from
// the shared FunctionCall rule.
void PSSql92Generator::CheckedFunctionCall(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out)
{
    CheckKind(node, kind);
    FunctionCall(node, out);
}

void PSSql92Generator::GenerateAvg(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_AVG, out);
}

void PSSql92Generator::GenerateCount(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_COUNT, out);
}

void PSSql92Generator::GenerateMax(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_MAX, out);
}

void PSSql92Generator::GenerateMin(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_MIN, out);
}

void PSSql92Generator::GenerateStddev(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_STDDEV, out);
}

void PSSql92Generator::GenerateStddevPop(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_STDDEV_POP, out);
}

void PSSql92Generator::GenerateSum(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_SUM, out);
}

void PSSql92Generator::GenerateVar(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_VAR, out);
}

void PSSql92Generator::GenerateVarPop(PSParseNode* node, PSSqlText& out)
{
    CheckedFunctionCall(node, PS_NT_VAR_POP, out);
}

// Writes any call as name, "(", arguments, ")" with the name as the parser stored it. CAST,
// CONVERT and EXTRACT have the same node kind but need other separators, so they have operations
// of their own.
void PSSql92Generator::GenerateScalarOrAggrFn(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SCALAR_OR_AGGR_FN);
    PSParseNode* function = node->GetChild(0);
    out.Append(function->GetChild(0)->GetStringView());
    out.Append(u'(');
    // A custom aggregate keeps an optional text in child 1, written before the arguments with a
    // blank behind it, which moves its argument list to child 2. Other functions have the list in
    // child 1.
    if (function->GetNonTerminalType() == PS_NT_CUSTOM_AGGR)
    {
        if (!IsNullNode(function->GetChild(1)))
        {
            out.Append(function->GetChild(1)->GetStringView());
            out.Append(u' ');
        }
        GenerateParameterList(function->GetChild(2), out);
    }
    else if (!IsNullNode(function->GetChild(1)))
    {
        GenerateParameterList(function->GetChild(1), out);
    }
    out.Append(u')');
}

// Refuses a null pointer but does not check the kind, so the caller must pass a node whose
// children are the arguments.
void PSSql92Generator::GenerateParameterList(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    List(node, out);
}

void PSSql92Generator::DataTypeAttributes(PSParseNode* arguments, PSSqlText& out)
{
    // The attributes follow the type: "(", each value, separated by ", ", ")". The parser keeps
    // them in a DATA_TYPE_ATTRIBUTE_LIST; a signed number is a sign node written as it reads.
    bool written = false;
    // Opens the parenthesis with the first value instead of in advance, so a type without
    // attributes gets no empty "()". For 10 and 2 the calls append "(10" and ", 2", and the
    // closing step after the loop makes it "(10, 2)".
    const auto write = [&](PSParseNode* value)
    {
        out.Append(written ? u", " : u"(");
        written = true;
        // Nonterminals, such as a signed number, have their text in their children and need the
        // visitor; for the rest the stored string is the text.
        if (value->GetDataType() == PS_DT_NONTERMINAL)
        {
            Render(value, out);
        }
        else
        {
            out.Append(value->GetStringView());
        }
    };
    // Arguments 0 and 1 are the value and the type, already written by TypeConversion.
    for (std::uint32_t i = 2; i < arguments->GetChildCount(); ++i)
    {
        PSParseNode* argument = arguments->GetChild(i);
        // Skipped before write is called, so an absent attribute leaves neither a separator nor an
        // open parenthesis.
        if (IsNullNode(argument))
        {
            continue;
        }
        if (argument->GetDataType() == PS_DT_NONTERMINAL &&
            argument->GetNonTerminalType() == PS_NT_DATA_TYPE_ATTRIBUTE_LIST)
        {
            // The members of the list join the same parentheses as attributes found directly among
            // the arguments, because written is shared by both paths.
            for (std::uint32_t k = 0; k < argument->GetChildCount(); ++k)
            {
                write(argument->GetChild(k));
            }
            continue;
        }
        write(argument);
    }
    if (written)
    {
        out.Append(u')');
    }
}

// Both conversions run through here and differ in the name, the separator and how the type is
// written. With the attributes 10 and 2 the results look like CAST(x AS DECIMAL(10, 2)) and
// CONVERT(x, T(10, 2)).
void PSSql92Generator::TypeConversion(PSParseNode* node, std::u16string_view name,
                                      std::u16string_view separator, PSSqlText& out)
{
    CheckKind(node, PS_NT_SCALAR_OR_AGGR_FN);
    // The comparison is exact, including case, so a stored name spelled "cast" is refused. This
    // also stops a call to another function that shares the node kind.
    if (FunctionName(node) != name)
    {
        ThrowInvalidArgument();
    }
    PSParseNode* arguments = TypedArguments(node, 2, UINT32_MAX);
    out.Append(name);
    out.Append(u'(');
    Render(arguments->GetChild(0), out);
    out.Append(separator);
    // CAST writes an unquoted type name as it stands, never in double quotes.
    PSParseNode* type = arguments->GetChild(1);
    // The data type is tested first because the cast to PSIdentifierParseNode is valid only for an
    // identifier. Quoted names, other nodes and every type of a CONVERT go through the visitor.
    if (name == u"CAST" && type->GetDataType() == PS_DT_IDENTIFIER &&
        !static_cast<PSIdentifierParseNode*>(type)->IsQuoted())
    {
        out.Append(type->GetStringView());
    }
    else
    {
        Render(type, out);
    }
    DataTypeAttributes(arguments, out);
    out.Append(u')');
}

void PSSql92Generator::GenerateCast(PSParseNode* node, PSSqlText& out)
{
    TypeConversion(node, u"CAST", u" AS ", out);
}

void PSSql92Generator::GenerateConvert(PSParseNode* node, PSSqlText& out)
{
    TypeConversion(node, u"CONVERT", u", ", out);
}

// The tree holds the field and the source as two ordinary arguments; the text joins them with
// FROM, as in EXTRACT (YEAR FROM d).
void PSSql92Generator::GenerateExtract(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SCALAR_OR_AGGR_FN);
    if (FunctionName(node) != u"EXTRACT")
    {
        ThrowInvalidArgument();
    }
    PSParseNode* arguments = TypedArguments(node, 2, 2);
    out.Append(u"EXTRACT (");
    Render(arguments->GetChild(0), out);
    out.Append(u" FROM ");
    Render(arguments->GetChild(1), out);
    out.Append(u')');
}

void PSSql92Generator::GenerateCoalesce(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_COALESCE);
    PSParseNode* values = node->GetChild(0);
    // The values sit in a list node below the COALESCE node, not directly under it; the check
    // makes sure List gets that node.
    if (values->GetNonTerminalType() != PS_NT_COALESCE_LIST)
    {
        ThrowInvalidArgument();
    }
    out.Append(u"COALESCE(");
    List(values, out);
    out.Append(u')');
}

void PSSql92Generator::GenerateNullIf(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_NULLIF);
    out.Append(u"NULLIF(");
    Render(node->GetChild(0), out);
    out.Append(u", ");
    Render(node->GetChild(1), out);
    out.Append(u')');
}

// SQL-92 has no IF function, so the call is written as a searched CASE: IF(c, a, b) becomes CASE
// WHEN c THEN a ELSE b END. All three children are rendered, so the node must have an ELSE value.
void PSSql92Generator::GenerateIf(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_IF);
    out.Append(u"CASE WHEN ");
    Render(node->GetChild(0), out);
    out.Append(u" THEN ");
    Render(node->GetChild(1), out);
    out.Append(u" ELSE ");
    Render(node->GetChild(2), out);
    out.Append(u" END");
}

namespace
{
// The clauses of a CASE: each "WHEN", condition or value, "THEN", result, and a blank.
template <typename Render>
void WhenClauses(PSParseNode* list, PSNonTerminalType listKind, PSNonTerminalType clauseKind, Render render,
                 PSSqlText& out)
{
    PSParseNode* clauses = list->GetAsNonTerminalParseNode();
    // A CASE without a single WHEN is not valid SQL, so an empty list is refused along with a list
    // of the wrong kind. The two kinds passed in keep searched and simple clauses from being
    // mixed.
    if (clauses->GetNonTerminalType() != listKind || clauses->GetChildCount() == 0)
    {
        ThrowInvalidArgument();
    }
    for (std::uint32_t i = 0; i < clauses->GetChildCount(); ++i)
    {
        PSParseNode* clause = clauses->GetChild(i);
        if (clause == nullptr || clause->GetNonTerminalType() != clauseKind)
        {
            ThrowInvalidArgument();
        }
        out.Append(u"WHEN ");
        render(clause->GetChild(0));
        out.Append(u" THEN ");
        render(clause->GetChild(1));
        // Each clause ends with its own blank, so the next WHEN, the ELSE or the END can follow
        // directly, without knowing what came before.
        out.Append(u' ');
    }
}

// Writes the optional ELSE. The index differs between the two forms, 1 for a searched CASE and 2
// for a simple one, which has its operand in front.
template <typename Render>
void ElseClause(PSParseNode* node, std::uint32_t index, Render render, PSSqlText& out)
{
    // The slot must exist even when the statement had no ELSE: that case is a null node in the
    // slot, while a missing child means a malformed tree.
    if (node->GetChildCount() <= index)
    {
        ThrowInvalidArgument();
    }
    PSParseNode* clause = node->GetChild(index);
    if (clause->GetDataType() == PS_DT_NULL)
    {
        return;
    }
    if (clause->GetNonTerminalType() != PS_NT_ELSE_CLAUSE)
    {
        ThrowInvalidArgument();
    }
    out.Append(u"ELSE ");
    render(clause->GetChild(0));
    out.Append(u' ');
}
} // namespace

// Child 0 is the list of WHEN clauses and child 1 the ELSE slot. Two clauses without an ELSE give
// CASE WHEN c THEN 1 WHEN d THEN 2 END.
void PSSql92Generator::GenerateSearchedCase(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SEARCHED_CASE);
    // Lets the free helper functions render through this generator, so the CASE node counts as the
    // parent of what they write.
    const auto render = [this, &out](PSParseNode* child) { Render(child, out); };
    out.Append(u"CASE ");
    WhenClauses(node->GetChild(0), PS_NT_SEARCHED_WHEN_CLAUSE_LIST, PS_NT_SEARCHED_WHEN_CLAUSE, render, out);
    ElseClause(node, 1, render, out);
    out.Append(u"END");
}

// Like the searched form, but child 0 is the operand compared with each WHEN value, so the list
// and the ELSE slot move to 1 and 2: CASE x WHEN 1 THEN a ELSE b END.
void PSSql92Generator::GenerateSimpleCase(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SIMPLE_CASE);
    const auto render = [this, &out](PSParseNode* child) { Render(child, out); };
    out.Append(u"CASE ");
    Render(node->GetChild(0), out);
    out.Append(u' ');
    // Tested before child 1 is read. By then "CASE " and the operand are already in the output, so
    // a throw here leaves a partial text behind.
    if (node->GetChildCount() < 2)
    {
        ThrowInvalidArgument();
    }
    WhenClauses(node->GetChild(1), PS_NT_SIMPLE_WHEN_CLAUSE_LIST, PS_NT_SIMPLE_WHEN_CLAUSE, render, out);
    ElseClause(node, 2, render, out);
    out.Append(u"END");
}
} // namespace Orvane::SQLEngine
