/*
 * Turns rows of QVCase into list entries or full case entities, and inserts new cases. The list
 * calls build a statement from kListColumns and end in ReadEach, which opens it, walks the rows
 * under the connection's lock and hands each one to a callback; the counts share ReadCount in the
 * same way. The factory is its own query set and holds one result at a time, so one read must be
 * finished before the next begins. Values that come from a user's text are bound as parameters,
 * while identifiers and masks are written into the statement as numbers. A list whose statement
 * cannot be opened throws, so an empty list means that no case matched.
 */
#include "repositorydb/objects/LCaseFactoryImpl.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "foundation/threads/LScopedLock.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepCaseQuerySets.h"

#include <utility>

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;
using QVDB::SCaseEntry;

namespace NGDB {

namespace {
// Ends right after the table name so that callers can append further tables or a WHERE clause.
// ReadEach looks up these eight columns by name, so the two must change together.
const char kListColumns[] = "SELECT c_uid, c_number, c_name, c_location, c_comment,        c_clientref, c_state, "
                            "c_catalog   FROM QVCase";

LIdent IdentOf(unsigned long number)
{
    return LIdent(static_cast<uint32_t>(number));
}
} // namespace

// A static cursor knows its number of rows, which ReadEach passes on as the size of the list; a
// forward-only cursor would report -1.
LCaseFactoryImpl::LCaseFactoryImpl(const TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

TPtr<QVDB::IEntity> LCaseFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LCaseImpl(m_pDatabase));
}

// The opening depends on the arguments: bound values need the parameter form, a wanted row count
// needs the static cursor, and otherwise one forward pass is enough. The callbacks run with the
// lock held and the result open, so they must not start another query on this factory: it would
// replace the rows being walked.
size_t LCaseFactoryImpl::ReadEach(const CString& sql, const char* origin, const std::vector<_variant_t>& params,
                                  const std::function<void(size_t)>& opened,
                                  const std::function<void(SCaseEntry&)>& take)
{
    bool read = false;
    size_t rows = 0;
    try {
        {
            LScopedLock lock(GetDatabaseLock());
            // A list that is not counted first is read once, forward: the set keeps no row behind.
            read = !params.empty() ? DoOpen(sql, params) : opened ? DoOpen(sql) : DoOpenForwardOnly(sql);
            // An opened but empty result skips the block with `read` still true: `opened` is not
            // called and the answer is 0, without an exception.
            if (read && MoveFirst()) {
                if (opened)
                    opened(static_cast<size_t>(GetRecordCount()));
                // The columns are found once; each row is read by position.
                const long uid = ColumnIndex("C_UID"), number = ColumnIndex("C_NUMBER"), name = ColumnIndex("C_NAME"),
                           location = ColumnIndex("C_LOCATION"), comment = ColumnIndex("C_COMMENT"),
                           clientRef = ColumnIndex("C_CLIENTREF"), state = ColumnIndex("C_STATE"),
                           catalog = ColumnIndex("C_CATALOG");
                while (!IsEOF()) {
                    SCaseEntry entry;
                    entry.m_ident = IdentOf(static_cast<uint32_t>(GetLongAt(uid)));
                    GetLStringAt(number, entry.m_strNumber);
                    GetLStringAt(name, entry.m_strName);
                    GetLStringAt(location, entry.m_strLocation);
                    GetLStringAt(comment, entry.m_strComment);
                    GetLStringAt(clientRef, entry.m_strClientRef);
                    entry.m_nState = static_cast<int32_t>(GetLongAt(state));
                    GetLStringAt(catalog, entry.m_strCatalog);
                    // The entry is new for each row and passed as a changeable reference, so the
                    // callback may move its strings away, as ReadList does.
                    take(entry);
                    ++rows;
                    MoveNext();
                }
            }
        }
        Close();
    } catch (...) {
        ConvertCurrentException(origin);
    }
    // Without this a statement that failed to open would look to the caller like a list without
    // cases.
    if (!read)
        ThrowUnreadList(origin);
    return rows;
}

void LCaseFactoryImpl::ReadList(const CString& sql, std::vector<SCaseEntry>& list, const char* origin,
                                const std::vector<_variant_t>& params)
{
    // The row count reserves the room in one step. Entries are appended, so what the caller
    // already had in the list stays in front.
    ReadEach(
        sql, origin, params, [&](size_t rows) { list.reserve(list.size() + rows); },
        [&](SCaseEntry& entry) { list.push_back(std::move(entry)); });
}

