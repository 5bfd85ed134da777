/* The SQL grammar: one statement of the ODBC dialect of SQL-92 with its escape clauses, vendor
   clauses, TOP and LIMIT, built into a parse tree through the parse-tree builder.

   The automaton is LALR(1). Its ambiguities are decided on purpose: 21 shift/reduce conflicts are
   decided by shifting (declared below with %expect, so that any change in the grammar that adds or
   removes one fails the build), and 6 more, a CROSS JOIN followed by another join, are decided by
   reducing through the precedence of the join words (checked by the build as well). */

%require "3.8"
%define api.pure full
%define api.value.type {Orvane::SQLEngine::PSSemanticValue}
%define api.location.type {Orvane::SQLEngine::PSLocation}
%define parse.error simple
%define api.header.include {"sqlengine/PSGrammar.hpp"}
%locations
%expect 21

%parse-param {Orvane::SQLEngine::PSParseTreeBuilder* builder}
%lex-param {Orvane::SQLEngine::PSParseTreeBuilder* builder}

%code requires {
#include "sqlengine/PSSemanticValue.h"

/* Both are plain data, so the parser may move its stacks into a larger block as they grow. */
#define YYSTYPE_IS_TRIVIAL 1
#define YYLTYPE_IS_TRIVIAL 1

namespace Orvane::SQLEngine
{
class PSParseTreeBuilder;
}
}

%code provides {
namespace Orvane::SQLEngine
{
// Runs the parser over the builder's statement: 0 accepted, 1 failed, 2 stacks exhausted.
int RunParser(PSParseTreeBuilder* builder);
}
}

%code {
#include "sqlengine/PSParseTreeBuilder.h"

using namespace Orvane::SQLEngine;

namespace
{
int yylex(PSSemanticValue* value, PSLocation* location, PSParseTreeBuilder* builder)
{
    return builder->NextToken(value, location);
}

void yyerror(PSLocation* location, PSParseTreeBuilder* builder, const char* message)
{
    builder->ReportSyntaxError(*location, message);
}
} // namespace

/* The stacks grow through the builder, which frees them even when an action throws. */
#define YYMALLOC(size) builder->AllocateParserStack(size)
#define YYFREE(block) builder->FreeParserStack(block)

/* A maker that returns null (memory exhausted) ends the parse without a syntax error. */
#define MADE(value) do { if ((value) == nullptr) YYABORT; } while (0)
#define NT(...) builder->MakeNode(__VA_ARGS__)
#define NUL builder->MakeNullNode()
/* An action that declares a syntax error moves the error column back first. */
#define SYNTAX_ERROR(columnsBack) do { builder->DeclareSyntaxError(yylloc, (columnsBack)); YYABORT; } while (0)
}

/* Keywords that carry the text of the token as written (they may also stand as names). */
%token <text> T_AVG T_COUNT T_DATE T_DAY T_EXTRACT T_HOUR T_MAX T_MIN T_MINUTE T_MONTH T_SECOND T_SUM
%token <text> T_TIME T_TIMESTAMP T_UPSERT T_YEAR T_USER T_CURRENT_DATE T_CURRENT_TIME T_CURRENT_TIMESTAMP

%token T_ADD T_ALL T_ALTER T_AND T_ANY T_AS T_ASC T_BETWEEN T_BY T_CALL T_CASCADE T_CASE T_CAST T_CATALOG
%token T_CHECK T_COALESCE T_COLUMN T_CONSTRAINT T_CONVERT T_CORRESPONDING T_CREATE T_CROSS T_DEFAULT
%token T_DELETE T_DESC T_DISTINCT T_DROP T_ELSE T_END T_ESCAPE T_EXCEPT T_EXISTS T_FN T_FOR T_FOREIGN
%token T_FROM T_FULL T_GRANT T_GROUP T_HAVING T_IF T_IN T_INDEX T_INNER T_INSERT T_INTERVAL T_INTO T_IS
%token T_JOIN T_KEY T_LEFT T_LIKE T_LIMIT T_MATCHED T_MERGE T_NOT T_NULL T_NULLIF T_ON T_OPTION T_OR
%token T_ORDER T_OUTER T_PERCENT T_PRIMARY T_PRIVILEGES T_PROCEDURE T_PUBLIC T_REFERENCES T_RESTRICT
%token T_REVOKE T_RIGHT T_SCHEMA T_SELECT T_SET T_SOME T_STDDEV T_STDDEV_POP T_SVBEGIN T_SVEND T_TABLE
%token T_THEN T_TIMESTAMPADD T_TIMESTAMPDIFF T_TO T_TOP T_UNION T_UNIQUE T_UPDATE T_USAGE T_USING
%token T_VALUES T_VAR T_VAR_POP T_VIEW T_WHEN T_WHERE T_WITH

%token <text> T_IDENTIFIER T_QIDENTIFIER T_CHAR_STR_LIT T_USINT_LIT T_DECNUM_LIT T_APPROX_NUM_LIT
%token <text> T_DATATYPE T_TSIDATATYPE

%token T_EQ "=" T_LT "<" T_GT ">" T_LE "<=" T_GE ">=" T_NE T_CONCAT T_NOTLIKE T_SEMICOLON ";"
%token T_INVALID_CHAR

/* A CROSS JOIN is reduced before the next join word: joins written in a row associate to the left. */
%left T_CROSS T_FULL T_INNER T_JOIN T_LEFT T_RIGHT

%type <node> ExecStmt Empty RestrictedIdentifier Identifier TableName QualifiedName QualifiedIdentifier
%type <text> IdentLiteral QuotedLiteral NonQuotedLiteral RestrictedRelaxedLiteral UnrestrictedRelaxedLiteral
%type <text> NonQuotedDataTypeLiteral NonQuotedDataTypeLiteralList
%type <node> TopLevelSelectStmt OrderBy SortSpecificationList SortSpecification SortKey
%type <node> OrderingSpecification_Opt Limit_Opt Limit DirectSelectStmt QueryExpression NonJoinQueryExpression
%type <node> NonJoinQueryTerm NonJoinQueryPrimary SimpleTable TableValueConstructor TableValueConstructorList
%type <node> RowValueConstructor RowValueConstructorList RowValueConstructorElement SubQuery
%type <node> QuerySpecification SelectLimit_Opt Percent_Opt SetQuantifier SetQuantifier_Opt SelectList
%type <node> SelectSubList SelectSubListItem DerivedColumn AS_Clause_Opt
%type <node> ColumnReference ColumnNameList ColumnName RestrictedColumnName
%type <node> TableReferenceList TableReference TablePrimary CorrelationSpec CorrelationName
%type <node> DerivedColumnList_Opt JoinedTable QualifiedJoin JoinType OuterJoinVS OuterJoinVT
%type <node> WhereSearchCond_Opt SearchCondition BooleanValueExpression BooleanTerm BooleanFactor
%type <node> BooleanPrimary Predicate ComparisonPredicate ComparisonOp BetweenPredicate InPredicate
%type <node> InPredicateValue InValueList LikePredicate EscapeCharacter_Opt NullPredicate
%type <node> QuantifiedComparisonPredicate Quantifier ExistsPredicate DynamicParameter
%type <node> VSPredicate PredVT VSPredList VSPredItem ValueVS ValueVT DateTimeTSGuidValueVT
%type <node> Expression Term Factor ValueExpressionPrimary UnsignedValueSpecification ValueSpecification
%type <node> UnsignedLiteral Literal UnsignedNumericLiteral SignedNumericLiteral ExactNumericLiteral
%type <node> GeneralValueSpecification GeneralLiteral DateTimeLiteral IntervalLiteral IntervalString
%type <node> IntervalSign_Opt IntervalLeadingPrecision_Opt IntervalFractionalSecondsPrecision_Opt
%type <node> IntervalSecondsPrecision_Opt
%type <node> CaseExpression CaseSpecification CaseAbbreviation CoalesceList CoalesceListExpression
%type <node> SimpleCase SearchedCase SimpleWhenClauseList SearchedWhenClauseList SimpleWhenClause
%type <node> SearchedWhenClause ElseClause_Opt Result SetFunctionSpecification SetFunction ScalarOrAggrFn
%type <node> ParamList_Opt Params_Opt ParamList ConvertParams CastParams ExtractParams
%type <node> NonIntervalDataTypeNoAttrib DataTypeAttributeList_Opt DataTypeAttributeList
%type <node> DataTypeAttributeValue GroupBy_Opt GroupByExpressionList Having_Opt
%type <node> CreateTableStmt ColumnDefinitionList ColumnDefinition ColumnConstraintDefinition_Opt
%type <node> TableConstraintDefinitionList TableConstraintDefinition UniqueSpecification CreateViewStmt
%type <node> CreateIndexStmt Unique_Opt Index_Type_Opt OrderColumnList OrderColumn DropTableStmt
%type <node> DropViewStmt DropBehavior DropIndexStmt AlterTableStmt AddColumnDefinition DataType IntervalType
%type <node> InsertStmt InsertList UpdateStmtSearched UpsertStmtSearched SetClauseList SetClause UpdateSource
%type <node> DeleteStmtSearched MergeStmt CorrelationSpec_Opt MergeOperationSpec MergeWhenMatchedClause
%type <node> MergeWhenNotMatchedClause SetStmt ProcedureStmt ProcedureCall ProcedureRetVal ProcedureName
%type <node> QualifiedProcedureName ProcedureParams_Opt ProcedureParamList GrantStmt RevokeStmt Privileges
%type <node> ActionList Action PrivilegeColumnList_Opt ObjectName GranteeList Grantee AuthorizationIdentifier

