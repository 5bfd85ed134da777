// Writes a parse tree back as SQL-92 text: one virtual operation per kind of node, each appending
// the text of its node (built from fixed keyword texts and its children's texts) to the output.
// A child of a kind not known in advance is rendered through the generator's visitor.
#pragma once

#include "sqlengine/ISqlGenerator.h"
#include "sqlengine/PSSqlText.h"
#include "sqlengine/PSTypes.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace Orvane::SQLEngine
{
class PSParseNode;
class PSParseTreeSqlVisitor;

// The fixed texts around an infix operator: open, left operand, " ", op, " ", right operand, close.
struct PSInfixParts
{
    std::u16string_view m_open;
    std::u16string_view m_operator;
    std::u16string_view m_close;
};

class PSSql92Generator : public ISqlGenerator
{
public:
    // limitAtEnd: a row limit is written as "LIMIT n" after the query instead of "TOP n" after
    // SELECT. The first option has no effect on any text.
    PSSql92Generator(bool firstOption, bool limitAtEnd);
    ~PSSql92Generator() override;

    Support::orvane_wstring GenerateSql() override;
    void SetParseTree(PSParseTree* tree) override;

    // The text of any node: a statement, or whatever the visitor renders.
    Support::orvane_wstring GenerateSql(PSParseNode* root);

    bool IsLimitAtEnd() const { return m_limitAtEnd; }

    // Renders a child through the visitor, whatever its class or kind. While it is written, the
    // node being written (the one whose operation renders it) counts as its parent.
    void Render(PSParseNode* child, PSSqlText& out);

    virtual void GenerateSqlStatement(PSParseNode* node, PSSqlText& out);

    // Query structure.
    virtual void GenerateSelectStatement(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSelectLimit(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSelectList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateTableReferenceList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateWhereClause(PSParseNode* node, PSSqlText& out);
    virtual void GenerateGroupBy(PSParseNode* node, PSSqlText& out);
    virtual void GenerateHaving(PSParseNode* node, PSSqlText& out);
    virtual void GenerateOrderBy(PSParseNode* node, PSSqlText& out);

    // Predicates.
    virtual void GenerateEqualsOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNotEqualsOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateGreaterThanOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateGreaterThanOrEqualsOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateLessThanOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateLessThanOrEqualsOp(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNot(PSParseNode* node, PSSqlText& out);
    virtual void GenerateBetween(PSParseNode* node, PSSqlText& out);
    virtual void GenerateExists(PSParseNode* node, PSSqlText& out);
    virtual void GenerateIn(PSParseNode* node, PSSqlText& out);
    virtual void GenerateLike(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNullPredicate(PSParseNode* node, PSSqlText& out);
    virtual void GenerateQuantifiedComparison(PSParseNode* node, PSSqlText& out);
    virtual void GenerateValueList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateAnd(PSParseNode* node, PSSqlText& out);
    virtual void GenerateOr(PSParseNode* node, PSSqlText& out);

    // Joins and set operations.
    virtual void GenerateCrossJoin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateFullOuterJoin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateInnerJoin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateLeftOuterJoin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateRightOuterJoin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateOuterJoinEscape(PSParseNode* node, PSSqlText& out);
    virtual void GenerateExcept(PSParseNode* node, PSSqlText& out);
    virtual void GenerateExceptAll(PSParseNode* node, PSSqlText& out);
    virtual void GenerateUnion(PSParseNode* node, PSSqlText& out);
    virtual void GenerateUnionAll(PSParseNode* node, PSSqlText& out);
    // A set operation with a row limit of its own (LIMIT after its last operand).
    virtual void GenerateLimitedQuery(PSParseNode* node, PSSqlText& out);

    // Aggregates.
    virtual void GenerateAvg(PSParseNode* node, PSSqlText& out);
    virtual void GenerateCount(PSParseNode* node, PSSqlText& out);
    virtual void GenerateMax(PSParseNode* node, PSSqlText& out);
    virtual void GenerateMin(PSParseNode* node, PSSqlText& out);
    virtual void GenerateStddev(PSParseNode* node, PSSqlText& out);
    virtual void GenerateStddevPop(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSum(PSParseNode* node, PSSqlText& out);
    virtual void GenerateVar(PSParseNode* node, PSSqlText& out);
    virtual void GenerateVarPop(PSParseNode* node, PSSqlText& out);

    // Columns, tables and lists.
    virtual void GenerateColumnReference(PSParseNode* node, PSSqlText& out);
    virtual void GenerateDerivedColumn(PSParseNode* node, PSSqlText& out);
    virtual void GenerateTableReference(PSParseNode* node, PSSqlText& out);
    virtual void GenerateTableName(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSortSpecificationList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSortSpecification(PSParseNode* node, PSSqlText& out);
    virtual void GenerateGroupByExpressionList(PSParseNode* node, PSSqlText& out);

    // Functions.
    virtual void GenerateScalarOrAggrFn(PSParseNode* node, PSSqlText& out);
    virtual void GenerateCast(PSParseNode* node, PSSqlText& out);
    virtual void GenerateConvert(PSParseNode* node, PSSqlText& out);
    virtual void GenerateExtract(PSParseNode* node, PSSqlText& out);
    virtual void GenerateParameterList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateRowValueList(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSetQuantifier(PSParseNode* node, PSSqlText& out);

    // Procedure calls.
    virtual void GenerateProcedureCall(PSParseNode* node, PSSqlText& out);
    virtual void GenerateProcedureName(PSParseNode* node, PSSqlText& out);
    virtual void GenerateProcedureParameters(PSParseNode* node, PSSqlText& out);

    // Arithmetic.
    virtual void GenerateBinaryMinus(PSParseNode* node, PSSqlText& out);
    virtual void GenerateBinaryPlus(PSParseNode* node, PSSqlText& out);
    virtual void GenerateConcat(PSParseNode* node, PSSqlText& out);
    virtual void GenerateDivision(PSParseNode* node, PSSqlText& out);
    virtual void GenerateMultiplication(PSParseNode* node, PSSqlText& out);
    virtual void GenerateUnaryMinus(PSParseNode* node, PSSqlText& out);
    virtual void GenerateUnaryPlus(PSParseNode* node, PSSqlText& out);

    // Names and literals.
    virtual void GenerateIdentifier(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNumericLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateCharacterStringLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateCoalesce(PSParseNode* node, PSSqlText& out);
    virtual void GenerateKeywordLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateDateLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateIf(PSParseNode* node, PSSqlText& out);
    virtual void GenerateIntervalLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNullIf(PSParseNode* node, PSSqlText& out);
    virtual void GenerateNullLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateTimeLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateTimestampLiteral(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSearchedCase(PSParseNode* node, PSSqlText& out);
    virtual void GenerateSimpleCase(PSParseNode* node, PSSqlText& out);

protected:
    // The texts around the operator of an infix node (comparisons, AND, OR, arithmetic,
    // concatenation, CROSS JOIN, set operations). Replacing it changes every chain link alike.
    // parent: the node whose child it is as the generator met it (the node it was rendered for,
    // or the link before it in a chain); null when it has none there.
    virtual PSInfixParts GetInfixParts(PSParseNode* node, const PSParseNode* parent);
    // Renders an operand of an infix node of the kind; the Vazedez generator unwraps the operands
    // of unions.
    virtual void RenderOperand(PSNonTerminalType kind, PSParseNode* operand, PSSqlText& out);
    // The parts of a set operation, put in parentheses where the set operation stands for a nested
    // query (a subquery or a derived table): there it must be one group, whatever its operator.
    static PSInfixParts SetOperationParts(const PSInfixParts& parts, const PSParseNode* parent);

    // The root given to the GenerateSql running now; null outside one.
    const PSParseNode* GetGenerationRoot() const { return m_generationRoot; }

    // The shared emit rules.
    void Infix(PSParseNode* node, PSSqlText& out);
    // The node checked to be of the kind, then the infix rule.
    void CheckedInfix(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out);
    // Every child rendered in order, the separator between two.
    void RenderChildren(PSParseNode* node, std::u16string_view separator, PSSqlText& out);
    void NotRule(PSParseNode* node, PSSqlText& out);
    void Join(PSParseNode* node, PSSqlText& out);
    void List(PSParseNode* node, PSSqlText& out);
    void FunctionCall(PSParseNode* node, PSSqlText& out);
    void QualifiedName(PSParseNode* node, PSSqlText& out);
    // Catalog, schema and table parts of a name, each followed by ".".
    void QualifierParts(std::initializer_list<PSParseNode*> parts, PSSqlText& out);
    void OrderedQuery(PSParseNode* node, PSSqlText& out);

    static void CheckKind(PSParseNode* node, PSNonTerminalType kind);
    static bool IsNullNode(PSParseNode* node);

private:
    void ParenthesisedJoin(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out);
    void CheckedFunctionCall(PSParseNode* node, PSNonTerminalType kind, PSSqlText& out);
    // Child 0, a blank, "NOT " for a negated predicate, the keyword and a blank.
    void PredicateStart(PSParseNode* node, std::u16string_view keyword, PSSqlText& out);
    void DateTimeLiteral(PSParseNode* node, PSNonTerminalType kind, std::u16string_view prefix,
                         PSSqlText& out);
    // CAST and CONVERT: the name, "(", the value, the separator, the type and its attributes, ")".
    void TypeConversion(PSParseNode* node, std::u16string_view name, std::u16string_view separator,
                        PSSqlText& out);
    void DataTypeAttributes(PSParseNode* arguments, PSSqlText& out);
    void UnarySign(char16_t sign, PSParseNode* node, PSSqlText& out);

    // The node being written and the node it was met as a child of.
    struct Writing
    {
        const PSParseNode* node = nullptr;
        const PSParseNode* parent = nullptr;
    };

    // The parent of a node the running operation writes: its own when it is the node rendered,
    // else the node rendered (which writes it as its child).
    const PSParseNode* ParentOfWritten(const PSParseNode* node) const;

    Writing m_writing;
    const PSParseNode* m_generationRoot = nullptr;
    PSParseTree* m_parseTree = nullptr;
    std::unique_ptr<PSParseTreeSqlVisitor> m_visitor;
    bool m_firstOption;
    bool m_limitAtEnd;
};
} // namespace Orvane::SQLEngine
