/*
 * Reads and writes the rows of QvUser, and finds or changes the users who own content in other
 * tables. CUserQuerySet stages one user in its members: loading fills them from the row,
 * SetFromUser fills them from a user object, and AddNew or Update sends them to the database. Its
 * two subclasses restrict the rows to one id or one user name. CUserByObjectAssociationQuerySet
 * works on SQL text instead, generated from a table of content kinds that callers pick from with a
 * bit mask.
 */
#include "kestrindb/content/UserTblQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "fileutil/progress/ReportException.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <cstdarg>
#include <cstdio>

namespace KS = KestrinSchema;

namespace {
// The values are the column indexes of QvUser, and the constructor selects the whole range, so the
// order must match the schema.
enum EUserField : int32_t { US_USERID, US_REPUSERID, US_LASTNAME, US_FIRSTNAME, US_USERNAME, US_PASSWORD, US_GUID };
}

CUserQuerySet::CUserQuerySet(IKestrinDB* database, const CSortInfo* sort) : CKestrinQuerySet(database)
{
    for (int32_t field = US_USERID; field <= US_GUID; ++field)
        AddField(KS::QVUSER, field);
    SetSortInfo(KS::QVUSER, US_USERID, sort);
}

bool CUserQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::QVUSER;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(t, US_USERID));
    m_nRepUserId = static_cast<int32_t>(GetFieldLong(t, US_REPUSERID));
    m_strLastName = GetFieldString(t, US_LASTNAME).str();
    m_strFirstName = GetFieldString(t, US_FIRSTNAME).str();
    m_strUserName = GetFieldString(t, US_USERNAME).str();
    m_strPassword = GetFieldString(t, US_PASSWORD).str();
    m_strGuid = GetFieldString(t, US_GUID).str();
    // The display name is derived, not read: "Ann" and "Lee" give "Ann Lee", and a missing part
    // leaves the other without a stray space.
    if (m_strFirstName.empty())
        m_strDisplayName = m_strLastName;
    else if (m_strLastName.empty())
        m_strDisplayName = m_strFirstName;
    else
        m_strDisplayName = m_strFirstName + " " + m_strLastName;
    return true;
}

// A user without a GUID gets one on the first write, and it stays in m_strGuid afterwards. The
// chain stops at the first column that fails, so the later ones are not set. The display name is
// not stored.
bool CUserQuerySet::SetDataToRecordset()
{
    if (m_strGuid.empty())
        m_strGuid = ::NewGuidString();
    const int32_t t = KS::QVUSER;
    return !m_strGuid.empty() && SetFieldLong(static_cast<int32_t>(m_nObjectId), t, US_USERID) &&
           SetFieldLong(m_nRepUserId, t, US_REPUSERID) && SetFieldString(CString(m_strLastName), t, US_LASTNAME) &&
           SetFieldString(CString(m_strFirstName), t, US_FIRSTNAME) &&
           SetFieldString(CString(m_strUserName), t, US_USERNAME) &&
           SetFieldString(CString(m_strPassword), t, US_PASSWORD) && SetFieldString(CString(m_strGuid), t, US_GUID);
}

void CUserQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nRepUserId = 0;
    m_strFirstName.clear();
    m_strLastName.clear();
    m_strDisplayName.clear();
    m_strPassword.clear();
    m_strUserName.clear();
    m_strGuid.clear();
}

// Fills the members only; the database sees nothing until Update or AddNew. The display name is
// taken as the user object gives it, not composed again.
void CUserQuerySet::SetFromUser(const CKestrinUserBase& user)
{
    m_nObjectId = static_cast<uint32_t>(user.GetUserId());
    m_nRepUserId = user.GetRepUserId();
    m_strFirstName = user.GetFirstName();
    m_strLastName = user.GetLastName();
    m_strDisplayName = user.GetDisplayName();
    m_strPassword = user.GetPassword();
    m_strUserName = user.GetUserName();
    m_strGuid = user.GetGuid();
}

void CUserQuerySet::CopyToUser(CKestrinUserBase& user) const
{
    user.SetUserId(static_cast<int32_t>(m_nObjectId));
    user.SetRepUserId(m_nRepUserId);
    user.SetFirstName(m_strFirstName);
    user.SetLastName(m_strLastName);
    user.SetDisplayName(m_strDisplayName);
    user.SetPassword(m_strPassword);
    user.SetUserName(m_strUserName);
    user.SetGuid(m_strGuid);
}