%start TopLevel

/* Line 1, column 1 before the first token. */
%initial-action { @$ = PSLocation{1, 1, 1, 1}; }

%%

/* ---- Statement level and identifiers ---- */

TopLevel
    : ExecStmt Semicolons_Opt { builder->SetRoot($1); }
    ;

Semicolons_Opt
    : ";"
    | Empty
    | Semicolons_Opt ";"
    ;

ExecStmt
    : TopLevelSelectStmt
    | DirectSelectStmt
    | AlterTableStmt
    | CreateIndexStmt
    | CreateTableStmt
    | CreateViewStmt
    | DeleteStmtSearched
    | DropIndexStmt
    | DropTableStmt
    | DropViewStmt
    | InsertStmt
    | GrantStmt
    | MergeStmt
    | ProcedureStmt
    | RevokeStmt
    | SetStmt
    | UpdateStmtSearched
    | UpsertStmtSearched
    ;

Empty
    : %empty { $$ = NUL; MADE($$); }
    ;

RestrictedIdentifier
    : T_IDENTIFIER { $$ = builder->MakeIdentifierNode($1, false); MADE($$); }
    | T_QIDENTIFIER { $$ = builder->MakeIdentifierNode($1, true); MADE($$); }
    | RestrictedRelaxedLiteral { $$ = builder->MakeIdentifierNode($1, false); MADE($$); }
    ;

Identifier
    : RestrictedIdentifier
    | UnrestrictedRelaxedLiteral { $$ = builder->MakeIdentifierNode($1, false); MADE($$); }
    ;

IdentLiteral
    : QuotedLiteral
    | NonQuotedLiteral
    ;

QuotedLiteral
    : T_QIDENTIFIER
    ;

NonQuotedLiteral
    : T_IDENTIFIER
    | RestrictedRelaxedLiteral
    ;

RestrictedRelaxedLiteral
    : T_AVG | T_COUNT | T_DATE | T_DAY | T_HOUR | T_MAX | T_MIN | T_MINUTE | T_MONTH | T_SECOND | T_SUM
    | T_TIME | T_TIMESTAMP | T_YEAR | T_EXTRACT | T_UPSERT
    ;

UnrestrictedRelaxedLiteral
    : T_USER | T_CURRENT_DATE | T_CURRENT_TIME | T_CURRENT_TIMESTAMP
    ;

/* ---- Names of tables ---- */

TableName
    : QualifiedName
    ;

QualifiedName
    : Identifier '.' Identifier '.' QualifiedIdentifier
        {
            builder->CheckCatalogName($1);
            builder->CheckSchemaName($3);
            $$ = NT(PS_NT_TABLE_NAME, {NT(PS_NT_SCHEMA_NAME, {$1, $3}), $5}); MADE($$);
        }
    | Identifier '.' QualifiedIdentifier
        {
            builder->CheckSchemaName($1);
            $$ = NT(PS_NT_TABLE_NAME, {NT(PS_NT_SCHEMA_NAME, {NUL, $1}), $3}); MADE($$);
        }
    | Identifier '.' '.' QualifiedIdentifier
        {
            builder->CheckCatalogName($1);
            $$ = NT(PS_NT_TABLE_NAME, {NT(PS_NT_SCHEMA_NAME, {$1, NUL}), $4}); MADE($$);
        }
    | QualifiedIdentifier
        { $$ = NT(PS_NT_TABLE_NAME, {NT(PS_NT_SCHEMA_NAME, {NUL, NUL}), $1}); MADE($$); }
    ;

QualifiedIdentifier
    : Identifier { builder->CheckTableName($1); $$ = $1; }
    ;

/* ---- Top-level SELECT, ORDER BY and LIMIT ---- */

TopLevelSelectStmt
    : DirectSelectStmt OrderBy Limit_Opt
        {
            $$ = NT(PS_NT_TOP_LEVEL_SELECT_STATEMENT, {$1, $2}); MADE($$);
            if (!builder->AttachLimit($1, $3, yylloc)) YYABORT;
        }
    | DirectSelectStmt Limit
        {
            $$ = builder->LimitQuery($1, $2, yylloc);
            if ($$ == nullptr) YYABORT;
        }
    ;

OrderBy
    : T_ORDER T_BY SortSpecificationList { $$ = NT(PS_NT_ORDER_BY, {$3}); MADE($$); }
    ;

SortSpecificationList
    : SortSpecification { $$ = NT(PS_NT_SORT_SPECIFICATION_LIST, {$1}); MADE($$); }
    | SortSpecificationList ',' SortSpecification { $$ = builder->Append($1, $3); MADE($$); }
    ;

SortSpecification
    : SortKey OrderingSpecification_Opt
        {
            $$ = NT(PS_NT_SORT_SPECIFICATION, {$1, $2}); MADE($$);
            builder->CountOrderByColumn();
        }
    ;

SortKey
    : Expression
    ;

OrderingSpecification_Opt
    : T_ASC { $$ = builder->MakeFlagNode(PS_NT_ORDERING_SPECIFICATION_OPT, PS_FLAG_ASC); MADE($$); }
    | T_DESC { $$ = builder->MakeFlagNode(PS_NT_ORDERING_SPECIFICATION_OPT, PS_FLAG_DESC); MADE($$); }
    | Empty
    ;

Limit_Opt
    : Limit
    | Empty
    ;

Limit
    : T_LIMIT UnsignedValueSpecification
        {
            $$ = NT(PS_NT_LIMIT, {$2}); MADE($$);
            if (!builder->IsRowCountValue($2)) SYNTAX_ERROR(builder->TextLength($2));
        }
    ;

/* ---- Query expressions and set operations ----
   A LIMIT after the last operand of a set operation limits the whole set operation, as in SQL
   generally: the operand written without parentheses takes none of its own, so the LIMIT falls to
   the statement or to the subquery around it. An operand in parentheses keeps its own LIMIT. */

DirectSelectStmt
    : QueryExpression
    | '(' QueryExpression ')' { $$ = $2; }
    ;

QueryExpression
    : NonJoinQueryExpression
    ;

