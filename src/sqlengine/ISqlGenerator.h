// An SQL generator: writes the statement of a parse tree as text.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::SQLEngine
{
class PSParseTree;

class ISqlGenerator
{
public:
    virtual ~ISqlGenerator() = default;

    // The text of the statement of the tree given to SetParseTree.
    virtual Support::orvane_wstring GenerateSql() = 0;
    // Remembers the tree (not owned); it must outlive the generation.
    virtual void SetParseTree(PSParseTree* tree) = 0;
};
} // namespace Orvane::SQLEngine