// The column name is pasted into the statement and must be a constant of this code; only the
// pattern is bound.
void LCaseFactoryImpl::FindByPattern(const char* column, LString& pattern, std::vector<SCaseEntry>& list,
                                     const char* origin)
{
    // The caller's "%" and "_" are wildcards as on SQL Server; a backslash is itself.
    RefuseNulInName(origin, "case search pattern", pattern);
    // Changes the caller's own string, which comes back in upper case.
    pattern.MakeUpper();
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    // Both sides are in upper case and the added "%" makes it a search by beginning: "har" becomes
    // "HAR%" and finds "Harbour" but not "New Harbour". A caller who wants a match in the middle
    // starts the pattern with "%".
    ReadList(CString(kListColumns) + "  WHERE " +
                 db->GetDialect().CaseBlindLike(std::string("UPPER( ") + column + " )", "?").c_str() + ";",
             list, origin, {_variant_t(CDbDialect::LikePattern(pattern) + "%")});
}

// The column is the alias used in the statement. The answer is -1 when the statement does not open
// or gives no row, so callers must not take the result for a plain number of cases.
int LCaseFactoryImpl::ReadCount(const CString& sql, const char* column, const char* origin)
{
    try {
        int count = -1;
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen(sql) && MoveFirst())
                count = static_cast<int>(GetFieldLong(column));
        }
        Close();
        return count;
    } catch (...) {
        // Has to leave by throwing: no value is returned after it. FindByUID relies on the same.
        ConvertCurrentException(origin);
    }
}

int LCaseFactoryImpl::Count()
{
    return ReadCount("SELECT COUNT(*) AS CASECOUNT FROM QVCase;", "CASECOUNT", "LCaseFactoryImpl::Count");
}

// Gives null when no row has this number; a row that is there but whose own number cannot be read
// is an exception instead.
TPtr<QVDB::ICase> LCaseFactoryImpl::FindByUID(const LIdent& caseIdent)
{
    const CString sql = CString("SELECT c_uid, c_beuid, c_number, c_name, c_eststart, c_estend,        c_actstart, "
                                "c_actend, c_country, c_city, c_courttype,        c_courtname, c_location, "
                                "c_clientref,        c_comment, c_state, c_ruid, c_catalog FROM   QVCase WHERE  "
                                "c_uid = ") +
                        SqlText(caseIdent) + ";";
    try {
        TPtr<QVDB::ICase> found;
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen(sql) && MoveFirst()) {
                TPtr<LCaseImpl> c(new LCaseImpl(m_pDatabase));
                unsigned long number = 0;
                // A row that cannot be read is no case: a case of id 0 would take the links
                // meant for this one.
                if (!GetFieldValue(number, "C_UID") || number == 0)
                    QVDB::ThrowMiscEx("LCaseFactoryImpl::FindByUID", 19, "The case's row could not be read.");
                c->GetIdent() = IdentOf(number);
                // Set back to 0 before each optional number, because a column that gives no value
                // may leave the variable as it was. Without it, case 42 with no business would be
                // given business 42.
                number = 0;
                GetFieldValue(number, "C_BEUID");
                c->GetBusinessIdent() = IdentOf(number);
                GetFieldLString("C_NUMBER", c->GetNumber());
                GetFieldLString("C_NAME", c->GetName());
                GetFieldLDate("C_ESTSTART", c->GetEstimatedStart());
                GetFieldLDate("C_ESTEND", c->GetEstimatedEnd());
                GetFieldLDate("C_ACTSTART", c->GetActualStart());
                GetFieldLDate("C_ACTEND", c->GetActualEnd());
                GetFieldLString("C_COUNTRY", c->GetCountry());
                GetFieldLString("C_CITY", c->GetCity());
                GetFieldLString("C_COURTTYPE", c->GetCourtType());
                GetFieldLString("C_COURTNAME", c->GetCourtName());
                GetFieldLString("C_LOCATION", c->GetLocation());
                GetFieldLString("C_CLIENTREF", c->GetClientRef());
                GetFieldLString("C_COMMENT", c->GetComment());
                c->GetState() = static_cast<int32_t>(GetFieldLong("C_STATE"));
                number = 0;
                GetFieldValue(number, "C_RUID");
                c->GetRepositoryIdent() = IdentOf(number);
                GetFieldLString("C_CATALOG", c->GetCatalog());
                found = c.Get();
            }
        }
        Close();
        return found;
    } catch (...) {
        ConvertCurrentException("LCaseFactoryImpl::FindByUID");
    }
}

void LCaseFactoryImpl::FindByName(LString& pattern, std::vector<SCaseEntry>& list)
{
    FindByPattern("c_name", pattern, list, "LCaseFactoryImpl::FindByName");
}

void LCaseFactoryImpl::FindByMatter(LString& pattern, std::vector<SCaseEntry>& list)
{
    FindByPattern("c_clientref", pattern, list, "LCaseFactoryImpl::FindByMatter");
}

void LCaseFactoryImpl::FindByNumber(LString& pattern, std::vector<SCaseEntry>& list)
{
    FindByPattern("c_number", pattern, list, "LCaseFactoryImpl::FindByNumber");
}