NonJoinQueryExpression
    : NonJoinQueryTerm
    | DirectSelectStmt Limit_Opt T_UNION NonJoinQueryTerm
        {
            if (!builder->AttachLimit($1, $2, @2)) YYABORT;
            $$ = NT(PS_NT_UNION, {$1, $4}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_UNION T_ALL NonJoinQueryTerm
        {
            if (!builder->AttachLimit($1, $2, @2)) YYABORT;
            $$ = NT(PS_NT_UNION_ALL, {$1, $5}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_EXCEPT NonJoinQueryTerm
        {
            if (!builder->AttachLimit($1, $2, @2)) YYABORT;
            $$ = NT(PS_NT_EXCEPT, {$1, $4}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_EXCEPT T_ALL NonJoinQueryTerm
        {
            if (!builder->AttachLimit($1, $2, @2)) YYABORT;
            $$ = NT(PS_NT_EXCEPT_ALL, {$1, $5}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_UNION '(' NonJoinQueryTerm Limit_Opt ')'
        {
            if (!builder->AttachLimit($1, $2, @2) || !builder->AttachLimit($5, $6, @6)) YYABORT;
            $$ = NT(PS_NT_UNION, {$1, $5}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_UNION T_ALL '(' NonJoinQueryTerm Limit_Opt ')'
        {
            if (!builder->AttachLimit($1, $2, @2) || !builder->AttachLimit($6, $7, @7)) YYABORT;
            $$ = NT(PS_NT_UNION_ALL, {$1, $6}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_EXCEPT '(' NonJoinQueryTerm Limit_Opt ')'
        {
            if (!builder->AttachLimit($1, $2, @2) || !builder->AttachLimit($5, $6, @6)) YYABORT;
            $$ = NT(PS_NT_EXCEPT, {$1, $5}); MADE($$);
        }
    | DirectSelectStmt Limit_Opt T_EXCEPT T_ALL '(' NonJoinQueryTerm Limit_Opt ')'
        {
            if (!builder->AttachLimit($1, $2, @2) || !builder->AttachLimit($6, $7, @7)) YYABORT;
            $$ = NT(PS_NT_EXCEPT_ALL, {$1, $6}); MADE($$);
        }
    ;

NonJoinQueryTerm
    : NonJoinQueryPrimary
    ;

NonJoinQueryPrimary
    : SimpleTable
    ;

SimpleTable
    : QuerySpecification
    | TableValueConstructor
    ;

TableValueConstructor
    : T_VALUES TableValueConstructorList { $$ = $2; }
    ;

TableValueConstructorList
    : RowValueConstructor { $$ = NT(PS_NT_TABLE_VALUE_LIST, {$1}); MADE($$); }
    | TableValueConstructorList ',' RowValueConstructor { $$ = builder->Append($1, $3); MADE($$); }
    ;

RowValueConstructor
    : RowValueConstructorElement { $$ = NT(PS_NT_ROW_VALUE_LIST, {$1}); MADE($$); }
    | '(' RowValueConstructorList ')' { $$ = $2; }
    ;

RowValueConstructorList
    : RowValueConstructorElement { $$ = NT(PS_NT_ROW_VALUE_LIST, {$1}); MADE($$); }
    | RowValueConstructorList ',' RowValueConstructorElement { $$ = builder->Append($1, $3); MADE($$); }
    ;

RowValueConstructorElement
    : Expression
    | T_DEFAULT { $$ = builder->MakeFlagNode(PS_NT_VALUE, PS_FLAG_DEFAULT); MADE($$); }
    ;

SubQuery
    : '(' QueryExpression ')' { $$ = $2; }
    | '(' QuerySpecification OrderBy Limit_Opt ')'
        {
            $$ = NT(PS_NT_SORTED_SELECT_STATEMENT, {$2, $3}); MADE($$);
            if (!builder->AttachLimit($2, $4, yylloc)) YYABORT;
        }
    | '(' QueryExpression Limit ')'
        {
            $$ = builder->LimitQuery($2, $3, yylloc);
            if ($$ == nullptr) YYABORT;
        }
    ;

/* ---- The SELECT and its select list ---- */

QuerySpecification
    : T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList T_FROM TableReferenceList WhereSearchCond_Opt
      GroupBy_Opt Having_Opt
        { $$ = NT(PS_NT_SELECT_STATEMENT, {$2, $3, $4, $6, $7, $8, $9}); MADE($$); }
    | T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList
        { $$ = NT(PS_NT_SELECT_STATEMENT, {$2, $3, $4, NUL, NUL, NUL, NUL}); MADE($$); }
    ;

SelectLimit_Opt
    : T_TOP UnsignedValueSpecification Percent_Opt
        {
            $$ = NT(PS_NT_SELECT_LIMIT, {$2, $3}); MADE($$);
            if (!builder->IsRowCountValue($2)) SYNTAX_ERROR(builder->TextLength($2));
        }
    | Empty
    ;

Percent_Opt
    : Empty
    ;

SetQuantifier
    : T_ALL { $$ = builder->MakeFlagNode(PS_NT_SET_QUANTIFIER, PS_FLAG_ALL); MADE($$); }
    | T_DISTINCT { $$ = builder->MakeFlagNode(PS_NT_SET_QUANTIFIER, PS_FLAG_DISTINCT); MADE($$); }
    ;

SetQuantifier_Opt
    : SetQuantifier
    | Empty
    ;

SelectList
    : SelectSubList
    ;

SelectSubList
    : SelectSubListItem { $$ = NT(PS_NT_SELECT_LIST, {$1}); MADE($$); }
    | SelectSubList ',' SelectSubListItem { $$ = builder->Append($1, $3); MADE($$); }
    ;

SelectSubListItem
    : DerivedColumn { builder->CountSelectColumn(); $$ = $1; }
    | Identifier '.' Identifier '.' Identifier '.' '*'
        {
            builder->CountSelectColumn();
            builder->CheckCatalogName($1);
            builder->CheckSchemaName($3);
            builder->CheckTableName($5);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {$1, $3, $5, builder->MakeFlagNode(PS_NT_COLUMN_NAME, PS_FLAG_STAR)});
            MADE($$);
        }
    | Identifier '.' Identifier '.' '*'
        {
            builder->CountSelectColumn();
            builder->CheckSchemaName($1);
            builder->CheckTableName($3);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, $1, $3, builder->MakeFlagNode(PS_NT_COLUMN_NAME, PS_FLAG_STAR)});
            MADE($$);
        }
    | Identifier '.' '*'
        {
            builder->CountSelectColumn();
            builder->CheckTableName($1);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, NUL, $1, builder->MakeFlagNode(PS_NT_COLUMN_NAME, PS_FLAG_STAR)});
            MADE($$);
        }
    | '*'
        {
            builder->CountSelectColumn();
            $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, NUL, NUL, builder->MakeFlagNode(PS_NT_COLUMN_NAME, PS_FLAG_STAR)});
            MADE($$);
        }
    ;

DerivedColumn
    : Expression AS_Clause_Opt { $$ = NT(PS_NT_DERIVED_COLUMN, {$1, $2}); MADE($$); }
    | BooleanValueExpression AS_Clause_Opt { $$ = NT(PS_NT_DERIVED_COLUMN, {$1, $2}); MADE($$); }
    ;

AS_Clause_Opt
    : AS_Opt ColumnName { $$ = $2; }
    | Empty
    ;

AS_Opt
    : T_AS
    | Empty
    ;

/* ---- Column references and column names ---- */

ColumnReference
    : Identifier '.' Identifier '.' Identifier '.' ColumnName
        {
            builder->CheckCatalogName($1);
            builder->CheckSchemaName($3);
            builder->CheckTableName($5);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {$1, $3, $5, $7}); MADE($$);
        }
    | Identifier '.' '.' Identifier '.' ColumnName
        {
            builder->CheckCatalogName($1);
            builder->CheckTableName($4);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {$1, NUL, $4, $6}); MADE($$);
        }
    | Identifier '.' Identifier '.' ColumnName
        {
            builder->CheckSchemaName($1);
            builder->CheckTableName($3);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, $1, $3, $5}); MADE($$);
        }
    | Identifier '.' ColumnName
        {
            builder->CheckTableName($1);
            $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, NUL, $1, $3}); MADE($$);
        }
    | RestrictedColumnName { $$ = NT(PS_NT_COLUMN_REFERENCE, {NUL, NUL, NUL, $1}); MADE($$); }
    ;

ColumnNameList
    : ColumnName { $$ = NT(PS_NT_COLUMN_NAME_LIST, {$1}); MADE($$); }
    | ColumnNameList ',' ColumnName { $$ = builder->Append($1, $3); MADE($$); }
    ;

ColumnName
    : Identifier { builder->CheckColumnName($1); $$ = $1; }
    ;

RestrictedColumnName
    : RestrictedIdentifier { builder->CheckColumnName($1); $$ = $1; }
    ;

/* ---- FROM clause, table references and joins ---- */

TableReferenceList
    : TableReference { $$ = NT(PS_NT_TABLE_REFERENCE_LIST, {$1}); MADE($$); }
    | TableReferenceList ',' TableReference { $$ = builder->Append($1, $3); MADE($$); }
    | TableReferenceList ',' OuterJoinVS { $$ = builder->Append($1, $3); MADE($$); }
    | OuterJoinVS { $$ = NT(PS_NT_TABLE_REFERENCE_LIST, {$1}); MADE($$); }
    ;

TableReference
    : TablePrimary
    | JoinedTable
    ;

TablePrimary
    : TableName CorrelationSpec DerivedColumnList_Opt
        {
            builder->CountTable();
            $$ = NT(PS_NT_TABLE_REFERENCE, {$1, $2, $3}); MADE($$);
        }
    | TableName
        {
            builder->CountTable();
            $$ = NT(PS_NT_TABLE_REFERENCE, {$1, NUL, NUL}); MADE($$);
        }
    | SubQuery CorrelationSpec DerivedColumnList_Opt { $$ = NT(PS_NT_TABLE_REFERENCE, {$1, $2, $3}); MADE($$); }
    ;

CorrelationSpec
    : AS_Opt CorrelationName { $$ = $2; }
    ;

