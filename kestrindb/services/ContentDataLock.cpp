/*
 * Keeps locks on content items as rows of the ContentLocks table, each with a kind, an owner
 * string and an expiration, so that a lock which is no longer renewed lapses by itself. A lock
 * request runs from LockData through Take to CLockStatements, which does the SQL; a successful
 * take starts a timer whose Trigger comes back through LockData to push the expiration forward.
 * Callers and the timer share the held state, guarded by m_lock, which is not recursive and so
 * must be free before calling another method that takes it. CSimpleLockManager keeps one read-only
 * lock for the current user on top of this.
 */
#include "kestrindb/services/ContentDataLock.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CaseEventServices.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/CGuid.h"

#include <string>
#include <vector>

namespace {

// The line number and signature are fixed values given by the caller, not taken from the place of
// the call. A message comes out as "Failed to acquire the user", a tab, then "ContentDataLock 399"
// and the signature. The level is tested first so that a disabled level builds no string.
void LogAt(int level, const char* text, int line, const char* signature)
{
    if (CXLogEnabled(level))
        CXLogPP(level, (std::string(text) + "\tContentDataLock " + std::to_string(line) + " " + signature).c_str());
}

// The lock routines. Each runs in one transaction that first takes the item (content id and
// type) for itself, so that two takes of one item never interleave, and compares expirations
// with the server's clock in UTC.
class CLockStatements {
public:
    CLockStatements(CKestrinDB& db, unsigned long contentId, int contentType)
        : m_db(db), m_contentId(static_cast<int32_t>(contentId)), m_contentType(contentType),
          m_now(db.GetDialect().UtcNow())
    {
    }

    // Takes or renews; false when a statement failed. acquired: this owner has a row of the
    // kind; holder: for an exclusive take that failed, the first holder's name.
    bool TakeOrRenew(int kind, bool renew, int minutes, const CString& owner, int userId, bool& acquired,
                     CString& holder)
    {
        // An SQL expression rather than a computed time: the server evaluates it inside the
        // statement, so the clocks of different clients never enter the comparison.
        const std::string expiration = m_db.GetDialect().AddMinutes(m_now, std::to_string(minutes));
        bool ok = InItemTransaction([&] {
            // A renewal only updates and never inserts. If the row has lapsed and another owner's
            // take has deleted it, the update touches nothing and the count below reports the lock
            // as lost instead of bringing it back beside the new holder's.
            if (renew)
                return Run("UPDATE ContentLocks SET Expiration = " + expiration +
                               " WHERE ContentId = ? AND ContentType = ? AND LockOwner = ?",
                           {Item(), Type(), Owner(owner)});
            // The owner's own rows go first, so that a change of kind is not blocked by the
            // owner's earlier lock. Expired rows of other owners go too, because the test in the
            // insert does not look at Expiration.
            if (!Run("DELETE FROM ContentLocks WHERE ContentId = ? AND ContentType = ? AND (LockOwner = ? OR "
                     "Expiration < " + m_now + ")",
                     {Item(), Type(), Owner(owner)}))
                return false;
            // Exclusive alone; read-write beside reads only; read-only beside anything but an
            // exclusive lock.
            const char* blocking = kind == 3 ? "" : kind == 2 ? " AND LockType > 1" : " AND LockType = 3";
            // Test and insert are one statement. With a read-only row (1) of another owner
            // present, a read-write take (2) finds no LockType > 1 and goes in; a second
            // read-write take then finds 2 > 1 and inserts nothing. The parameters must follow the
            // order of the question marks, with the expiration text standing between kind and
            // owner. A user id of 0 is stored as null, which later gives no holder name.
            return Run("INSERT INTO ContentLocks (ContentId, LockType, Expiration, LockOwner, ContentType, UserID) "
                       "SELECT ?, ?, " + expiration + ", ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM ContentLocks "
                       "WHERE ContentId = ? AND ContentType = ?" + blocking + ")",
                       {Item(), _variant_t(static_cast<int32_t>(kind)), Owner(owner), Type(),
                        userId == 0 ? _variant_t::Null() : _variant_t(static_cast<int32_t>(userId)), Item(), Type()});
        });
        if (!ok)
            return false;
        // A blocked insert is not a failed statement, so success is read from the table: the owner
        // must now have a row of exactly this kind. This serves the renewal as well.
        int64_t own = 0;
        if (!Count("SELECT COUNT(*) FROM ContentLocks WHERE ContentId = ? AND ContentType = ? AND LockOwner = ? AND "
                   "LockType = ?",
                   {Item(), Type(), Owner(owner), _variant_t(static_cast<int32_t>(kind))}, own))
            return false;
        acquired = own > 0;
        holder = CString();
        if (!acquired && kind == 3)
            holder = HolderName("");
        return true;
    }

