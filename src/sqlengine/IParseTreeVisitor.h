// A visitor over the nine node classes; a node's Accept calls the operation of its class.
#pragma once

namespace Orvane::SQLEngine
{
// Double dispatch over a parse tree: code that holds only a base node calls Accept, and the node
// answers by calling the operation here that takes its own class. The forward declarations are
// enough because the operations take pointers, which keeps this header free of the node headers.
class PSNonTerminalParseNode;
class PSNullParseNode;
class PSFlagParseNode;
class PSIdentifierParseNode;
class PSParameterParseNode;
class PSLiteralParseNode;
class PSIntervalLiteralParseNode;
class PSIntervalDataTypeParseNode;
class PSScalarOrAggrFnParseNode;

class IParseTreeVisitor
{
public:
    virtual ~IParseTreeVisitor() = default;

    // The operations are pure, so a concrete visitor has to define all of them, and a further node
    // class needs an operation here as well as an Accept that calls it.
    virtual void VisitNonTerminalParseNode(PSNonTerminalParseNode* node) = 0;
    virtual void VisitNullParseNode(PSNullParseNode* node) = 0;
    virtual void VisitFlagParseNode(PSFlagParseNode* node) = 0;
    virtual void VisitIdentifierParseNode(PSIdentifierParseNode* node) = 0;
    virtual void VisitParameterParseNode(PSParameterParseNode* node) = 0;
    virtual void VisitLiteralParseNode(PSLiteralParseNode* node) = 0;
    virtual void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* node) = 0;
    virtual void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* node) = 0;
    virtual void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* node) = 0;
};
} // namespace Orvane::SQLEngine
