#include "sqlengine/PSParseTree.h"

namespace Orvane::SQLEngine
{
PSParseTree::PSParseTree(PSParseNode* root, PSNodeList nodes) : m_root(root), m_nodes(std::move(nodes)) {}

PSParseTree::~PSParseTree()
{
    m_root = nullptr;
    // In creation order; no node's destructor touches another node.
    for (auto& node : m_nodes)
    {
        node.reset();
    }
}
} // namespace Orvane::SQLEngine