    // Deletes the owner's rows and the expired rows; released: any was deleted.
    bool Release(const CString& owner, bool& released)
    {
        int64_t rows = 0;
        // One condition for both statements, so that the count describes the rows the delete is
        // about to remove. The count is needed because Run tells only success or failure.
        const std::string mine = " WHERE ContentId = ? AND ContentType = ? AND (LockOwner = ? OR Expiration < " +
                                 m_now + ")";
        const bool ok = InItemTransaction([&] {
            return Count("SELECT COUNT(*) FROM ContentLocks" + mine, {Item(), Type(), Owner(owner)}, rows) &&
                   Run("DELETE FROM ContentLocks" + mine, {Item(), Type(), Owner(owner)});
        });
        released = ok && rows > 0;
        return ok;
    }

    // The item's unexpired rows (of the owner when one is given).
    bool Unexpired(const CString* owner, int64_t& rows)
    {
        std::vector<_variant_t> params = {Item(), Type()};
        // The exact opposite of the "Expiration < now" used by the deletes: a row counts as live
        // here or may be cleared there, never both at the same moment.
        std::string sql = "SELECT COUNT(*) FROM ContentLocks WHERE ContentId = ? AND ContentType = ? AND "
                          "Expiration >= " + m_now;
        if (owner) {
            sql += " AND LockOwner = ?";
            params.push_back(Owner(*owner));
        }
        return Count(sql, params, rows);
    }

    // "First Last (user)" of the first unexpired (or, with "", any) row's user; empty when the
    // row has no user.
    CString HolderName(const std::string& condition)
    {
        // The condition is appended to the SQL as it stands, so it must begin with " AND" and name
        // its columns with the table, as two tables are joined. The outer join keeps a row without
        // a user; its name parts are null, which makes the whole text null and the result empty.
        // The lowest LockId decides who counts as first.
        _variant_t name;
        if (!m_db.ExecuteScalar("SELECT QvUser.UserFirstName || ' ' || QvUser.UserLastName || ' (' || "
                                "QvUser.UserUserName || ')' FROM ContentLocks LEFT OUTER JOIN QvUser ON "
                                "ContentLocks.UserID = QvUser.UserId WHERE ContentLocks.ContentId = ? AND "
                                "ContentLocks.ContentType = ?" + condition + " ORDER BY ContentLocks.LockId",
                                {Item(), Type()}, name) ||
            name.IsNullOrEmpty())
            return CString();
        return CString(name.ToString());
    }
    std::string UnexpiredCondition() const { return " AND ContentLocks.Expiration >= " + m_now; }