void LCaseFactoryImpl::FindByUser(const LIdent& user, std::vector<SCaseEntry>& list)
{
    // Goes from the user's group memberships through the groups' case links to the cases, one row
    // for each membership that leads to a case. A case that is open to everyone without such a
    // link is not found here.
    ReadList(CString(kListColumns) + ", QVQuarrelUser, QVQuarrelCase  WHERE c_uid   = qc_cuid    AND qu_quid = "
                                     "qc_quid    AND qu_uuid = " +
                 SqlText(user) + ";",
             list, "LCaseFactoryImpl::FindByUser");
}

void LCaseFactoryImpl::FindByLocation(LString& location, std::vector<SCaseEntry>& list)
{
    RefuseNulInName("LCaseFactoryImpl::FindByLocation", "case location", location);
    // Compared as a whole, not as a pattern: "%" and "_" are ordinary characters here. The
    // caller's string comes back in upper case.
    location.MakeUpper();
    ReadList(CString(kListColumns) + "  WHERE UPPER( c_location ) = ?;", list, "LCaseFactoryImpl::FindByLocation",
             {_variant_t(location)});
}

void LCaseFactoryImpl::GetCases(std::vector<SCaseEntry>& list)
{
    ReadList(CString(kListColumns) + ";", list, "LCaseFactoryImpl::GetCases");
}

size_t LCaseFactoryImpl::ReadCases(const std::function<void(SCaseEntry&)>& take)
{
    // The null `opened` is what selects the forward-only pass, so the cases are handed over one at
    // a time and not gathered in memory first.
    return ReadEach(CString(kListColumns) + ";", "LCaseFactoryImpl::GetCases", {}, nullptr, take);
}

int LCaseFactoryImpl::CountAssociated()
{
    // Counts case-user rows, not cases: a case with three such users adds 3.
    return ReadCount("SELECT COUNT(CU_CUID) AS THECOUNT FROM QVCASEUSER WHERE ((CU_STATE & 4) <> 0);", "THECOUNT",
                     "LCaseFactoryImpl::CountAssociated");
}

int LCaseFactoryImpl::CountWithState(int32_t mask)
{
    CString sql("SELECT COUNT(C_UID) AS THECOUNT FROM QVCASE");
    // A mask of 0 counts every case; put into the condition it would match none. With several bits
    // one is enough: mask 6 counts states 2, 4 and 6, but not 1.
    if (mask != 0)
        sql += CString(" WHERE ((C_STATE & ") + SqlText(static_cast<int>(mask)) + ") <> 0)";
    return ReadCount(sql, "THECOUNT", "LCaseFactoryImpl::CountWithState");
}

LIdent LCaseFactoryImpl::Add(const TPtr<QVDB::ICase>& theCase, const LIdent* existing)
{
    // With an existing identifier nothing is inserted; it is only confirmed that its row is there.
    if (existing)
        return FindByUID(*existing) ? *existing : LIdent();
    CRepositoryDB* db = GetRepositoryDB();
    if (!db || !theCase)
        return {};
    RefuseNulInName("LCaseFactoryImpl::Add", "case name", theCase->GetName());
    QVDB::ICase& c = *theCase;
    CRepCaseQuerySet set(db);
    // The identifier goes through the same decimal text that is used in statements; std::stoi
    // throws if that text is no number or does not fit an int.
    set.m_nBusinessEntityId = std::stoi(SqlText(c.GetBusinessIdent()).str());
    set.m_strNumber = c.GetNumber();
    set.m_strName = c.GetName();
    set.m_estStart = OleDateFromLDate(c.GetEstimatedStart());
    set.m_estEnd = OleDateFromLDate(c.GetEstimatedEnd());
    set.m_actStart = OleDateFromLDate(c.GetActualStart());
    set.m_actEnd = OleDateFromLDate(c.GetActualEnd());
    set.m_strCountry = c.GetCountry();
    set.m_strCity = c.GetCity();
    set.m_strCourtType = c.GetCourtType();
    set.m_strCourtName = c.GetCourtName();
    set.m_strLocation = c.GetLocation();
    set.m_strClientRef = c.GetClientRef();
    set.m_strComment = c.GetComment();
    set.m_nState = c.GetState();
    set.m_nRepositoryUserId = std::stoi(SqlText(c.GetRepositoryIdent()).str());
    set.m_strCatalog = c.GetCatalog();
    // Taken only now: filling the set above works on memory alone, and the connection is needed
    // just for the insert.
    LScopedLock lock(GetDatabaseLock());
    if (!set.AddNew())
        return {};
    // The new number is also written into the caller's entity, so links and updates made through
    // it reach the new row at once.
    c.GetIdent() = IdentOf(static_cast<uint32_t>(set.m_nId));
    return c.GetIdent();
}

} // namespace NGDB
