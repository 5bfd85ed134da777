// Generation of the query skeleton: SELECT with its row limit and clauses, column and table
// references, sorting and grouping, joins, set operations and procedure calls.
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSParseNode.h"
#include "sqlengine/PSSql92Generator.h"

namespace Orvane::SQLEngine
{
// Children are read by fixed position: 0 quantifier, 1 limit, 2 select list, 3 tables, 4 WHERE, 5
// GROUP BY, 6 HAVING. Only the select list is rendered without a null test, so it must be present.
// Each later clause writes its own leading space, so an absent one leaves no stray blank. No
// position holds a sort order; ORDER BY is a node of its own.
void PSSql92Generator::GenerateSelectStatement(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SELECT_STATEMENT);
    out.Append(u"SELECT ");
    // The quantifier's text is taken straight from the child, without the kind check that
    // GenerateSetQuantifier makes.
    if (!IsNullNode(node->GetChild(0)))
    {
        out.Append(node->GetChild(0)->GetStringView());
        out.Append(u' ');
    }
    // Only the TOP form stands between the quantifier and the columns. With m_limitAtEnd set this
    // child is passed over here, and the LIMIT form is written by GenerateLimitedQuery after its
    // query.
    if (!m_limitAtEnd && !IsNullNode(node->GetChild(1)))
    {
        GenerateSelectLimit(node->GetChild(1), out);
        out.Append(u' ');
    }
    GenerateSelectList(node->GetChild(2), out);
    if (!IsNullNode(node->GetChild(3)))
    {
        out.Append(u" FROM ");
        GenerateTableReferenceList(node->GetChild(3), out);
    }
    if (!IsNullNode(node->GetChild(4)))
    {
        out.Append(u' ');
        GenerateWhereClause(node->GetChild(4), out);
    }
    if (!IsNullNode(node->GetChild(5)))
    {
        out.Append(u' ');
        GenerateGroupBy(node->GetChild(5), out);
    }
    if (!IsNullNode(node->GetChild(6)))
    {
        out.Append(u' ');
        GenerateHaving(node->GetChild(6), out);
    }
}

// Serves both limit positions, with m_limitAtEnd choosing the keyword. PERCENT exists only in the
// TOP form, where the mere presence of a second child asks for it: a count of 10 gives "TOP 10",
// or "TOP 10 PERCENT" with that child.
void PSSql92Generator::GenerateSelectLimit(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SELECT_LIMIT);
    out.Append(m_limitAtEnd ? u"LIMIT " : u"TOP ");
    Render(node->GetChild(0), out);
    if (!m_limitAtEnd && !IsNullNode(node->GetChild(1)))
    {
        out.Append(u" PERCENT");
    }
}

void PSSql92Generator::GenerateSelectList(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SELECT_LIST);
    List(node, out);
}

// The entries are joined by an explicit CROSS JOIN instead of a comma, so T1 and T2 become "T1
// CROSS JOIN T2".
void PSSql92Generator::GenerateTableReferenceList(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_TABLE_REFERENCE_LIST);
    RenderChildren(node, u" CROSS JOIN ", out);
}

void PSSql92Generator::GenerateWhereClause(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_WHERE_CLAUSE);
    out.Append(u"WHERE ");
    Render(node->GetChild(0), out);
}

void PSSql92Generator::GenerateGroupBy(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_GROUP_BY);
    out.Append(u"GROUP BY ");
    Render(node->GetChild(0), out);
}

void PSSql92Generator::GenerateHaving(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_HAVING);
    out.Append(u"HAVING ");
    Render(node->GetChild(0), out);
}

void PSSql92Generator::GenerateOrderBy(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_ORDER_BY);
    out.Append(u"ORDER BY ");
    Render(node->GetChild(0), out);
}

// Unlike the clause methods, this one rejects only a null pointer and does not compare the node's
// kind.
void PSSql92Generator::GenerateSortSpecificationList(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    List(node, out);
}

void PSSql92Generator::GenerateSortSpecification(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SORT_SPECIFICATION);
    // Both children must exist even when no direction was given; that case is a null node in
    // second place, not a shorter child list.
    if (node->GetChildCount() != 2)
    {
        ThrowInvalidParseTree();
    }
    Render(node->GetChild(0), out);
    if (!IsNullNode(node->GetChild(1)))
    {
        out.Append(u' ');
        Render(node->GetChild(1), out);
    }
}

void PSSql92Generator::GenerateGroupByExpressionList(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    List(node, out);
}

void PSSql92Generator::GenerateSetQuantifier(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_SET_QUANTIFIER);
    out.Append(node->GetStringView());
}

// Children 0 to 2 are the qualifiers and child 3 is the column, either the star flag or an
// identifier. The qualifiers are written before child 3 is examined, so when a wrong column type
// throws, out already holds them.
void PSSql92Generator::GenerateColumnReference(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_COLUMN_REFERENCE);
    QualifierParts({node->GetChild(0), node->GetChild(1), node->GetChild(2)}, out);
    PSParseNode* column = node->GetChild(3);
    if (column->GetDataType() == PS_DT_FLAG)
    {
        if (column->GetFlagValue() != PS_FLAG_STAR)
        {
            ThrowInvalidArgument();
        }
        out.Append(u'*');
        return;
    }
    if (column->GetDataType() != PS_DT_IDENTIFIER)
    {
        ThrowInvalidArgument();
    }
    GenerateIdentifier(column, out);
}