// The repository id serves as both the local and the repository user id. Password, display name
// and GUID keep what they held, so call ResetCurrentRecord first when the set was used for another
// user.
void CUserQuerySet::SetFromRepositoryUser(int32_t id, const std::string& lastName, const std::string& firstName,
                                          const std::string& userName)
{
    m_nObjectId = static_cast<uint32_t>(id);
    m_nRepUserId = id;
    m_strLastName = lastName;
    m_strFirstName = firstName;
    m_strUserName = userName;
}

// Asks through a separate query set, so this one's position and members stay untouched. A query
// that fails to open also gives false.
bool CUserQuerySet::UserExists(int32_t userId)
{
    CUserByIdQuerySet byId(GetKestrinDB(), userId);
    return byId.Open(false) && byId.MoveFirst();
}

// Sets just the two ids; the names and the GUID of the new row come from whatever the members hold
// at the call. A set that is already open is used as it is.
bool CUserQuerySet::EnsureUserExists(int32_t userId)
{
    if (UserExists(userId))
        return true;
    if (!IsOpen() && !Open(true))
        return false;
    m_nObjectId = static_cast<uint32_t>(userId);
    m_nRepUserId = userId;
    return AddNew();
}

CUserByIdQuerySet::CUserByIdQuerySet(IKestrinDB* database, int32_t userId, const CSortInfo* sort)
    : CUserQuerySet(database, sort)
{
    const CDataRestriction byId(KS::QVUSER, US_USERID, userId);
    AddModifier(&byId);
}

// The row is looked up by the id given to the constructor, not by the id in user. If it exists, it
// is overwritten with the user's values; if not, a new row is added and the id held after AddNew
// is written back to user.
bool CUserByIdQuerySet::EnsureOrUpdateUser(CKestrinUserBase* user)
{
    if (!user || !Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to EnsureOrUpdateUser");
        return false;
    }
    if (MoveFirst()) {
        SetFromUser(*user);
        return Update();
    }
    ResetCurrentRecord();
    SetFromUser(*user);
    const bool ok = AddNew();
    user->SetUserId(static_cast<int32_t>(m_nObjectId));
    return ok;
}

CUserByNameQuerySet::CUserByNameQuerySet(IKestrinDB* database, const char* userName, const CSortInfo* sort)
    : CUserQuerySet(database, sort)
{
    // A null name is compared as an empty text, so the restriction is not handed a null pointer.
    const CDataRestriction byName(KS::QVUSER, US_USERNAME, userName ? userName : "", rkTextEquals);
    AddModifier(&byName);
}

// ---- the owners of content ----

namespace {

// The table, owner and key names are pasted into SQL as text, so they must stay constants and
// never come from input. The bits of the seven kinds add up to 127, the mask tested by three
// methods below; a new kind with bit 128 needs that mask widened too.
struct SOwnedKind {
    int bit;
    const char* table;
    const char* owner;
    const char* key;
    const char* one;
    const char* all;
};
// In the order the kinds are asked and changed.
constexpr SOwnedKind kKinds[] = {
    {1, "AutoTag", "UserId", "AutoTagId", "auto tags", "auto tag owners"},
    {2, "Annotation", "UserId", "AnnotationId", "annotations", "annotation owners"},
    {4, "KeyFact", "UserId", "KeyFactId", "key facts", "key fact owners"},
    {8, "Outline", "Author", "OutlineId", "outlines", "outline owners"},
    {16, "TranscriptSummary", "UserId", "SummaryId", "transcript summaries", "transcript summary owners"},
    {32, "TVRItemNote", "UserId", "NoteItemId", "doc level notes", "doc level notes owners"},
    {64, "Designation", "UserId", "DesignationId", "designations", "designation owners"},
};

// The trimmed "first last" of a user row.
const char* kDisplayName = "TRIM(COALESCE(QvUser.UserFirstName, '') || ' ' || COALESCE(QvUser.UserLastName, ''))";

[[noreturn]] void Fail(const std::string& head, const std::string& error, int line)
{
    throw CCXException(3, head + error, "", "UserTblQuerySets", line);
}

} // namespace