CorrelationName
    : Identifier
    ;

DerivedColumnList_Opt
    : '(' ColumnNameList ')' { $$ = $2; }
    | Empty
    ;

JoinedTable
    : TableReference T_CROSS T_JOIN TableReference { $$ = NT(PS_NT_CROSS_JOIN, {$1, $4}); MADE($$); }
    | QualifiedJoin
    | '(' JoinedTable ')' { $$ = $2; }
    ;

QualifiedJoin
    : TableReference JoinType T_JOIN TableReference T_ON SearchCondition
        { $$ = builder->AppendAll($2, {$1, $4, $6}); MADE($$); }
    | TableReference T_JOIN TableReference T_ON SearchCondition
        { $$ = NT(PS_NT_INNER_JOIN, {$1, $3, $5}); MADE($$); }
    ;

JoinType
    : T_INNER { $$ = NT(PS_NT_INNER_JOIN, {}); MADE($$); }
    | T_LEFT T_OUTER { $$ = NT(PS_NT_LEFT_OUTER_JOIN, {}); MADE($$); }
    | T_LEFT { $$ = NT(PS_NT_LEFT_OUTER_JOIN, {}); MADE($$); }
    | T_RIGHT T_OUTER { $$ = NT(PS_NT_OUTER_JOIN, {}); MADE($$); }
    | T_RIGHT { $$ = NT(PS_NT_OUTER_JOIN, {}); MADE($$); }
    | T_FULL T_OUTER { $$ = NT(PS_NT_FULL_OUTER_JOIN, {}); MADE($$); }
    | T_FULL { $$ = NT(PS_NT_FULL_OUTER_JOIN, {}); MADE($$); }
    ;

OuterJoinVS
    : StdVendorBegin OuterJoinVT StdVendorEnd { $$ = $2; }
    | '{' OuterJoinVT '}' { $$ = $2; }
    ;

OuterJoinVT
    : IdentLiteral JoinedTable
        {
            if (!PSParseTreeBuilder::IsWord($1, "oj")) YYABORT;
            $$ = NT(PS_NT_OUTER_JOIN_VT, {$2}); MADE($$);
        }
    ;

/* ---- Search conditions and predicates ---- */

WhereSearchCond_Opt
    : T_WHERE SearchCondition { $$ = NT(PS_NT_WHERE_CLAUSE, {$2}); MADE($$); }
    | Empty
    ;

SearchCondition
    : BooleanValueExpression
    ;

BooleanValueExpression
    : BooleanTerm
    | BooleanValueExpression T_OR BooleanTerm { $$ = NT(PS_NT_OR, {$1, $3}); MADE($$); }
    ;

BooleanTerm
    : BooleanFactor
    | BooleanTerm T_AND BooleanFactor { $$ = NT(PS_NT_AND, {$1, $3}); MADE($$); }
    ;

BooleanFactor
    : BooleanPrimary
    | T_NOT BooleanPrimary { $$ = NT(PS_NT_NOT, {$2}); MADE($$); }
    ;

BooleanPrimary
    : Predicate
    | '(' SearchCondition ')' { $$ = $2; }
    ;

Predicate
    : ComparisonPredicate
    | BetweenPredicate
    | InPredicate
    | LikePredicate
    | NullPredicate
    | QuantifiedComparisonPredicate
    | ExistsPredicate
    | VSPredicate
    ;

ComparisonPredicate
    : RowValueConstructor ComparisonOp RowValueConstructor { $$ = builder->AppendAll($2, {$1, $3}); MADE($$); }
    ;

ComparisonOp
    : "=" { $$ = NT(PS_NT_EQUALS_OP, {}); MADE($$); }
    | T_NE { $$ = NT(PS_NT_NOT_EQUALS_OP, {}); MADE($$); }
    | "<" { $$ = NT(PS_NT_LESS_THAN_OP, {}); MADE($$); }
    | ">" { $$ = NT(PS_NT_GREATER_THAN_OP, {}); MADE($$); }
    | "<=" { $$ = NT(PS_NT_LESS_THAN_OR_EQUALS_OP, {}); MADE($$); }
    | ">=" { $$ = NT(PS_NT_GREATER_THAN_OR_EQUALS_OP, {}); MADE($$); }
    ;

BetweenPredicate
    : RowValueConstructor T_NOT T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        {
            $$ = NT(PS_NT_BETWEEN, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT),
                                    NT(PS_NT_AND, {$4, $6})});
            MADE($$);
        }
    | RowValueConstructor T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        {
            $$ = NT(PS_NT_BETWEEN, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS),
                                    NT(PS_NT_AND, {$3, $5})});
            MADE($$);
        }
    ;

InPredicate
    : RowValueConstructor T_NOT T_IN InPredicateValue
        { $$ = NT(PS_NT_IN, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT), $4}); MADE($$); }
    | RowValueConstructor T_IN InPredicateValue
        { $$ = NT(PS_NT_IN, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), $3}); MADE($$); }
    ;

InPredicateValue
    : SubQuery
    | '(' InValueList ')' { $$ = $2; }
    ;

InValueList
    : Expression { $$ = NT(PS_NT_VALUE_LIST, {$1}); MADE($$); }
    | InValueList ',' Expression { $$ = builder->Append($1, $3); MADE($$); }
    ;

LikePredicate
    : Expression T_NOTLIKE Expression EscapeCharacter_Opt
        { $$ = NT(PS_NT_LIKE, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT), $3, $4}); MADE($$); }
    | Expression T_LIKE Expression EscapeCharacter_Opt
        { $$ = NT(PS_NT_LIKE, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), $3, $4}); MADE($$); }
    ;

EscapeCharacter_Opt
    : T_ESCAPE Expression { $$ = $2; }
    | Empty
    ;

NullPredicate
    : RowValueConstructor T_IS T_NOT T_NULL
        { $$ = NT(PS_NT_NULL, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT)}); MADE($$); }
    | RowValueConstructor T_IS T_NULL
        { $$ = NT(PS_NT_NULL, {$1, builder->MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS)}); MADE($$); }
    ;

QuantifiedComparisonPredicate
    : RowValueConstructor ComparisonOp Quantifier SubQuery
        {
            $$ = NT(PS_NT_QUANTIFIED_COMPARISON_PREDICATE, {builder->AppendAll($2, {$1, $4}), $3});
            MADE($$);
        }
    ;

Quantifier
    : T_ALL { $$ = builder->MakeFlagNode(PS_NT_QUANTIFIER, PS_FLAG_ALL); MADE($$); }
    | T_ANY { $$ = builder->MakeFlagNode(PS_NT_QUANTIFIER, PS_FLAG_ANY); MADE($$); }
    ;

ExistsPredicate
    : T_EXISTS SubQuery { $$ = NT(PS_NT_EXISTS, {$2}); MADE($$); }
    ;

DynamicParameter
    : '?' { $$ = builder->MakeParameterNode(); MADE($$); }
    ;

/* ---- Vendor clauses and ODBC escape clauses ---- */

StdVendorBegin
    : T_SVBEGIN T_IDENTIFIER '(' T_IDENTIFIER ')' ',' T_IDENTIFIER '(' T_IDENTIFIER ')'
        {
            if (!PSParseTreeBuilder::IsWord($2, "Vendor") || !PSParseTreeBuilder::IsWord($4, "MicroSoft") ||
                !PSParseTreeBuilder::IsWord($7, "Product") || !PSParseTreeBuilder::IsWord($9, "ODBC"))
                YYABORT;
        }
    ;

StdVendorEnd
    : T_SVEND
    ;

VSPredicate
    : StdVendorBegin PredVT StdVendorEnd { $$ = $2; }
    ;

PredVT
    : IdentLiteral VSPredList
        {
            if (!PSParseTreeBuilder::IsWord($1, "pred")) YYABORT;
            $$ = $2;
        }
    ;

VSPredList
    : VSPredItem ',' VSPredItem { $$ = NT(PS_NT_VS_PRED_LIST, {$1, $3}); MADE($$); }
    | VSPredList ',' VSPredItem { $$ = builder->Append($1, $3); MADE($$); }
    ;

VSPredItem
    : Expression
    | T_AND { $$ = builder->MakeFlagNode(PS_NT_AND, PS_FLAG_AND); MADE($$); }
    | T_OR { $$ = builder->MakeFlagNode(PS_NT_OR, PS_FLAG_OR); MADE($$); }
    ;

ValueVS
    : StdVendorBegin ValueVT StdVendorEnd { $$ = $2; }
    | '{' ValueVT '}' { $$ = $2; }
    ;

