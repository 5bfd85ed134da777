// The order of the ODBC layer's locks, lowest rank first. A thread that holds a ranked lock may
// take only locks of the same or a higher rank. Locks of one rank may be taken in any order by the
// check; code that holds two of them orders them itself (DescriptorPairLock: application
// descriptors before implementation ones, then by handle). Debug and ThreadSanitizer builds check
// every acquire and abort naming both locks (support/platform/threading/LockRank.h).
//
// The order follows a call downwards: the driver, the environment, the handle's task lock of an
// asynchronous-capable call, the connection, a statement, the connection's bookkeeping the
// statement reports to, names and information, attribute containers, descriptors, and the leaves
// (tasks, handle maps, diagnostics), which call out to no other lock. A synchronous fetch or
// SQLGetData with no task pending takes the statement's lock without its task lock (DoTask.h); a
// free, which must wait for it, takes the statement's lock under the task lock.
//
// Not ranked:
// - Statement::m_cancelLock. A call that cannot be cancelled holds it for its whole run, so it
//   comes before what the call takes (attributes, descriptors); an execution checks for a cancel
//   under its parameter descriptors' locks, so it also comes after them. Both happen only under
//   the statement's own lock, which keeps the two apart; SQLCancel and the short reads under it
//   take no descriptor of the statement's parameters.
// - The Driver's leases: no lock but a count, held around a call's logging and handle lookups at
//   any depth, that the last environment's release waits to see drained, with the process lock
//   alone held.
#include "odbc/LockOrder.h"

namespace Orvane::ODBC::LockOrder
{
const LockRank kProcessDriver{10, "Driver process lock"};
const LockRank kEnvironmentHandles{20, "Environment::m_handleLock"};
const LockRank kConnectionTask{30, "connection task lock"};
const LockRank kStatementTask{40, "statement task lock"};
const LockRank kConnection{50, "Connection::m_connectionLock"};
const LockRank kConnectionCancel{60, "Connection::m_cancelLock"};
const LockRank kExplicitDescriptorList{70, "Connection::m_explicitDescriptorLock"};
const LockRank kStatement{80, "Statement::m_lock"};
// What a statement reports to its connection and environment.
const LockRank kConnectionState{90, "ConnectionStateTracker::m_lock"};
const LockRank kConnectionTransaction{100, "ConnectionTransactionManager::m_lock"};
const LockRank kEnvironmentTransaction{110, "Environment::m_transactionLock"};
// The connection compares its statements' names under its lock, each under the statement's.
const LockRank kCursorNames{120, "Connection::m_cursorNameLock"};
const LockRank kStatementName{130, "Statement::m_nameLock"};
const LockRank kConnectionInfo{140, "Connection::m_infoLock"};
// A connection attribute set reaches every statement through the statement list.
const LockRank kConnectionAttributes{150, "connection attributes lock"};
const LockRank kStatementList{160, "Connection::m_statementListLock"};
// Statement attributes that are descriptor header fields are read and set in the descriptors.
const LockRank kStatementAttributes{170, "statement attributes lock"};
const LockRank kUnboundRowDescriptor{180, "ImplRowDescriptor::m_noStatementLock"};
const LockRank kImplicitAppDescriptor{190, "implicit ARD/APD lock"};
const LockRank kExplicitAppDescriptor{190, "explicit descriptor lock"};
const LockRank kImplParamDescriptor{200, "IPD lock"};
const LockRank kImplRowDescriptor{200, "IRD lock"};
const LockRank kEnvironmentAttributes{210, "environment attributes lock"};
const LockRank kTask{220, "ODBCTask::m_lock"};
const LockRank kHandleMap{230, "HandleMap::m_lock"};
const LockRank kHandleGenerator{240, "HandleGenerator::m_lock"};
const LockRank kDiagnostics{250, "DiagManager::m_lock"};
} // namespace Orvane::ODBC::LockOrder
