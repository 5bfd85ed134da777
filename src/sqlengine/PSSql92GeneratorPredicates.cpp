// Generation of search conditions and value expressions. Parentheses follow the node kinds, not
// operator precedence: AND, OR, NOT and arithmetic always get them, comparisons and predicates
// never, so the text keeps the grouping of the tree.
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSParseNode.h"
#include "sqlengine/PSSql92Generator.h"

namespace Orvane::SQLEngine
{
// Shared start of BETWEEN, IN and LIKE, whose child 1 is a flag node. It ends with a blank so that
// the caller can append the next operand at once; a negated BETWEEN on a starts as "a NOT BETWEEN
// ". The children are read without checks, so the caller runs CheckKind first.
void PSSql92Generator::PredicateStart(PSParseNode* node, std::u16string_view keyword, PSSqlText& out)
{
    Render(node->GetChild(0), out);
    out.Append(u' ');
    if (node->GetChild(1)->GetFlagValue() == PS_FLAG_NOT)
    {
        out.Append(u"NOT ");
    }
    out.Append(keyword);
    out.Append(u' ');
}

// The comparison operations only fix the kind they accept. The operator and the texts around it
// come from GetInfixParts, which a derived generator can replace for all of them at once.
void PSSql92Generator::GenerateEqualsOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_EQUALS_OP, out);
}

void PSSql92Generator::GenerateNotEqualsOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_NOT_EQUALS_OP, out);
}

void PSSql92Generator::GenerateGreaterThanOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_GREATER_THAN_OP, out);
}

void PSSql92Generator::GenerateGreaterThanOrEqualsOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_GREATER_THAN_OR_EQUALS_OP, out);
}

void PSSql92Generator::GenerateLessThanOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_LESS_THAN_OP, out);
}

void PSSql92Generator::GenerateLessThanOrEqualsOp(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_LESS_THAN_OR_EQUALS_OP, out);
}

// The parentheses are added here and not in NotRule, which writes only what stands between them.
void PSSql92Generator::GenerateNot(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_NOT);
    out.Append(u'(');
    NotRule(node, out);
    out.Append(u')');
}

void PSSql92Generator::GenerateBetween(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_BETWEEN);
    PredicateStart(node, u"BETWEEN", out);
    // The bounds are an AND node written here, without the parentheses of a condition.
    PSParseNode* bounds = node->GetChild(2);
    // Only an AND with exactly two children can supply a lower and an upper bound; anything else
    // is rejected as an invalid tree.
    if (bounds->GetDataType() != PS_DT_NONTERMINAL || bounds->GetNonTerminalType() != PS_NT_AND ||
        bounds->GetChildCount() != 2)
    {
        ThrowInvalidParseTree();
    }
    // Rendering the bounds one by one bypasses GenerateAnd, which gives a BETWEEN 1 AND 5. It also
    // makes the BETWEEN node, not the AND node, count as their parent.
    Render(bounds->GetChild(0), out);
    out.Append(u" AND ");
    Render(bounds->GetChild(1), out);
}

void PSSql92Generator::GenerateExists(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_EXISTS);
    out.Append(u"EXISTS ");
    Render(node->GetChild(0), out);
}

void PSSql92Generator::GenerateIn(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_IN);
    PredicateStart(node, u"IN", out);
    // No parentheses are added here: a value list brings its own from GenerateValueList.
    Render(node->GetChild(2), out);
}

void PSSql92Generator::GenerateLike(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_LIKE);
    PredicateStart(node, u"LIKE", out);
    Render(node->GetChild(2), out);
    // The ESCAPE slot is read in every case, and a null node there means the clause is absent.
    // With one, the text reads like a LIKE 'x!%' ESCAPE '!'.
    if (!IsNullNode(node->GetChild(3)))
    {
        out.Append(u" ESCAPE ");
        Render(node->GetChild(3), out);
    }
}

void PSSql92Generator::GenerateNullPredicate(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_NULL);
    Render(node->GetChild(0), out);
    // Only PS_FLAG_IS gives the positive form; any other flag value is written as IS NOT NULL. In
    // PredicateStart it is the other way round, where only PS_FLAG_NOT negates.
    out.Append(node->GetChild(1)->GetFlagValue() == PS_FLAG_IS ? u" IS NULL" : u" IS NOT NULL");
}

// The quantifier has to stand between the operator and the right operand, so the comparison node
// is taken apart here instead of being rendered as a whole. A comparison of a > q with the
// quantifier ALL gives a > ALL q. The operator is the comparison node's own string, so
// GetInfixParts has no influence on it.
void PSSql92Generator::GenerateQuantifiedComparison(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_QUANTIFIED_COMPARISON_PREDICATE);
    PSParseNode* comparison = node->GetChild(0);
    Render(comparison->GetChild(0), out);
    out.Append(u' ');
    out.Append(comparison->GetStringView());
    out.Append(u' ');
    Render(node->GetChild(1), out);
    out.Append(u' ');
    Render(comparison->GetChild(1), out);
}

// The parentheses are written even for a single value, unlike in GenerateRowValueList.
void PSSql92Generator::GenerateValueList(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_VALUE_LIST);
    out.Append(u'(');
    List(node, out);
    out.Append(u')');
}

void PSSql92Generator::GenerateAnd(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_AND, out);
}

void PSSql92Generator::GenerateOr(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_OR, out);
}

void PSSql92Generator::GenerateRowValueList(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    // One value stands alone without parentheses, while two or more form a row such as (1, 2).
    if (node->GetChildCount() < 2)
    {
        List(node, out);
        return;
    }
    out.Append(u'(');
    List(node, out);
    out.Append(u')');
}

// The arithmetic operations and concatenation follow the same infix rule as the comparisons, each
// with its own kind.
void PSSql92Generator::GenerateBinaryMinus(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_BINARY_MINUS_SIGN, out);
}

void PSSql92Generator::GenerateBinaryPlus(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_BINARY_PLUS_SIGN, out);
}

void PSSql92Generator::GenerateConcat(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_CONCAT_SIGN, out);
}

void PSSql92Generator::GenerateDivision(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_DIVISION_SIGN, out);
}

void PSSql92Generator::GenerateMultiplication(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_MULTIPLICATION_SIGN, out);
}

void PSSql92Generator::UnarySign(char16_t sign, PSParseNode* node, PSSqlText& out)
{
    out.Append(sign);
    // Marks where the operand's text will begin, since its first character is known only after
    // rendering.
    const std::size_t operand = out.Size();
    Render(node->GetChild(0), out);
    // An operand that itself starts with a sign gets a blank before it: "--" would begin a comment.
    if (out.Size() > operand && (out.At(operand) == u'-' || out.At(operand) == u'+'))
    {
        out.Insert(operand, u' ');
    }
}

void PSSql92Generator::GenerateUnaryMinus(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_UNARY_MINUS_SIGN);
    UnarySign(u'-', node, out);
}

void PSSql92Generator::GenerateUnaryPlus(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_UNARY_PLUS_SIGN);
    UnarySign(u'+', node, out);
}
} // namespace Orvane::SQLEngine