    // Every row of the user, whatever its item or owner; released: any was deleted.
    static bool ReleaseUser(CKestrinDB& db, int userId, bool& released)
    {
        int64_t rows = 0;
        bool ok = false;
        try {
            CTransaction transaction(&db);
            _variant_t v;
            std::string error;
            // The comma expression stores the count and yields true, so a count of 0 does not end
            // the chain: the delete still runs, the transaction commits, and the method returns
            // true with released false. Commit is reached only when both statements succeeded.
            ok = db.ExecuteScalar("SELECT COUNT(*) FROM ContentLocks WHERE UserID = ?",
                                  {_variant_t(static_cast<int32_t>(userId))}, v) &&
                 !v.IsNullOrEmpty() && (rows = v.ToInt64(), true) &&
                 db.ExecuteNoRecords("DELETE FROM ContentLocks WHERE UserID = ?",
                                     {_variant_t(static_cast<int32_t>(userId))}, &error) &&
                 transaction.Commit();
        } catch (const std::exception& e) {
            CXLogPPErrorF("The content locks of user %d were not released: %s", userId, e.what());
            ok = false;
        }
        released = ok && rows > 0;
        return ok;
    }

private:
    // Runs work between the item's lock statement and the commit. A dialect may return an empty
    // lock text, and then work starts at once. When work returns false or something throws, Commit
    // is not called and the caller gets false.
    template <class Fn>
    bool InItemTransaction(Fn work)
    {
        try {
            CTransaction transaction(&m_db);
            const std::string lock = m_db.GetDialect().TransactionLock(m_contentType, m_contentId);
            _variant_t ignored;
            if (!lock.empty() && !m_db.ExecuteScalar(lock, {}, ignored))
                return false;
            return work() && transaction.Commit();
        } catch (const std::exception& e) {
            CXLogPPErrorF("The content lock statement failed: %s", e.what());
            return false;
        }
    }
    bool Run(const std::string& sql, const std::vector<_variant_t>& params)
    {
        std::string error;
        if (m_db.ExecuteNoRecords(sql, params, &error))
            return true;
        CXLogPPErrorF("The content lock statement failed: %s", error.c_str());
        return false;
    }
    // False also for a null or empty result, with out left unchanged; unlike Run it logs nothing
    // itself.
    bool Count(const std::string& sql, const std::vector<_variant_t>& params, int64_t& out)
    {
        _variant_t v;
        if (!m_db.ExecuteScalar(sql, params, v) || v.IsNullOrEmpty())
            return false;
        out = v.ToInt64();
        return true;
    }
    _variant_t Item() const { return _variant_t(m_contentId); }
    _variant_t Type() const { return _variant_t(static_cast<int32_t>(m_contentType)); }
    static _variant_t Owner(const CString& owner) { return _variant_t(owner.str()); }

    CKestrinDB& m_db;
    int32_t m_contentId;
    int m_contentType;
    // SQL text for the current UTC time, pasted into the statements and evaluated by the server
    // each time, not a moment fixed at construction.
    std::string m_now;
};

// The id of a lock object not yet bound to an item. The mask keeps the value at 4294967295 where
// unsigned long has 64 bits.
constexpr unsigned long kNoContent = static_cast<unsigned long>(-1) & 0xFFFFFFFFul;

} // namespace

CContentDataLock::CContentDataLock(std::shared_ptr<IKestrinDBManager> manager, unsigned long contentId,
                                   CKestrinDataTypes::DataType contentType, int renewalSeconds, int durationMinutes,
                                   int userId, bool freshOwner)
    : CKestrinDBShell(std::move(manager)), m_nContentType(contentType), m_nContentId(contentId),
      m_nRenewalSeconds(renewalSeconds), m_nLockMinutes(durationMinutes), m_nUserId(userId),
      m_bFreshOwner(freshOwner)
{
    const CGuid guid;
    m_strOwner = guid.GetString();
    if (!m_bFreshOwner) {
        QVFC::LString stored;
        // The new guid is also the default, so getting it back means that nothing was stored yet,
        // and it is written for later objects. Objects that read the same stored owner share their
        // rows: a release by one deletes the other's row on the same item.
        ReadString("ContentDataLockOwner", stored, guid.GetText(), 255);
        if (stored == guid.GetText())
            WriteString("ContentDataLockOwner", guid.GetText());
        m_strOwner = CString(stored.c_str());
    }
    SetContentLockOwner(m_strOwner);
}