CUserByObjectAssociationQuerySet::CUserByObjectAssociationQuerySet(IKestrinDB* database)
    : CSimpleQuerySet(database), m_pKestrinDB(database)
{
}

// Expects one row with a column named THECOUNT. A failure is logged and counts as 0, so callers
// cannot tell it from "no users".
int CUserByObjectAssociationQuerySet::CountAssociatedUsers(const CString& sql)
{
    try {
        CString error;
        if (!Open(sql, error)) {
            CXLOG_REPORT(CXLOG_ERROR, error.str());
            return 0;
        }
        long count = 0;
        if (MoveFirst())
            GetFieldValue(count, "THECOUNT");
        Close();
        return static_cast<int>(count);
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.what());
    }
    return 0;
}

// Runs one query per requested kind and stops at the first that finds an owner: kinds 5 asks
// AutoTag, then KeyFact only if AutoTag had none. Owner ids without a QvUser row drop out in the
// join.
bool CUserByObjectAssociationQuerySet::HasAssociatedUsers(int kinds)
{
    for (const SOwnedKind& k : kKinds)
        if ((kinds & k.bit) &&
            CountAssociatedUsers(
                FormatString("SELECT COUNT(DISTINCT QvUser.UserId) AS THECOUNT FROM QvUser INNER JOIN %s "
                             "ON QvUser.UserId = %s.%s",
                             k.table, k.table, k.owner)
                    .c_str()) > 0)
            return true;
    return false;
}

// Kinds 9 gives one SELECT for AutoTag and one for Outline, joined by UNION, which lists a user
// who owns both just once. Two users with the same name both stay, as their ids differ. ORDER BY
// is added once at the end because it applies to the whole union.
CString CUserByObjectAssociationQuerySet::BuildAssociatedUsersSQL(int kinds) const
{
    std::string sql;
    for (const SOwnedKind& k : kKinds)
        if (kinds & k.bit)
            sql += (sql.empty() ? "" : " UNION ") +
                   FormatString(
                       "SELECT DISTINCT QvUser.UserId, %s AS DISPLAYNAME FROM QvUser INNER JOIN %s ON QvUser.UserId "
                       "= %s.%s WHERE (%s.%s IS NOT NULL)",
                       kDisplayName, k.table, k.table, k.owner, k.table, k.key);
    return sql.empty() ? CString() : CString(sql + " ORDER BY DISPLAYNAME;");
}

// Appends to out and returns its full size, so two entries held before and three found give 5.
// Rows read before an error stay in out.
int CUserByObjectAssociationQuerySet::GetAssociatedUsers(std::vector<std::pair<unsigned, CString>>& out, int kinds)
{
    if ((kinds & 127) == 0)
        return 0;
    try {
        CString error;
        if (!Open(BuildAssociatedUsersSQL(kinds), error)) {
            CXLOG_REPORT(CXLOG_ERROR, error.str());
            return static_cast<int>(out.size());
        }
        for (bool row = MoveFirst(); row && !IsEOF(); row = MoveNext()) {
            CString name;
            GetFieldString(name, "DISPLAYNAME");
            out.emplace_back(static_cast<unsigned>(GetFieldLong("UserId")), name);
        }
        Close();
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.what());
    }
    return static_cast<int>(out.size());
}

// Returns the list's own count, which includes users it held before the call. Exceptions are
// reported here and do not reach the caller; users added up to that point stay.
int CUserByObjectAssociationQuerySet::FillAssociatedUsers(IAssociatedUserList* list, int kinds)
{
    if (!list)
        return 0;
    if ((kinds & 127) == 0)
        return list->GetCount();
    try {
        CString error;
        if (Open(BuildAssociatedUsersSQL(kinds), error)) {
            for (bool row = MoveFirst(); row && !IsEOF(); row = MoveNext()) {
                CString name;
                GetFieldString(name, "DISPLAYNAME");
                list->AddUser(name, static_cast<uint32_t>(GetFieldLong("UserId")));
            }
            Close();
        } else {
            CXLOG_REPORT(CXLOG_ERROR, error.str());
        }
    } catch (const CCXException& e) {
        ReportCXException(e);
    } catch (const std::exception& e) {
        ReportMFCException(e);
    } catch (...) {
        ReportUnknownException();
    }
    return list->GetCount();
}

