#pragma once
// A transaction on one database: an access mode, an isolation and a lock resolution. A
// transaction dropped while still active is rolled back, errors ignored.
#include <cstdint>
#include <memory>

#include "platform/ibpp/IbppDatabase.h"

namespace ibpp {

enum class AccessMode { ReadWrite, ReadOnly };
// Snapshot: the database as it was at Start. ReadCommitted: committed changes as they come,
// without record versions, so a read of a row another transaction changed waits for it.
enum class Isolation { Snapshot, ReadCommitted };
enum class LockResolution { Wait, NoWait };

class Transaction {
 public:
  Transaction(DatabasePtr database, AccessMode access, Isolation isolation, LockResolution lock);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Start();
  void Commit();
  // Commits and goes on in a new transaction with the same context (open cursors stay).
  void CommitRetaining();
  void Rollback();
  bool Started() const { return mHandle != 0; }

  const DatabasePtr& GetDatabase() const { return mDatabase; }
  uint32_t* Handle() { return &mHandle; }

 private:
  DatabasePtr mDatabase;
  AccessMode mAccess;
  Isolation mIsolation;
  LockResolution mLock;
  uint32_t mHandle = 0;
};

using TransactionPtr = std::shared_ptr<Transaction>;

TransactionPtr TransactionFactory(DatabasePtr database, AccessMode access = AccessMode::ReadWrite,
                                  Isolation isolation = Isolation::Snapshot,
                                  LockResolution lock = LockResolution::Wait);

}  // namespace ibpp