CContentDataLock::~CContentDataLock()
{
    // No tick may run on the members from here on.
    Stop();
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        held = m_bHeld;
    }
    if (held) {
        bool stop = false;
        // Called after the guard's scope has ended, because Unlock takes m_lock itself. The stop
        // request is ignored, as the timer is already stopped.
        Unlock(eDefaultUsage, stop);
    }
}

bool CContentDataLock::LockData(EAccessLock access, bool reacquire, EDBUsageType usage)
{
    CKestrinDB* db = GetDB(usage);
    switch (access) {
    case KestrinDBLockRequirements::eReadOnly:
        return LockRead(db, reacquire);
    case KestrinDBLockRequirements::eReadWrite:
        return LockReadWrite(db, reacquire);
    case KestrinDBLockRequirements::eExclusive:
        return LockExclusive(db, reacquire);
    default:
        return false;
    }
}

bool CContentDataLock::LockData(unsigned long contentId, EAccessLock access, bool reacquire, EDBUsageType usage)
{
    // Rebinds the object to another item, releasing the earlier one first. The id is read and
    // written in separate short scopes because UnlockData and LockData take m_lock themselves.
    unsigned long previous;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        previous = m_nContentId;
    }
    if (previous != kNoContent && previous != contentId) {
        CXLogPPWarnF("Reusing lock object for ContentId: %d (was previously ContentId: %d)", static_cast<int>(contentId),
                     static_cast<int>(previous));
        UnlockData(previous, usage);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nContentId = contentId;
    }
    return LockData(access, reacquire, usage);
}

bool CContentDataLock::LockRead(CKestrinDB* db, bool reacquire)
{
    CXLogPPDebug("bool __thiscall CContentDataLock::LockRead(class CKestrinDB *,bool)");
    return Take(db, KestrinDBLockRequirements::eReadOnly, reacquire);
}

bool CContentDataLock::LockReadWrite(CKestrinDB* db, bool reacquire)
{
    CXLogPPDebug("bool __thiscall CContentDataLock::LockReadWrite(class CKestrinDB *,bool)");
    return Take(db, KestrinDBLockRequirements::eReadWrite, reacquire);
}

bool CContentDataLock::LockExclusive(CKestrinDB* db, bool reacquire)
{
    CXLogPPDebug("bool __thiscall CContentDataLock::LockExclusive(class CKestrinDB *,bool)");
    return Take(db, KestrinDBLockRequirements::eExclusive, reacquire);
}

// The mutex stays held across the database work, so a renewal on the timer's thread and a caller's
// take or release cannot mix their changes to the held state.
bool CContentDataLock::Take(CKestrinDB* db, EAccessLock kind, bool reacquire)
{
    bool startTimer = false;
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A repeated request for the kind already held is answered from memory, without the
        // database. A renewal passes reacquire as true to get past this.
        if (!reacquire && m_bHeld && m_eCurrentAccess == kind)
            return true;
        if (!db)
            return false;
        m_eCurrentAccess = kind;
        bool acquired = false;
        CString holder;
        CLockStatements statements(*db, m_nContentId, m_nContentType);
        if (!statements.TakeOrRenew(kind, reacquire, m_nLockMinutes, m_strOwner, m_nUserId, acquired, holder)) {
            // Nothing is known of the rows: held stays as it was, so that a renewal is tried
            // again at the next tick.
            if (!m_bHeld)
                m_eCurrentAccess = KestrinDBLockRequirements::eNoAccess;
            return false;
        }
        // Also clears the state when a renewal finds its row gone, so HasLock turns false from
        // then on.
        m_bHeld = acquired;
        if (!m_bHeld) {
            m_eCurrentAccess = KestrinDBLockRequirements::eNoAccess;
            if (kind == KestrinDBLockRequirements::eExclusive)
                m_strHolder = holder;
        }
        held = m_bHeld;
        startTimer = held;
    }
    // Started only after m_lock is released. A renewal finds the timer running and leaves it
    // alone. With the manager's values the period is 60 * 1000 = 60000 against rows that last 5
    // minutes, so a few failed ticks in a row do not lose the lock.
    if (startTimer && !IsTimerRunning())
        StartPeriodic(static_cast<unsigned>(m_nRenewalSeconds) * 1000u);
    return held;
}

