/*
 * Counts, finds, lists and adds the cases kept in QVCase. The counting methods share CountRows and
 * the searches by name, client reference and number share FindByPrefix, each supplying its own SQL
 * or column. Listings produce light entries through ReadCaseEntry, while FindByUID fills a whole
 * LCaseImpl bound to the same database handle. Add uses FindByUID to leave existing cases alone.
 */
#include "legacyimport/firebird/LCaseFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LCaseImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

#include <cctype>
#include <string>

namespace FBDB {

namespace {
// The trailing blank matters: the callers append their FROM clause directly. These columns serve
// ReadCaseEntry, and GetCases spells the same list out in its own statement, so a change here has
// to be made there as well.
constexpr const char* kEntryColumns = "SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state ";

ibpp::Timestamp Stamp(const QVFC::LDate& date)
{
    return db_date2timestamp(date);
}

} // namespace

QVFC::TPtr<QVDB::IEntity> LCaseFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LCaseImpl(m_database));
}

// Runs a query that yields one number in its first column. The SQL must hold exactly one parameter
// when a mask is passed and none when it is null, since the mask is the sole value bound.
int LCaseFactoryImpl::CountRows(const char* origin, const char* sql, const int32_t* mask)
{
    return RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(sql);
        if (mask)
            st->Set(1, *mask);
        st->Execute();
        // Survives only if no row is fetched; a count of nothing is a row holding 0.
        int32_t count = -1;
        if (st->Fetch())
            st->Get(1, count);
        st->Close();
        return static_cast<int>(count);
    });
}

int LCaseFactoryImpl::Count()
{
    return CountRows("ICaseFactory::Count", "SELECT COUNT(*) FROM QVCase;", nullptr);
}

int LCaseFactoryImpl::CountAssociated()
{
    // DISTINCT is what makes this a count of people: a user in two groups that each hold two cases
    // gives four joined rows but counts once. The join to QVUser drops group members that have no
    // user row.
    return CountRows("ICaseFactory::CountAssociated",
                     "SELECT COUNT( DISTINCT u_uid ) FROM QVQuarrelCase qc JOIN QVQuarrelUser qu ON qc.qc_quid = "
                     "qu.qu_quid JOIN QVUser         u ON u.u_uid    = qu.qu_uuid;",
                     nullptr);
}

int LCaseFactoryImpl::CountWithState(int32_t mask)
{
    // Zero needs a statement of its own, because BIN_AND with 0 is 0 for every state and the
    // filtered query would count nothing. With mask 6, states 2, 4 and 7 are counted and state 1
    // is not.
    if (mask == 0)
        return CountRows("ICaseFactory::CountAssociated", "SELECT COUNT(C_UID) AS THECOUNT FROM QVCASE", nullptr);
    return CountRows("ICaseFactory::CountAssociated",
                     "SELECT COUNT(C_UID) AS THECOUNT FROM QVCASE WHERE BIN_AND(C_STATE, ?) <> 0", &mask);
}

QVFC::TPtr<QVDB::ICase> LCaseFactoryImpl::FindByUID(const QVFC::LIdent& caseIdent)
{
    return RunStatements(
        Handle("ICaseFactory::FindByUID"), "ICaseFactory::FindByUID", EAccess::eRead,
        [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::ICase> {
            // The blob is made on the same database and transaction as the statement, since it
            // later reads the comment of the row fetched by that statement.
            auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
            auto st = db_statement(m_database->GetDatabase(), tr);
            st->Prepare("SELECT c_uid, c_beuid, c_number, c_name, c_eststart, c_estend, c_actstart, c_actend, "
                        "c_country, c_city, c_courttype, c_courtname, c_location, c_clientref, c_comment, c_state, "
                        "c_ruid FROM QVCase WHERE c_uid = ?");
            st->Set(1, db_ident2hex(caseIdent));
            st->Execute();
            if (!st->Fetch())
                return {};
            QVFC::TPtr<LCaseImpl> found(new LCaseImpl(m_database));
            found->GetIdent() = ReadHexIdent(*st, "C_UID");
            found->GetBusinessIdent() = ReadHexIdent(*st, "C_BEUID");
            found->GetRepositoryIdent() = ReadHexIdent(*st, "C_RUID");
            found->GetNumber() = ReadText(*st, "C_NUMBER");
            found->GetName() = ReadText(*st, "C_NAME");
            const auto date = [&](const char* column, QVFC::LDate& field) {
                ibpp::Timestamp stamp;
                // Get gives true for NULL, and the field then becomes the date made from 0; the
                // untouched stamp is not converted.
                field = st->Get(column, stamp) ? QVFC::LDate(int64_t {0}) : db_timestamp2date(stamp);
            };
            date("C_ESTSTART", found->GetEstimatedStart());
            date("C_ESTEND", found->GetEstimatedEnd());
            date("C_ACTSTART", found->GetActualStart());
            date("C_ACTEND", found->GetActualEnd());
            found->GetCountry() = ReadText(*st, "C_COUNTRY");
            found->GetCity() = ReadText(*st, "C_CITY");
            found->GetCourtType() = ReadText(*st, "C_COURTTYPE");
            found->GetCourtName() = ReadText(*st, "C_COURTNAME");
            found->GetLocation() = ReadText(*st, "C_LOCATION");
            found->GetClientRef() = ReadText(*st, "C_CLIENTREF");
            // The blob column yields a handle first and its text in a second step, which has to
            // happen here while the transaction is still at hand. A NULL comment leaves the field
            // as the new case has it.
            if (!st->Get("C_COMMENT", blob))
                db_blob2string(blob, found->GetComment());
            found->GetState() = ReadInt(*st, "C_STATE");
            st->Close();
            return found;
        });
}

// The column name is joined into the SQL text, so it must be a fixed name from the code, as the
// three callers pass it. The pattern comes from outside and is bound as a parameter instead.
void LCaseFactoryImpl::FindByPrefix(const char* origin, const char* column, const QVFC::LString& pattern,
                                    std::vector<QVDB::SCaseEntry>& list)
{
    // Folded as the server's UPPER folds a column without a character set: a to z only.
    std::string like = pattern;
    // The cast to unsigned char is required: where char is signed, bytes above 127 are negative,
    // and toupper is undefined for those.
    for (char& c : like)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Makes the search a prefix match: "har" becomes "HAR%" and finds "Harbour dispute" but not
    // "Old harbour". An empty pattern becomes "%" and matches every case whose column is not NULL.
    like += '%';
    RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(std::string(kEntryColumns) + "FROM QVCase WHERE UPPER(" + column + ") LIKE ?");
        st->Set(1, like);
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadCaseEntry(*st, blob));
    });
}