ValueVT
    : DateTimeTSGuidValueVT
    | T_FN ScalarOrAggrFn { $$ = NT(PS_NT_SCALAR_OR_AGGR_FN, {$2}); MADE($$); }
    ;

DateTimeTSGuidValueVT
    : IdentLiteral T_CHAR_STR_LIT
        {
            if (PSParseTreeBuilder::IsWord($1, "d"))
                $$ = NT(PS_NT_DATE_LITERAL_STR, {builder->MakeLiteralNode($2, PS_LT_DATE)});
            else if (PSParseTreeBuilder::IsWord($1, "t"))
                $$ = NT(PS_NT_TIME_LITERAL, {builder->MakeLiteralNode($2, PS_LT_TIME)});
            else if (PSParseTreeBuilder::IsWord($1, "ts"))
                $$ = NT(PS_NT_TIMESTAMP_LITERAL, {builder->MakeLiteralNode($2, PS_LT_TIMESTAMP)});
            else if (PSParseTreeBuilder::IsWord($1, "guid"))
                $$ = NT(PS_NT_GUID_LITERAL, {builder->MakeLiteralNode($2, PS_LT_GUID)});
            else
                SYNTAX_ERROR(PSParseTreeBuilder::ByteLength($2));
            MADE($$);
        }
    ;

/* ---- Value expressions, literals and parameters ---- */

Expression
    : Term
    | Expression '+' Term { $$ = NT(PS_NT_BINARY_PLUS_SIGN, {$1, $3}); MADE($$); }
    | Expression '-' Term { $$ = NT(PS_NT_BINARY_MINUS_SIGN, {$1, $3}); MADE($$); }
    | Expression T_CONCAT Term { $$ = NT(PS_NT_CONCAT_SIGN, {$1, $3}); MADE($$); }
    ;

Term
    : Factor
    | Term '*' Factor { $$ = NT(PS_NT_MULTIPLICATION_SIGN, {$1, $3}); MADE($$); }
    | Term '/' Factor { $$ = NT(PS_NT_DIVISION_SIGN, {$1, $3}); MADE($$); }
    ;

Factor
    : ValueExpressionPrimary
    | '+' ValueExpressionPrimary { $$ = $2; }
    | '-' ValueExpressionPrimary { $$ = NT(PS_NT_UNARY_MINUS_SIGN, {$2}); MADE($$); }
    | '-' '-' Factor { $$ = $3; }
    ;

ValueExpressionPrimary
    : UnsignedValueSpecification
    | ColumnReference
    | SetFunctionSpecification
    | SubQuery
    | CaseExpression
    | ScalarOrAggrFn { $$ = NT(PS_NT_SCALAR_OR_AGGR_FN, {$1}); MADE($$); }
    | ValueVS
    | '(' Expression ')' { $$ = $2; }
    ;

UnsignedValueSpecification
    : UnsignedLiteral
    | GeneralValueSpecification
    ;

ValueSpecification
    : Literal
    | GeneralValueSpecification
    ;

UnsignedLiteral
    : UnsignedNumericLiteral
    | GeneralLiteral
    ;

Literal
    : SignedNumericLiteral
    | GeneralLiteral
    ;

UnsignedNumericLiteral
    : ExactNumericLiteral
    | T_APPROX_NUM_LIT { $$ = builder->MakeLiteralNode($1, PS_LT_APPROXNUM); MADE($$); }
    ;

SignedNumericLiteral
    : UnsignedNumericLiteral
    | '+' UnsignedNumericLiteral { $$ = NT(PS_NT_UNARY_PLUS_SIGN, {$2}); MADE($$); }
    | '-' UnsignedNumericLiteral { $$ = NT(PS_NT_UNARY_MINUS_SIGN, {$2}); MADE($$); }
    ;

ExactNumericLiteral
    : T_USINT_LIT { $$ = builder->MakeLiteralNode($1, PS_LT_USINT); MADE($$); }
    | T_DECNUM_LIT { $$ = builder->MakeLiteralNode($1, PS_LT_DECIMAL); MADE($$); }
    ;

GeneralValueSpecification
    : DynamicParameter
    | T_USER { $$ = builder->MakeFlagNode(PS_NT_VALUE, PS_FLAG_USER); MADE($$); }
    ;

GeneralLiteral
    : T_CHAR_STR_LIT { $$ = builder->MakeLiteralNode($1, PS_LT_CHARSTR); MADE($$); }
    | IntervalLiteral
    | '{' IntervalLiteral '}' { $$ = $2; }
    | DateTimeLiteral
    | T_NULL { $$ = builder->MakeLiteralNode("NULL", PS_LT_NULL); MADE($$); }
    ;

DateTimeLiteral
    : T_DATE T_CHAR_STR_LIT
        { $$ = NT(PS_NT_DATE_LITERAL_STR, {builder->MakeLiteralNode($2, PS_LT_DATE)}); MADE($$); }
    | T_TIME T_CHAR_STR_LIT
        { $$ = NT(PS_NT_TIME_LITERAL, {builder->MakeLiteralNode($2, PS_LT_TIME)}); MADE($$); }
    | T_TIMESTAMP T_CHAR_STR_LIT
        { $$ = NT(PS_NT_TIMESTAMP_LITERAL, {builder->MakeLiteralNode($2, PS_LT_TIMESTAMP)}); MADE($$); }
    ;

IntervalLiteral
    : T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_YEAR, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_YEAR_TO_MONTH, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_MONTH, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_DAY, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_DAY_TO_HOUR, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_DAY_TO_MINUTE, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_DAY_TO_SECOND, $2, $3, $5, $8); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_HOUR, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_HOUR_TO_MINUTE, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_HOUR_TO_SECOND, $2, $3, $5, $8); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_MINUTE, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_MINUTE_TO_SECOND, $2, $3, $5, $8); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_SECOND, $2, $3, $5, nullptr); MADE($$); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        {
            $$ = builder->MakeIntervalLiteralNode(PS_LT_INTERVAL_SECOND, $2, $3, $5->GetChild(0), $5->GetChild(1));
            MADE($$);
        }
    ;

IntervalString
    : T_CHAR_STR_LIT { $$ = builder->MakeLiteralNode($1, PS_LT_CHARSTR); MADE($$); }
    ;

IntervalSign_Opt
    : '+' { $$ = builder->MakeLiteralNode("+", PS_LT_USINT); MADE($$); }
    | '-' { $$ = builder->MakeLiteralNode("-", PS_LT_USINT); MADE($$); }
    | Empty
    ;

IntervalLeadingPrecision_Opt
    : '(' T_USINT_LIT ')' { $$ = builder->MakeLiteralNode($2, PS_LT_USINT); MADE($$); }
    | Empty
    ;

IntervalFractionalSecondsPrecision_Opt
    : '(' T_USINT_LIT ')' { $$ = builder->MakeLiteralNode($2, PS_LT_USINT); MADE($$); }
    | Empty
    ;

IntervalSecondsPrecision_Opt
    : '(' T_USINT_LIT ',' T_USINT_LIT ')'
        {
            $$ = NT(PS_NT_INTERVAL_SECONDS_PRECISION,
                    {builder->MakeLiteralNode($2, PS_LT_USINT), builder->MakeLiteralNode($4, PS_LT_USINT)});
            MADE($$);
        }
    ;

ToYear_Opt : T_TO T_YEAR | Empty ;
ToMonth_Opt : T_TO T_MONTH | Empty ;
ToDay_Opt : T_TO T_DAY | Empty ;
ToHour_Opt : T_TO T_HOUR | Empty ;
ToMinute_Opt : T_TO T_MINUTE | Empty ;
ToSecond_Opt : T_TO T_SECOND | Empty ;

/* ---- CASE forms, set functions, scalar functions, GROUP BY and HAVING ---- */

CaseExpression
    : CaseSpecification
    | CaseAbbreviation
    ;

CaseSpecification
    : SimpleCase
    | SearchedCase
    ;

CaseAbbreviation
    : T_NULLIF '(' Expression ',' Expression ')'
        { $$ = NT(PS_NT_NULLIF, {NT(PS_NT_ROW_VALUE_LIST, {$3}), NT(PS_NT_ROW_VALUE_LIST, {$5})}); MADE($$); }
    | T_IF '(' BooleanValueExpression ',' Expression ',' Expression ')'
        { $$ = NT(PS_NT_IF, {$3, $5, $7}); MADE($$); }
    | T_COALESCE '(' CoalesceList ',' CoalesceListExpression ')'
        { $$ = NT(PS_NT_COALESCE, {builder->Append($3, $5)}); MADE($$); }
    ;