void CContentDataLock::Trigger()
{
    CXLogPPDebug("virtual void __thiscall CContentDataLock::Trigger(void)");
    EAccessLock access;
    bool held;
    {
        // Copied under the mutex and used after its release, since LockData leads to Take, which
        // locks it again.
        std::lock_guard<std::mutex> guard(m_lock);
        held = m_bHeld;
        access = m_eCurrentAccess;
    }
    if (!held) {
        LogAt(CXLOG_ERROR, "Attempting to update a nonexistant Content lock", 184,
              "virtual void __thiscall CContentDataLock::Trigger(void)");
        return;
    }
    // COM needs no initialising on this thread here.
    CXLogPPDebug("CContentDataLock::Trigger, after CoInitializeEx()");
    const bool renewed = LockData(access, true, eTimerUsage);
    CXLogPPDebugF("CContentDataLock::Trigger, LockData(): %d", renewed ? 1 : 0);
}

// Does the release without touching the timer; stopTimer is set only on success, so the caller
// must initialise it to false. An object that holds nothing succeeds even if no row was deleted,
// whereas without a database the answer is false in either case.
bool CContentDataLock::Unlock(EDBUsageType usage, bool& stopTimer)
{
    CXLogPPDebug("virtual bool __thiscall CContentDataLock::UnlockData(enum IKestrinDBManager::EDBUsageType)");
    CKestrinDB* db = GetDB(usage);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!db)
        return false;
    bool released = false;
    // A release that deleted nothing leaves a held lock held (its rows are not known to be gone).
    if (CLockStatements(*db, m_nContentId, m_nContentType).Release(m_strOwner, released) && released)
        m_bHeld = false;
    if (m_bHeld)
        return false;
    stopTimer = true;
    m_eCurrentAccess = KestrinDBLockRequirements::eNoAccess;
    return true;
}

bool CContentDataLock::UnlockData(EDBUsageType usage)
{
    bool stop = false;
    const bool released = Unlock(usage, stop);
    // Outside the members' lock: stopping waits for a running tick, which takes that lock.
    if (stop)
        Stop();
    return released;
}

bool CContentDataLock::UnlockData(unsigned long contentId, EDBUsageType usage)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An unbound object accepts any id and is bound to it; a bound one accepts only its own.
        // The exception leaves the id and the held state unchanged.
        if (m_nContentId != kNoContent && m_nContentId != contentId)
            throw CCXException(1, "Attempting to unlock a lock established by a different Content",
                               "Error unlocking Content file", "ContentDataLock", 123);
        m_nContentId = contentId;
    }
    return UnlockData(usage);
}

// Counts the rows of all owners, this object's included. The lock count and holder name are
// refreshed only when a live row is found; otherwise GetLockCount and GetHolderText keep giving
// the earlier values.
bool CContentDataLock::IsLocked(EDBUsageType usage)
{
    CXLogPPDebug("bool __thiscall CContentDataLock::IsLocked(enum IKestrinDBManager::EDBUsageType)");
    CKestrinDB* db = GetDB(usage);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!db)
        return false;
    CLockStatements statements(*db, m_nContentId, m_nContentType);
    int64_t rows = 0;
    if (!statements.Unexpired(nullptr, rows) || rows == 0)
        return false;
    m_nLockCount = static_cast<int>(rows);
    m_strHolder = statements.HolderName(statements.UnexpiredCondition());
    return true;
}