void LCaseFactoryImpl::FindByName(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list)
{
    FindByPrefix("ICaseFactory::FindByName", "c_name", pattern, list);
}

// The matter of a case is its client reference, held in c_clientref.
void LCaseFactoryImpl::FindByMatter(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list)
{
    FindByPrefix("ICaseFactory::FindByName", "c_clientref", pattern, list);
}

void LCaseFactoryImpl::FindByNumber(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list)
{
    FindByPrefix("ICaseFactory::FindByNumber", "c_number", pattern, list);
}

void LCaseFactoryImpl::FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SCaseEntry>& list)
{
    RunStatements(Handle("ICaseFactory::FindByUser"), "ICaseFactory::FindByUser", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Goes from the user to the groups, and from the groups to their cases. A case that none
        // of the user's groups holds is not listed, whatever its state bits say.
        st->Prepare(std::string(kEntryColumns) +
                    "FROM QVCase, QVQuarrelUser, QVQuarrelCase WHERE c_uid = qc_cuid AND qu_quid = qc_quid AND qu_uuid = ?");
        st->Set(1, db_ident2hex(user));
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadCaseEntry(*st, blob));
    });
}

void LCaseFactoryImpl::FindByLocation(QVFC::LString&, std::vector<QVDB::SCaseEntry>&)
{
    QVDB::ThrowNotImplEx("ICaseFactory::FindByLocation");
}

void LCaseFactoryImpl::GetCases(std::vector<QVDB::SCaseEntry>& list)
{
    RunStatements(Handle("ICaseFactory::GetCases"), "ICaseFactory::GetCases", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Execute("SELECT c_uid, c_number, c_name, c_location, c_comment,        c_clientref, c_state   FROM QVCase;");
        while (st->Fetch())
            list.push_back(ReadCaseEntry(*st, blob));
    });
}

QVFC::LIdent LCaseFactoryImpl::Add(const QVFC::TPtr<QVDB::ICase>& theCase, const QVFC::LIdent* wanted)
{
    // Unlike the business factory, this one does not fall back on the object's own identifier:
    // without a wanted one nothing is written.
    if (!wanted || !theCase)
        return {};
    // An existing case is not updated, even where its fields differ from the given ones.
    if (FindByUID(*wanted))
        return *wanted;
    QVDB::ICase& c = *theCase;
    RunStatements(Handle("ICaseFactory::Add"), "ICaseFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVCase ( c_uid, c_beuid, c_number, c_name, c_eststart,  c_estend, c_actstart, "
                    "c_actend,  c_country, c_city, c_courttype,  c_courtname, c_location,  c_clientref, c_comment, "
                    "c_state, c_ruid )      VALUES        ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? );");
        // The seventeen values are bound in the order of the column list. The key is the wanted
        // identifier, which may differ from the one in the case object.
        st->Set(1, db_ident2hex(*wanted));
        st->Set(2, db_ident2hex(c.GetBusinessIdent()));
        st->Set(3, c.GetNumber());
        st->Set(4, c.GetName());
        st->Set(5, Stamp(c.GetEstimatedStart()));
        st->Set(6, Stamp(c.GetEstimatedEnd()));
        st->Set(7, Stamp(c.GetActualStart()));
        st->Set(8, Stamp(c.GetActualEnd()));
        st->Set(9, c.GetCountry());
        st->Set(10, c.GetCity());
        st->Set(11, c.GetCourtType());
        st->Set(12, c.GetCourtName());
        st->Set(13, c.GetLocation());
        st->Set(14, c.GetClientRef());
        // The comment is a text blob, so it goes through the helper, which takes the transaction
        // as well as position 15.
        db_settextblob(*st, 15, c.GetComment(), tr);
        // The state is stored with its bits as they are in the object; nothing is masked out.
        st->Set(16, c.GetState());
        st->Set(17, db_ident2hex(c.GetRepositoryIdent()));
        st->Execute();
    });
    return *wanted;
}

} // namespace FBDB
