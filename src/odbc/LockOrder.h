// The ranks of the ODBC layer's locks. The order itself, with why each lock sits where it does,
// is the table in LockOrder.cpp: a thread that holds a ranked lock may take only locks of the
// same or a higher rank, and debug and ThreadSanitizer builds check every acquire
// (support/platform/threading/LockRank.h).
#pragma once

#include "support/platform/threading/LockRank.h"

namespace Orvane::ODBC::LockOrder
{
using Support::LockRank;

extern const LockRank kProcessDriver;
extern const LockRank kEnvironmentHandles;
extern const LockRank kEnvironmentTransaction;
extern const LockRank kEnvironmentAttributes;
extern const LockRank kConnectionTask;
extern const LockRank kStatementTask;
extern const LockRank kConnection;
extern const LockRank kConnectionCancel;
extern const LockRank kConnectionState;
extern const LockRank kConnectionTransaction;
extern const LockRank kStatementList;
extern const LockRank kExplicitDescriptorList;
extern const LockRank kConnectionAttributes;
extern const LockRank kStatement;
extern const LockRank kStatementAttributes;
extern const LockRank kUnboundRowDescriptor;
extern const LockRank kImplicitAppDescriptor;
extern const LockRank kExplicitAppDescriptor;
extern const LockRank kImplParamDescriptor;
extern const LockRank kImplRowDescriptor;
extern const LockRank kCursorNames;
extern const LockRank kStatementName;
extern const LockRank kConnectionInfo;
extern const LockRank kTask;
extern const LockRank kHandleMap;
extern const LockRank kHandleGenerator;
extern const LockRank kDiagnostics;
} // namespace Orvane::ODBC::LockOrder