CoalesceList
    : CoalesceListExpression { $$ = NT(PS_NT_COALESCE_LIST, {$1}); MADE($$); }
    | CoalesceList ',' CoalesceListExpression { $$ = builder->Append($1, $3); MADE($$); }
    ;

CoalesceListExpression
    : Expression { $$ = NT(PS_NT_ROW_VALUE_LIST, {$1}); MADE($$); }
    ;

SimpleCase
    : T_CASE Expression SimpleWhenClauseList ElseClause_Opt T_END
        { $$ = NT(PS_NT_SIMPLE_CASE, {$2, $3, $4}); MADE($$); }
    ;

SearchedCase
    : T_CASE SearchedWhenClauseList ElseClause_Opt T_END { $$ = NT(PS_NT_SEARCHED_CASE, {$2, $3}); MADE($$); }
    ;

SimpleWhenClauseList
    : SimpleWhenClause { $$ = NT(PS_NT_SIMPLE_WHEN_CLAUSE_LIST, {$1}); MADE($$); }
    | SimpleWhenClauseList SimpleWhenClause { $$ = builder->Append($1, $2); MADE($$); }
    ;

SearchedWhenClauseList
    : SearchedWhenClause { $$ = NT(PS_NT_SEARCHED_WHEN_CLAUSE_LIST, {$1}); MADE($$); }
    | SearchedWhenClauseList SearchedWhenClause { $$ = builder->Append($1, $2); MADE($$); }
    ;

SimpleWhenClause
    : T_WHEN Expression T_THEN Result { $$ = NT(PS_NT_SIMPLE_WHEN_CLAUSE, {$2, $4}); MADE($$); }
    ;

SearchedWhenClause
    : T_WHEN SearchCondition T_THEN Result { $$ = NT(PS_NT_SEARCHED_WHEN_CLAUSE, {$2, $4}); MADE($$); }
    ;

ElseClause_Opt
    : T_ELSE Result { $$ = NT(PS_NT_ELSE_CLAUSE, {$2}); MADE($$); }
    | Empty
    ;

Result
    : Expression
    ;

SetFunctionSpecification
    : T_COUNT '(' '*' ')'
        { $$ = NT(PS_NT_COUNT, {builder->MakeIdentifierNode("*", true)}); MADE($$); }
    | SetFunction
    ;

SetFunction
    : T_AVG '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_AVG, {$3, $4}); MADE($$); }
    | T_MAX '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_MAX, {$3, $4}); MADE($$); }
    | T_MIN '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_MIN, {$3, $4}); MADE($$); }
    | T_STDDEV '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_STDDEV, {$3, $4}); MADE($$); }
    | T_STDDEV_POP '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_STDDEV_POP, {$3, $4}); MADE($$); }
    | T_SUM '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_SUM, {$3, $4}); MADE($$); }
    | T_VAR '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_VAR, {$3, $4}); MADE($$); }
    | T_VAR_POP '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_VAR_POP, {$3, $4}); MADE($$); }
    | T_COUNT '(' SetQuantifier_Opt Expression ')' { $$ = NT(PS_NT_COUNT, {$3, $4}); MADE($$); }
    ;

ScalarOrAggrFn
    : IdentLiteral '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode($1), $3}); MADE($$); }
    | IdentLiteral '(' SetQuantifier Expression ')'
        {
            $$ = NT(PS_NT_CUSTOM_AGGR, {builder->MakeScalarOrAggrFnNode($1), $3, NT(PS_NT_PARAMETER_LIST, {$4})});
            MADE($$);
        }
    | T_CONVERT '(' ConvertParams ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("CONVERT"), $3}); MADE($$); }
    | T_CAST '(' CastParams ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("CAST"), $3}); MADE($$); }
    | T_EXTRACT '(' ExtractParams ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("EXTRACT"), $3}); MADE($$); }
    | T_CURRENT_DATE ParamList_Opt
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("CURRENT_DATE"), $2}); MADE($$); }
    | T_CURRENT_TIME ParamList_Opt
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("CURRENT_TIME"), $2}); MADE($$); }
    | T_CURRENT_TIMESTAMP ParamList_Opt
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("CURRENT_TIMESTAMP"), $2}); MADE($$); }
    | T_USER '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("USER"), $3}); MADE($$); }
    | T_LEFT '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("LEFT"), $3}); MADE($$); }
    | T_RIGHT '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("RIGHT"), $3}); MADE($$); }
    | T_INSERT '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("INSERT"), $3}); MADE($$); }
    | T_NULL '(' Params_Opt ')'
        { $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("NULL"), $3}); MADE($$); }
    | T_TIMESTAMPADD '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        {
            $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("TIMESTAMPADD"),
                                 NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($3, PS_LT_KEYWORD), $5, $7})});
            MADE($$);
        }
    | T_TIMESTAMPDIFF '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        {
            $$ = NT(PS_NT_FUNC, {builder->MakeScalarOrAggrFnNode("TIMESTAMPDIFF"),
                                 NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($3, PS_LT_KEYWORD), $5, $7})});
            MADE($$);
        }
    ;

ParamList_Opt
    : '(' Params_Opt ')' { $$ = $2; }
    | Empty
    ;

Params_Opt
    : ParamList
    | Empty
    ;

ParamList
    : ParamList ',' Expression { $$ = builder->Append($1, $3); MADE($$); }
    | Expression { $$ = NT(PS_NT_PARAMETER_LIST, {$1}); MADE($$); }
    ;

ConvertParams
    : Expression ',' T_DATATYPE DataTypeAttributeList_Opt
        { $$ = NT(PS_NT_PARAMETER_LIST, {$1, builder->MakeLiteralNode($3, PS_LT_KEYWORD), $4}); MADE($$); }
    ;

CastParams
    : Expression T_AS T_DATATYPE DataTypeAttributeList_Opt
        { $$ = NT(PS_NT_PARAMETER_LIST, {$1, builder->MakeLiteralNode($3, PS_LT_KEYWORD), $4}); MADE($$); }
    | Expression T_AS NonIntervalDataTypeNoAttrib DataTypeAttributeList_Opt
        { $$ = NT(PS_NT_PARAMETER_LIST, {$1, $3, $4}); MADE($$); }
    ;

ExtractParams
    : T_YEAR T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    | T_MONTH T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    | T_DAY T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    | T_HOUR T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    | T_MINUTE T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    | T_SECOND T_FROM Expression { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeLiteralNode($1, PS_LT_KEYWORD), $3}); MADE($$); }
    ;

NonIntervalDataTypeNoAttrib
    : NonQuotedDataTypeLiteralList { $$ = builder->MakeIdentifierNode($1, false); MADE($$); }
    | QuotedLiteral { $$ = builder->MakeIdentifierNode($1, true); MADE($$); }
    ;

NonQuotedDataTypeLiteralList
    : NonQuotedDataTypeLiteral
    | NonQuotedDataTypeLiteralList NonQuotedDataTypeLiteral { $$ = builder->JoinWords($1, $2); }
    ;

NonQuotedDataTypeLiteral
    : NonQuotedLiteral
    | UnrestrictedRelaxedLiteral
    ;

DataTypeAttributeList_Opt
    : '(' DataTypeAttributeList ')' { $$ = $2; }
    | Empty
    ;

DataTypeAttributeList
    : DataTypeAttributeList ',' DataTypeAttributeValue { $$ = builder->Append($1, $3); MADE($$); }
    | DataTypeAttributeValue { $$ = NT(PS_NT_DATA_TYPE_ATTRIBUTE_LIST, {$1}); MADE($$); }
    ;

DataTypeAttributeValue
    : Identifier
    | Literal
    ;

GroupBy_Opt
    : T_GROUP T_BY GroupByExpressionList { $$ = NT(PS_NT_GROUP_BY, {$3}); MADE($$); }
    | Empty
    ;

GroupByExpressionList
    : GroupByExpressionList ',' Expression { builder->CountGroupByColumn(); $$ = builder->Append($1, $3); MADE($$); }
    | GroupByExpressionList ',' BooleanValueExpression
        { builder->CountGroupByColumn(); $$ = builder->Append($1, $3); MADE($$); }
    | Expression { $$ = NT(PS_NT_GROUPBY_EXPRESSION_LIST, {$1}); MADE($$); }
    | BooleanValueExpression { $$ = NT(PS_NT_GROUPBY_EXPRESSION_LIST, {$1}); MADE($$); }
    ;

Having_Opt
    : T_HAVING SearchCondition { $$ = NT(PS_NT_HAVING, {$2}); MADE($$); }
    | Empty
    ;

/* ---- Data definition ---- */