// An oldUserId of -1 means every owner: the updates then run without a WHERE clause and hand all
// content of the chosen kinds to the new user.
bool CUserByObjectAssociationQuerySet::ChangeAssociatedUser(int oldUserId, int newUserId, int kinds)
{
    if ((kinds & 127) == 0 || !m_pKestrinDB)
        return false;
    IKestrinDB& db = *m_pKestrinDB;
    const bool one = oldUserId != -1;
    // Turns a failed statement into an exception, so the remaining kinds are not attempted and
    // Commit is not reached.
    auto run = [&](const std::string& sql, const std::vector<_variant_t>& params) {
        std::string error;
        if (!db.ExecuteNoRecords(sql, params, &error))
            Fail("ChangeAssociatedUser failed: ", error, __LINE__);
    };
    const _variant_t oldId(static_cast<int32_t>(oldUserId)), newId(static_cast<int32_t>(newUserId));
    try {
        CTransaction transaction(&db);
        for (const SOwnedKind& k : kKinds) {
            if (!(kinds & k.bit))
                continue;
            // Notes carry the author's name as text besides the owner's id. The name has to be
            // changed first, because its UPDATE finds the notes by the old UserId, which the
            // ownership update below replaces.
            if (k.bit == eDocLevelNotes) {
                ado::ResultSet rows;
                std::string error;
                if (!db.QueryRows(
                        FormatString("SELECT QvUser.UserId, %s AS DISPLAYNAME FROM QvUser WHERE QvUser.UserId = ?",
                                     kDisplayName),
                        {newId}, rows, &error))
                    Fail("Determining New Author failed: ", error, __LINE__);
                // An unknown new user ends the whole change, for the other kinds as well. This
                // lookup is made only when notes are among the kinds.
                if (rows.rows.empty())
                    Fail("Determining New Author failed: ", "no user has the id " + std::to_string(newUserId),
                         __LINE__);
                const std::string author = rows.rows[0][1].IsNullOrEmpty() ? "" : rows.rows[0][1].ToString();
                if (one) {
                    CXLogPPInfoF("Attempting to change author for doc level notes where the author name equals the "
                                 "old user owned by user with id %d to user with id %d.",
                                 oldUserId, newUserId);
                    // Limited to notes whose Author equals a user's first and last name; any other
                    // text in Author is kept.
                    run("UPDATE TVRItemNote SET Author = ? WHERE NoteItemId IN (SELECT NoteItemId FROM TVRItemNote "
                        "INNER JOIN QvUser ON TVRItemNote.Author = (COALESCE(QvUser.UserFirstName, '') || ' ' || "
                        "COALESCE(QvUser.UserLastName, '')) WHERE TVRItemNote.UserId = ?)",
                        {_variant_t(author), oldId});
                } else {
                    CXLogPPInfoF("Attempting to change author for all doc level notes: %s", author.c_str());
                    run("UPDATE TVRItemNote SET Author = ?", {_variant_t(author)});
                }
            }
            if (one)
                CXLogPPInfoF("Attempting to change ownership for %s owned by user with id %d to user with id %d.",
                             k.one, oldUserId, newUserId);
            else
                CXLogPPInfoF("Attempting to change ownership for all %s to user with id %d.", k.all, newUserId);
            // For outlines this gives "UPDATE Outline SET Author = ? WHERE (Author = ?)" with the
            // new id before the old one. Identifiers cannot be bound as parameters, so they come
            // from kKinds, while the ids are bound.
            const std::string update = FormatString("UPDATE %s SET %s = ?", k.table, k.owner);
            if (one)
                run(update + FormatString(" WHERE (%s = ?)", k.owner), {newId, oldId});
            else
                run(update, {newId});
        }
        return transaction.Commit();
    } catch (const CCXException& e) {
        ReportCXException(e);
    } catch (const ado::ComError& e) {
        // Wrapped so that a database error is reported in the same form as the failures raised
        // above.
        ReportCXException(CCXException(3, "ChangeAssociatedUser failed: " + e.Description(), "", "UserTblQuerySets",
                                       __LINE__));
    } catch (const std::exception& e) {
        ReportMFCException(e);
    }
    return false;
}
