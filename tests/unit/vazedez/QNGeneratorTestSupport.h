// Helpers of the Vazedez generator tests: the SQL-engine test helpers and the Vazedez text of a tree.
#pragma once

#include "../sqlengine/SqlEngineTestSupport.h"
#include "vazedez/engine/QNSql92Generator.h"

#include <string>

namespace Orvane::Vazedez::Testing
{
inline std::string GenerateVazedez(SQLEngine::PSParseNode* root)
{
    QNSql92Generator generator(root, true, true);
    return generator.GenerateSql(root).GetAsUTF8();
}
} // namespace Orvane::Vazedez::Testing
