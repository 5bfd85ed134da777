// All node classes of the parse tree.
#pragma once

#include "sqlengine/PSFlagParseNode.h"
#include "sqlengine/PSIdentifierParseNode.h"
#include "sqlengine/PSIntervalDataTypeParseNode.h"
#include "sqlengine/PSIntervalLiteralParseNode.h"
#include "sqlengine/PSLiteralParseNode.h"
#include "sqlengine/PSNonTerminalParseNode.h"
#include "sqlengine/PSNullParseNode.h"
#include "sqlengine/PSParameterParseNode.h"
#include "sqlengine/PSScalarOrAggrFnParseNode.h"