// The expression is already in out when the alias is checked, so a non-identifier alias throws
// with partial text left behind.
void PSSql92Generator::GenerateDerivedColumn(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_DERIVED_COLUMN);
    Render(node->GetChild(0), out);
    PSParseNode* alias = node->GetChild(1);
    if (!IsNullNode(alias))
    {
        if (alias->GetDataType() != PS_DT_IDENTIFIER)
        {
            ThrowInvalidArgument();
        }
        out.Append(u" AS ");
        GenerateIdentifier(alias, out);
    }
}

void PSSql92Generator::GenerateTableReference(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_TABLE_REFERENCE);
    Render(node->GetChild(0), out);
    // A column list is legal only after a correlation name, so without an alias child 2 is not
    // looked at. With both, the result has the shape "T AS A(...)".
    if (IsNullNode(node->GetChild(1)))
    {
        return;
    }
    out.Append(u" AS ");
    GenerateIdentifier(node->GetChild(1), out);
    if (!IsNullNode(node->GetChild(2)))
    {
        out.Append(u'(');
        List(node->GetChild(2), out);
        out.Append(u')');
    }
}

void PSSql92Generator::GenerateTableName(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_TABLE_NAME);
    QualifiedName(node, out);
}

void PSSql92Generator::GenerateCrossJoin(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_CROSS_JOIN, out);
}

// The parentheses keep the join one unit when it is itself an operand of another join, so the
// nesting of the tree survives in the flat text.
void PSSql92Generator::ParenthesisedJoin(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out)
{
    CheckKind(node, kind);
    out.Append(u'(');
    Join(node, out);
    out.Append(u')');
}

void PSSql92Generator::GenerateFullOuterJoin(PSParseNode* node, PSSqlText& out)
{
    ParenthesisedJoin(node, PS_NT_FULL_OUTER_JOIN, out);
}

void PSSql92Generator::GenerateInnerJoin(PSParseNode* node, PSSqlText& out)
{
    ParenthesisedJoin(node, PS_NT_INNER_JOIN, out);
}

void PSSql92Generator::GenerateLeftOuterJoin(PSParseNode* node, PSSqlText& out)
{
    ParenthesisedJoin(node, PS_NT_LEFT_OUTER_JOIN, out);
}

void PSSql92Generator::GenerateRightOuterJoin(PSParseNode* node, PSSqlText& out)
{
    ParenthesisedJoin(node, PS_NT_OUTER_JOIN, out);
}

// Writes the ODBC outer join escape. The child goes straight to Join instead of through its own
// method, because that would put the parentheses of ParenthesisedJoin inside the braces.
void PSSql92Generator::GenerateOuterJoinEscape(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_OUTER_JOIN_VT);
    out.Append(u"{OJ ");
    Join(node->GetChild(0), out);
    out.Append(u'}');
}

// The set operations pass no keyword, only their kind, which CheckedInfix both checks and uses to
// tell them apart.
void PSSql92Generator::GenerateExcept(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_EXCEPT, out);
}

void PSSql92Generator::GenerateExceptAll(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_EXCEPT_ALL, out);
}

void PSSql92Generator::GenerateUnion(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_UNION, out);
}

void PSSql92Generator::GenerateUnionAll(PSParseNode* node, PSSqlText& out)
{
    CheckedInfix(node, PS_NT_UNION_ALL, out);
}

// Both checks come before the first append, so a refused node leaves out untouched. Past them
// m_limitAtEnd is known to be set, so GenerateSelectLimit takes its LIMIT branch: a query Q with
// count 5 gives "Q LIMIT 5".
void PSSql92Generator::GenerateLimitedQuery(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_LIMIT);
    if (node->GetChildCount() != 2)
    {
        ThrowInvalidParseTree();
    }
    // TOP belongs to one SELECT; the limit of a whole set operation has only the LIMIT form.
    if (!m_limitAtEnd)
    {
        ThrowInvalidOperation("GenerateLimitedQuery");
    }
    Render(node->GetChild(0), out);
    out.Append(u' ');
    GenerateSelectLimit(node->GetChild(1), out);
}

// Writes the ODBC call escape. Child 0 only signals that a return value is wanted: it is not
// rendered, and a fixed parameter marker stands for it. Child 1 holds the procedure name and its
// optional parameters. A procedure P without parameters gives "{CALL P }".
void PSSql92Generator::GenerateProcedureCall(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_PROCEDURE_CALL);
    out.Append(u'{');
    if (!IsNullNode(node->GetChild(0)))
    {
        out.Append(u"? =  ");
    }
    out.Append(u"CALL ");
    PSParseNode* procedure = node->GetChild(1);
    GenerateProcedureName(procedure->GetChild(0), out);
    out.Append(u' ');
    if (!IsNullNode(procedure->GetChild(1)))
    {
        GenerateProcedureParameters(procedure->GetChild(1), out);
        out.Append(u' ');
    }
    out.Append(u'}');
}

void PSSql92Generator::GenerateProcedureName(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_PROCEDURE_NAME);
    QualifiedName(node, out);
}

// The parentheses are written for whatever list arrives; leaving them out for a call without
// parameters is decided in GenerateProcedureCall.
void PSSql92Generator::GenerateProcedureParameters(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    out.Append(u'(');
    List(node, out);
    out.Append(u')');
}
} // namespace Orvane::SQLEngine