CreateTableStmt
    : T_CREATE T_TABLE TableName '(' ColumnDefinitionList ',' TableConstraintDefinitionList ')'
        { $$ = NT(PS_NT_CREATE_TABLE_STATEMENT, {$3, $5, $7}); MADE($$); }
    | T_CREATE T_TABLE TableName '(' ColumnDefinitionList Empty ')'
        { $$ = NT(PS_NT_CREATE_TABLE_STATEMENT, {$3, $5, $6}); MADE($$); }
    ;

ColumnDefinitionList
    : ColumnDefinition { $$ = NT(PS_NT_COLUMN_DEFINITION_LIST, {$1}); MADE($$); }
    | ColumnDefinitionList ',' ColumnDefinition { $$ = builder->Append($1, $3); MADE($$); }
    ;

ColumnDefinition
    : ColumnName DataType ColumnConstraintDefinition_Opt
        { $$ = NT(PS_NT_COLUMN_DEFINITION, {$1, $2, $3}); MADE($$); }
    ;

ColumnConstraintDefinition_Opt
    : T_NOT T_NULL
        {
            $$ = NT(PS_NT_COLUMN_CONSTRAINT_DEFINITION, {builder->MakeFlagNode(PS_NT_NOT_NULL, PS_FLAG_NOT_NULL)});
            MADE($$);
        }
    | T_NULL
        {
            $$ = NT(PS_NT_COLUMN_CONSTRAINT_DEFINITION, {builder->MakeFlagNode(PS_NT_NOT_NULL, PS_FLAG_NULL)});
            MADE($$);
        }
    | Empty
    ;

TableConstraintDefinitionList
    : TableConstraintDefinition { $$ = NT(PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST, {$1}); MADE($$); }
    | TableConstraintDefinitionList ',' TableConstraintDefinition { $$ = builder->Append($1, $3); MADE($$); }
    ;

TableConstraintDefinition
    : UniqueSpecification '(' ColumnNameList ')' { $$ = NT(PS_NT_TABLE_CONSTRAINT_DEFINITION, {$1, $3}); MADE($$); }
    ;

UniqueSpecification
    : T_UNIQUE { $$ = builder->MakeFlagNode(PS_NT_UNIQUE_SPECIFICATION, PS_FLAG_UNIQUE); MADE($$); }
    | T_PRIMARY T_KEY { $$ = builder->MakeFlagNode(PS_NT_UNIQUE_SPECIFICATION, PS_FLAG_PRIMARY_KEY); MADE($$); }
    ;

CreateViewStmt
    : T_CREATE T_VIEW TableName Empty T_AS QuerySpecification
        { $$ = NT(PS_NT_CREATE_VIEW_STATEMENT, {$3, $4, $6}); MADE($$); }
    | T_CREATE T_VIEW TableName '(' ColumnNameList ')' T_AS QuerySpecification
        { $$ = NT(PS_NT_CREATE_VIEW_STATEMENT, {$3, $5, $8}); MADE($$); }
    ;

CreateIndexStmt
    : T_CREATE Unique_Opt Index_Type_Opt T_INDEX Identifier T_ON TableName '(' OrderColumnList ')'
        { $$ = NT(PS_NT_CREATE_INDEX_STATEMENT, {$2, $3, $5, $7, $9}); MADE($$); }
    ;

Unique_Opt
    : T_UNIQUE { $$ = builder->MakeFlagNode(PS_NT_UNIQUE, PS_FLAG_UNIQUE); MADE($$); }
    | Empty
    ;

Index_Type_Opt
    : Identifier
    | Empty
    ;

OrderColumnList
    : OrderColumn { $$ = NT(PS_NT_ORDER_COLUMN_LIST, {$1}); MADE($$); }
    | OrderColumnList ',' OrderColumn { $$ = builder->Append($1, $3); MADE($$); }
    ;

OrderColumn
    : Identifier OrderingSpecification_Opt { $$ = NT(PS_NT_ORDER_COLUMN, {$1, $2}); MADE($$); }
    ;

DropTableStmt
    : T_DROP T_TABLE TableName { $$ = NT(PS_NT_DROP_TABLE_STATEMENT, {$3}); MADE($$); }
    ;

DropViewStmt
    : T_DROP T_VIEW TableName DropBehavior { $$ = NT(PS_NT_DROP_VIEW_STATEMENT, {$3, $4}); MADE($$); }
    ;

DropBehavior
    : T_CASCADE { $$ = builder->MakeFlagNode(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE); MADE($$); }
    | T_RESTRICT { $$ = builder->MakeFlagNode(PS_NT_DROP_BEHAVIOR, PS_FLAG_RESTRICT); MADE($$); }
    ;

DropIndexStmt
    : T_DROP T_INDEX Identifier T_ON TableName { $$ = NT(PS_NT_DROP_INDEX_STATEMENT, {$3, $5}); MADE($$); }
    ;

AlterTableStmt
    : T_ALTER T_TABLE TableName AddColumnDefinition { $$ = NT(PS_NT_ALTER_TABLE_STATEMENT, {$3, $4}); MADE($$); }
    ;

AddColumnDefinition
    : T_ADD ColumnDefinition { $$ = NT(PS_NT_ADD_COLUMN_DEFINITION, {$2}); MADE($$); }
    | T_ADD T_COLUMN ColumnDefinition { $$ = NT(PS_NT_ADD_COLUMN_DEFINITION, {$3}); MADE($$); }
    ;

DataType
    : IntervalType { $$ = builder->Append($1, NUL); MADE($$); }
    | NonQuotedDataTypeLiteralList '(' DataTypeAttributeList ')'
        { $$ = NT(PS_NT_DATA_TYPE, {builder->MakeIdentifierNode($1, false), $3}); MADE($$); }
    | NonQuotedDataTypeLiteralList
        { $$ = NT(PS_NT_DATA_TYPE, {builder->MakeIdentifierNode($1, false), NUL}); MADE($$); }
    | QuotedLiteral
        { $$ = NT(PS_NT_DATA_TYPE, {builder->MakeIdentifierNode($1, true), NUL}); MADE($$); }
    | QuotedLiteral '(' DataTypeAttributeList ')'
        { $$ = NT(PS_NT_DATA_TYPE, {builder->MakeIdentifierNode($1, true), $3}); MADE($$); }
    ;

IntervalType
    : T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_YEAR, $3, nullptr); MADE($$); }
    | T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_YEAR_TO_MONTH, $3, nullptr); MADE($$); }
    | T_INTERVAL T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_MONTH, $3, nullptr); MADE($$); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_DAY, $3, nullptr); MADE($$); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_DAY_TO_HOUR, $3, nullptr); MADE($$); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_DAY_TO_MINUTE, $3, nullptr); MADE($$); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_DAY_TO_SECOND, $3, $6); MADE($$); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_HOUR, $3, nullptr); MADE($$); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_HOUR_TO_MINUTE, $3, nullptr); MADE($$); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_HOUR_TO_SECOND, $3, $6); MADE($$); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_MINUTE, $3, nullptr); MADE($$); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_MINUTE_TO_SECOND, $3, $6); MADE($$); }
    | T_INTERVAL T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_SECOND, $3, nullptr); MADE($$); }
    | T_INTERVAL T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        { $$ = builder->MakeIntervalDataTypeNode(PS_INTERVAL_SECOND, $3->GetChild(0), $3->GetChild(1)); MADE($$); }
    ;

/* ---- Data manipulation ---- */

InsertStmt
    : T_INSERT T_INTO TableName InsertList { $$ = NT(PS_NT_INSERT_STATEMENT, {$3, $4}); MADE($$); }
    ;

InsertList
    : T_DEFAULT T_VALUES { $$ = builder->MakeFlagNode(PS_NT_INSERT_LIST, PS_FLAG_DEFAULT); MADE($$); }
    | QueryExpression { $$ = NT(PS_NT_INSERT_LIST, {NUL, $1}); MADE($$); }
    | '(' QueryExpression ')' { $$ = NT(PS_NT_INSERT_LIST, {NUL, $2}); MADE($$); }
    | '(' ColumnNameList ')' QueryExpression { $$ = NT(PS_NT_INSERT_LIST, {$2, $4}); MADE($$); }
    ;

UpdateStmtSearched
    : T_UPDATE TableName T_SET SetClauseList WhereSearchCond_Opt
        { $$ = NT(PS_NT_UPDATE_STATEMENT_SEARCHED, {$2, $4, $5}); MADE($$); }
    ;

UpsertStmtSearched
    : T_UPSERT TableName T_SET SetClauseList WhereSearchCond_Opt
        { $$ = NT(PS_NT_UPSERT_STATEMENT_SEARCHED, {$2, $4, $5}); MADE($$); }
    ;

