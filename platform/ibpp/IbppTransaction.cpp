/*
 * Drives one client transaction through mHandle, where 0 means not started. Start builds a
 * parameter block from the three modes and obtains the handle; Commit and Rollback end the
 * transaction and clear it, so the same object can be started again. CommitRetaining leaves the
 * handle in place.
 */
#include "platform/ibpp/IbppTransaction.h"

#include <utility>

#include "platform/ibpp/IbppStatus.h"

namespace ibpp {

Transaction::Transaction(DatabasePtr database, AccessMode access, Isolation isolation,
                         LockResolution lock)
    : mDatabase(std::move(database)), mAccess(access), mIsolation(isolation), mLock(lock) {}

Transaction::~Transaction() {
  if (mHandle != 0) {
    Status status;
    isc_rollback_transaction(status.Vector(), &mHandle);
  }
}

void Transaction::Start() {
  // Starting an active transaction again changes nothing.
  if (mHandle != 0) return;
  if (!mDatabase || !mDatabase->Connected())
    ThrowLayerError("Transaction::Start", "The database is not connected");
  // At most five bytes are filled: version, access, two for ReadCommitted and the lock mode.
  char block[8];
  int n = 0;
  block[n++] = isc_tpb_version3;
  block[n++] = mAccess == AccessMode::ReadWrite ? isc_tpb_write : isc_tpb_read;
  if (mIsolation == Isolation::Snapshot) {
    block[n++] = isc_tpb_concurrency;
  } else {
    block[n++] = isc_tpb_read_committed;
    block[n++] = isc_tpb_no_rec_version;
  }
  block[n++] = mLock == LockResolution::Wait ? isc_tpb_wait : isc_tpb_nowait;
  Status status;
  isc_start_transaction(status.Vector(), &mHandle, 1, mDatabase->Handle(),
                        static_cast<unsigned short>(n), block);
  if (status.Failed()) {
    mHandle = 0;
    status.Throw("Transaction::Start");
  }
}

void Transaction::Commit() {
  if (mHandle == 0) ThrowLayerError("Transaction::Commit", "The transaction is not started");
  Status status;
  isc_commit_transaction(status.Vector(), &mHandle);
  // When the commit fails this throws before the handle is cleared, so the transaction still
  // counts as started and the destructor tries to roll it back.
  status.Check("Transaction::Commit");
  mHandle = 0;
}

void Transaction::CommitRetaining() {
  if (mHandle == 0)
    ThrowLayerError("Transaction::CommitRetaining", "The transaction is not started");
  Status status;
  isc_commit_retaining(status.Vector(), &mHandle);
  status.Check("Transaction::CommitRetaining");
}

void Transaction::Rollback() {
  if (mHandle == 0) ThrowLayerError("Transaction::Rollback", "The transaction is not started");
  Status status;
  isc_rollback_transaction(status.Vector(), &mHandle);
  status.Check("Transaction::Rollback");
  mHandle = 0;
}

TransactionPtr TransactionFactory(DatabasePtr database, AccessMode access, Isolation isolation,
                                  LockResolution lock) {
  return std::make_shared<Transaction>(std::move(database), access, isolation, lock);
}

}  // namespace ibpp
