#pragma once
// Locks on content items of a case, kept as rows of ContentLocks: a lock object takes, renews
// from a periodic timer, tests and releases one item's lock for the process; a small manager
// holds one read-only lock for the active user and releases all of that user's rows.
#include "foundation/settings/CZelSettings.h"
#include "foundation/threads/LTimer.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/properties/ContentLockOwner.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <mutex>

class CKestrinDB;

namespace KestrinDBLockRequirements {
// The LockType of a row; eNoAccess is never stored.
enum EAccessLock : int { eNoAccess = 0, eReadOnly = 1, eReadWrite = 2, eExclusive = 3 };
} // namespace KestrinDBLockRequirements


class CContentDataLock : public QVFC::LTimer, public CZelSettings, public CKestrinDBShell {
public:
    using EAccessLock = KestrinDBLockRequirements::EAccessLock;

    // The owner text is a new GUID (and becomes the process's); unless freshOwner, the text
    // stored under "ContentDataLockOwner" of the settings is used instead (stored there first
    // when there is none), so one user's processes share it. The lock takes, renews, tests and
    // releases with the text it was made with.
    CContentDataLock(std::shared_ptr<IKestrinDBManager> manager, unsigned long contentId,
                     CKestrinDataTypes::DataType contentType, int renewalSeconds, int durationMinutes, int userId,
                     bool freshOwner);
    // Stops the timer, then releases a held lock.
    ~CContentDataLock() override;

    // Takes (reacquire false) or renews (true) a lock of the kind on the manager's database of
    // that usage.
    bool LockData(EAccessLock access, bool reacquire, EDBUsageType usage);
    // The same for the item; a lock object holding another item releases that one first.
    bool LockData(unsigned long contentId, EAccessLock access, bool reacquire, EDBUsageType usage);
    virtual bool LockRead(CKestrinDB* db, bool reacquire);
    virtual bool LockReadWrite(CKestrinDB* db, bool reacquire);
    virtual bool LockExclusive(CKestrinDB* db, bool reacquire);
    // Deletes this owner's rows of the item (and its expired rows); false when none was
    // deleted, the lock then still counting as held.
    virtual bool UnlockData(EDBUsageType usage);
    // Raises CCXException kind 1 for another item than the lock's.
    bool UnlockData(unsigned long contentId, EDBUsageType usage);
    // Whether the item has an unexpired lock row of anyone; the holder text and lock count are
    // then those of the rows.
    bool IsLocked(EDBUsageType usage);
    // Whether the item has an unexpired row of this lock's owner.
    bool IsLockedByMe(EDBUsageType usage);
    bool HasLock(EAccessLock access) const;

    // "First Last (user)" of a holder, as the last failed exclusive take or lock test gave it.
    CString GetHolderText() const;
    int GetLockCount() const;
    CString GetOwnerText() const { return m_strOwner; }
    bool IsTimerRunning() { return GetState() != 0; }

    // The timer's tick: renews a held lock; a renewal that could not run is tried again at the
    // next tick.
    virtual void Trigger();

    const char* GetSectionName() override { return "ContentLocks"; }

protected:
    void OnTimer() override { Trigger(); }

private:
    bool Take(CKestrinDB* db, EAccessLock kind, bool reacquire);
    bool Unlock(EDBUsageType usage, bool& stopTimer);

    mutable std::mutex m_lock; // the members below, and the statements of this lock object
    int m_nContentType;
    EAccessLock m_eCurrentAccess = KestrinDBLockRequirements::eNoAccess;
    unsigned long m_nContentId;
    int m_nRenewalSeconds;
    int m_nLockMinutes;
    bool m_bHeld = false;
    int m_nUserId;
    CString m_strHolder;
    int m_nLockCount = 0;
    bool m_bFreshOwner;
    CString m_strOwner;
};

class CSimpleLockManager : public CKestrinDBShell {
public:
    CSimpleLockManager(std::shared_ptr<ObjReg::CObjectRegistry> registry, bool freshOwner);
    ~CSimpleLockManager() override;

    // The active user's id; 0 without one (logged).
    unsigned long GetUserID() const;
    // A read-only lock on the item for the active user, kept as the current lock (the previous
    // one is released).
    bool LockContentReadOnly(unsigned long contentId, CKestrinDataTypes::DataType type);
    // Deletes every lock row of the active user, of every item and process.
    bool UnlockData();
    CContentDataLock* GetCurrentLock() const { return m_pCurrentLock.get(); }

private:
    std::shared_ptr<ObjReg::CObjectRegistry> m_pRegistry;
    std::unique_ptr<CContentDataLock> m_pCurrentLock;
    bool m_bFreshOwner;
};
