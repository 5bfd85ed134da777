// The result of a successful parse: the statement's root node and every node the parse made,
// linked or not. Deleting the tree deletes them all.
#pragma once

#include "sqlengine/PSNodeStore.h"
#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSParseTree
{
public:
    PSParseTree(PSParseNode* root, PSNodeStore nodes);
    PSParseTree(const PSParseTree&) = delete;
    PSParseTree& operator=(const PSParseTree&) = delete;
    ~PSParseTree();

    PSParseNode* GetRoot() const { return m_root; }

private:
    PSParseNode* m_root;
    PSNodeStore m_nodes;
};
} // namespace Orvane::SQLEngine