SetClauseList
    : SetClause { $$ = NT(PS_NT_SET_CLAUSE_LIST, {$1}); MADE($$); }
    | SetClauseList ',' SetClause { $$ = builder->Append($1, $3); MADE($$); }
    ;

SetClause
    : ColumnName "=" UpdateSource { $$ = NT(PS_NT_EQUALS_OP, {$1, $3}); MADE($$); }
    ;

UpdateSource
    : Expression
    | T_DEFAULT { $$ = builder->MakeFlagNode(PS_NT_UPDATE_SOURCE, PS_FLAG_DEFAULT); MADE($$); }
    ;

DeleteStmtSearched
    : T_DELETE T_FROM TableName WhereSearchCond_Opt { $$ = NT(PS_NT_DELETE_STATEMENT_SEARCHED, {$3, $4}); MADE($$); }
    ;

MergeStmt
    : T_MERGE T_INTO TableName CorrelationSpec_Opt T_USING TablePrimary T_ON SearchCondition MergeOperationSpec
        { $$ = NT(PS_NT_MERGE_STATEMENT, {$3, $4, $6, $8, $9}); MADE($$); }
    ;

CorrelationSpec_Opt
    : CorrelationSpec
    | Empty
    ;

MergeOperationSpec
    : MergeWhenMatchedClause { $$ = NT(PS_NT_MERGE_OPERATION_SPECIFICATION, {$1, NUL}); MADE($$); }
    | MergeWhenNotMatchedClause { $$ = NT(PS_NT_MERGE_OPERATION_SPECIFICATION, {NUL, $1}); MADE($$); }
    | MergeWhenMatchedClause MergeWhenNotMatchedClause
        { $$ = NT(PS_NT_MERGE_OPERATION_SPECIFICATION, {$1, $2}); MADE($$); }
    | MergeWhenNotMatchedClause MergeWhenMatchedClause
        { $$ = NT(PS_NT_MERGE_OPERATION_SPECIFICATION, {$2, $1}); MADE($$); }
    ;

MergeWhenMatchedClause
    : T_WHEN T_MATCHED T_THEN T_UPDATE T_SET SetClauseList
        { $$ = NT(PS_NT_MERGE_WHEN_MATCHED_CLAUSE, {$6}); MADE($$); }
    ;

MergeWhenNotMatchedClause
    : T_WHEN T_NOT T_MATCHED T_THEN T_INSERT DerivedColumnList_Opt T_VALUES '(' RowValueConstructorList ')'
        { $$ = NT(PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE, {$6, $9}); MADE($$); }
    ;

SetStmt
    : T_SET T_CATALOG ValueSpecification { $$ = NT(PS_NT_SET_CATALOG, {$3}); MADE($$); }
    | T_SET T_SCHEMA ValueSpecification { $$ = NT(PS_NT_SET_SCHEMA, {$3}); MADE($$); }
    ;

/* ---- Procedure calls ---- */

ProcedureStmt
    : StdVendorBegin ProcedureCall StdVendorEnd { $$ = $2; }
    | '{' ProcedureCall '}' { $$ = $2; }
    ;

ProcedureCall
    : ProcedureRetVal T_CALL ProcedureName { $$ = NT(PS_NT_PROCEDURE_CALL, {$1, $3}); MADE($$); }
    | T_CALL ProcedureName { $$ = NT(PS_NT_PROCEDURE_CALL, {NUL, $2}); MADE($$); }
    ;

ProcedureRetVal
    : DynamicParameter "=" { $$ = $1; }
    ;

ProcedureName
    : QualifiedProcedureName ProcedureParams_Opt { $$ = NT(PS_NT_PROCEDURE, {$1, $2}); MADE($$); }
    ;

QualifiedProcedureName
    : Identifier '.' Identifier '.' Identifier
        {
            builder->CheckCatalogName($1);
            builder->CheckSchemaName($3);
            builder->CheckProcedureName($5);
            $$ = NT(PS_NT_PROCEDURE_NAME, {NT(PS_NT_SCHEMA_NAME, {$1, $3}), $5}); MADE($$);
        }
    | Identifier '.' Identifier
        {
            builder->CheckSchemaName($1);
            builder->CheckProcedureName($3);
            $$ = NT(PS_NT_PROCEDURE_NAME, {NT(PS_NT_SCHEMA_NAME, {NUL, $1}), $3}); MADE($$);
        }
    | Identifier '.' '.' Identifier
        {
            builder->CheckCatalogName($1);
            builder->CheckProcedureName($4);
            $$ = NT(PS_NT_PROCEDURE_NAME, {NT(PS_NT_SCHEMA_NAME, {$1, NUL}), $4}); MADE($$);
        }
    | Identifier { $$ = NT(PS_NT_PROCEDURE_NAME, {NT(PS_NT_SCHEMA_NAME, {NUL, NUL}), $1}); MADE($$); }
    ;

ProcedureParams_Opt
    : ProcedureParamList ')' { $$ = $1; }
    | '(' ')' { $$ = NT(PS_NT_PARAMETER_LIST, {}); MADE($$); }
    | Empty
    ;

ProcedureParamList
    : ProcedureParamList ',' Expression { $$ = builder->Append($1, $3); MADE($$); }
    | ProcedureParamList ',' { $$ = builder->Append($1, builder->MakeDefaultParameterNode()); MADE($$); }
    | '(' Expression { $$ = NT(PS_NT_PARAMETER_LIST, {$2}); MADE($$); }
    | '(' { $$ = NT(PS_NT_PARAMETER_LIST, {builder->MakeDefaultParameterNode()}); MADE($$); }
    ;

/* ---- Access control ---- */

GrantStmt
    : T_GRANT Privileges T_ON ObjectName T_TO GranteeList WithGrantOption_Opt
        { $$ = NT(PS_NT_GRANT_STATEMENT, {$2, $4, $6}); MADE($$); }
    ;

RevokeStmt
    : T_REVOKE GrantOptionFor_Opt Privileges T_ON ObjectName T_FROM GranteeList DropBehavior
        { $$ = NT(PS_NT_REVOKE_STATEMENT, {$3, $5, $7, $8}); MADE($$); }
    ;

WithGrantOption_Opt
    : T_WITH T_GRANT T_OPTION
    | Empty
    ;

GrantOptionFor_Opt
    : T_GRANT T_OPTION T_FOR
    | Empty
    ;

Privileges
    : T_ALL T_PRIVILEGES { $$ = builder->MakeFlagNode(PS_NT_PRIVILEGES, PS_FLAG_ALL_PRIVILEGES); MADE($$); }
    | ActionList
    ;

ActionList
    : Action { $$ = NT(PS_NT_ACTION_LIST, {$1}); MADE($$); }
    | ActionList ',' Action { $$ = builder->Append($1, $3); MADE($$); }
    ;

Action
    : T_SELECT { $$ = builder->MakeFlagNode(PS_NT_ACTION_TYPE, PS_FLAG_SELECT); MADE($$); }
    | T_DELETE { $$ = builder->MakeFlagNode(PS_NT_ACTION_TYPE, PS_FLAG_DELETE); MADE($$); }
    | T_INSERT PrivilegeColumnList_Opt { $$ = NT(PS_NT_INSERT_ACTION, {$2}); MADE($$); }
    | T_UPDATE PrivilegeColumnList_Opt { $$ = NT(PS_NT_UPDATE_ACTION, {$2}); MADE($$); }
    | T_REFERENCES PrivilegeColumnList_Opt { $$ = NT(PS_NT_REFERENCES_ACTION, {$2}); MADE($$); }
    | T_USAGE { $$ = builder->MakeFlagNode(PS_NT_ACTION_TYPE, PS_FLAG_USAGE); MADE($$); }
    ;

PrivilegeColumnList_Opt
    : '(' ColumnNameList ')' { $$ = $2; }
    | Empty
    ;

ObjectName
    : TableName
    | T_TABLE TableName { $$ = $2; }
    ;

GranteeList
    : Grantee { $$ = NT(PS_NT_GRANTEE_LIST, {$1}); MADE($$); }
    | GranteeList ',' Grantee { $$ = builder->Append($1, $3); MADE($$); }
    ;

Grantee
    : T_PUBLIC { $$ = builder->MakeFlagNode(PS_NT_GRANTEE, PS_FLAG_PUBLIC); MADE($$); }
    | AuthorizationIdentifier { $$ = NT(PS_NT_GRANTEE, {$1}); MADE($$); }
    ;

AuthorizationIdentifier
    : Identifier
    ;

%%

namespace Orvane::SQLEngine
{
int RunParser(PSParseTreeBuilder* builder)
{
    return yyparse(builder);
}
}