// Asks the table, so it notices a row that has expired or been deleted, while HasLock answers from
// the members alone.
bool CContentDataLock::IsLockedByMe(EDBUsageType usage)
{
    CXLogPPDebug("bool __thiscall CContentDataLock::IsLockedByMe(enum IKestrinDBManager::EDBUsageType)");
    CKestrinDB* db = GetDB(usage);
    std::lock_guard<std::mutex> guard(m_lock);
    int64_t rows = 0;
    return db && CLockStatements(*db, m_nContentId, m_nContentType).Unexpired(&m_strOwner, rows) && rows > 0;
}

bool CContentDataLock::HasLock(EAccessLock access) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bHeld && m_eCurrentAccess == access;
}

CString CContentDataLock::GetHolderText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_strHolder;
}

int CContentDataLock::GetLockCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nLockCount;
}

// ---- the manager ----

CSimpleLockManager::CSimpleLockManager(std::shared_ptr<ObjReg::CObjectRegistry> registry, bool freshOwner)
    : m_pRegistry(std::move(registry)), m_bFreshOwner(freshOwner)
{
}

CSimpleLockManager::~CSimpleLockManager()
{
    // The lock goes before the registry, because its destructor may still have to release rows
    // through the database shell that was made from that registry.
    m_pCurrentLock.reset();
    m_pRegistry.reset();
}

// 0 stands for failure, either no registry or no registered user, and LockContentReadOnly refuses
// to lock on it.
unsigned long CSimpleLockManager::GetUserID() const
{
    if (!m_pRegistry) {
        LogAt(CXLOG_ERROR, "Failed to pass the Object Registry", 392,
              "unsigned long __thiscall CSimpleLockManager::GetUserID(void) const");
        return 0;
    }
    if (IKestrinUserInfo* user = m_pRegistry->Find<IKestrinUserInfo>())
        return static_cast<unsigned long>(user->GetUserId());
    LogAt(CXLOG_ERROR, "Failed to acquire the user", 399,
          "unsigned long __thiscall CSimpleLockManager::GetUserID(void) const");
    return 0;
}

bool CSimpleLockManager::LockContentReadOnly(unsigned long contentId, CKestrinDataTypes::DataType type)
{
    static const char* const kSignature =
        "bool __thiscall CSimpleLockManager::LockContentReadOnly(unsigned long,enum CKestrinDataTypes::DataType)";
    if (!m_pRegistry || !m_pRegistry->Find<IKestrinDBManager>()) {
        LogAt(CXLOG_ERROR, "Unable to get db and lock content", 411, kSignature);
        return false;
    }
    const unsigned long userId = GetUserID();
    if (userId == 0)
        return false;
    auto lock = std::make_unique<CContentDataLock>(std::make_shared<CKestrinDBShell>(m_pRegistry), contentId, type, 60,
                                                   5, static_cast<int>(userId), m_bFreshOwner);
    // The previous lock is destroyed here, before the new one is taken, and this order matters:
    // with a stored owner both have the same owner string, so on the same item a later release by
    // the old lock would delete the new lock's row.
    m_pCurrentLock = std::move(lock);
    if (!m_pCurrentLock->LockData(KestrinDBLockRequirements::eReadOnly, false, eDefaultUsage)) {
        LogAt(CXLOG_ERROR, "Open Content Read Only Lock Failed", 425, kSignature);
        return false;
    }
    return true;
}

bool CSimpleLockManager::UnlockData()
{
    IKestrinDBManager* manager = m_pRegistry ? m_pRegistry->Find<IKestrinDBManager>() : nullptr;
    if (!manager) {
        LogAt(CXLOG_ERROR, "Unable to get db and lock content", 438, "bool __thiscall CSimpleLockManager::UnlockData(void)");
        return false;
    }
    const unsigned long userId = GetUserID();
    CKestrinDB* db = manager->GetDB(eDefaultUsage);
    if (!db)
        return false;
    bool released = false;
    // Works by user rather than by the current lock, so the user's rows on every item go,
    // whichever owner took them. True needs at least one deleted row; having nothing to release
    // gives false.
    return CLockStatements::ReleaseUser(*db, static_cast<int>(userId), released) && released;
}
