#include "sqlengine/PSParseTree.h"

namespace Orvane::SQLEngine
{
PSParseTree::PSParseTree(PSParseNode* root, PSNodeStore nodes) : m_root(root), m_nodes(std::move(nodes)) {}

PSParseTree::~PSParseTree()
{
    // The store then destroys every node in creation order; no node's destructor touches another.
    m_root = nullptr;
}
} // namespace Orvane::SQLEngine
