/*
 * Maps business entities to rows of QVBusinessEntity and back. Each database method hands a lambda
 * to RunStatements with a read or write access mode, and the lambda makes its statement in the
 * transaction it is given. Add first asks FindByUID whether the row exists, and UpdateBusiness
 * builds on Add to make sure of the target before it redirects the rows that name the source.
 * Identifiers pass through db_ident2hex on their way into a statement and AssignHex on their way
 * out.
 */
#include "legacyimport/firebird/LBusinessFactoryImpl.h"

#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LBusinessImpl.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

namespace {
// A zero character means unset and becomes an empty string; without the test it would become a
// string of length one holding a NUL. 'Y' gives "Y".
QVFC::LString OneCharacter(char c)
{
    return c ? QVFC::LString(std::string(1, c)) : QVFC::LString();
}
} // namespace

QVFC::TPtr<QVDB::IEntity> LBusinessFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LBusinessImpl(m_database));
}

int LBusinessFactoryImpl::Count()
{
    return RunStatements(Handle("IBusinessFactory::Count"), "IBusinessFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVBusinessEntity;");
                             // An empty table still yields one row with 0, so -1 is kept for the
                             // case that no row was fetched at all.
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             return static_cast<int>(count);
                         });
}

QVFC::TPtr<QVDB::IBusiness> LBusinessFactoryImpl::FindByUID(const QVFC::LIdent& business)
{
    return RunStatements(
        Handle("IBusinessFactory::FindByUID"), "IBusinessFactory::FindByUID", EAccess::eRead,
        [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::IBusiness> {
            auto st = db_statement(m_database->GetDatabase(), tr);
            st->Prepare("SELECT be_uid, be_name, be_address1, be_address2, be_suburb, be_city, be_postcode, "
                        "be_country, be_phone, be_fax, be_displayname, be_type, be_billable "
                        "FROM QVBusinessEntity WHERE be_uid = ?");
            st->Set(1, db_ident2hex(business));
            st->Execute();
            // An identifier without a row gives an empty pointer, which Add takes as leave to
            // insert.
            if (!st->Fetch())
                return {};
            QVFC::TPtr<LBusinessImpl> found(new LBusinessImpl(m_database));
            std::string uid;
            st->Get("BE_UID", uid);
            found->GetIdent().AssignHex(uid.c_str());
            // Get gives true for a NULL column. The field is then left as the new object has it,
            // and the local value is not copied over it.
            const auto text = [&](const char* column, QVFC::LString& field) {
                std::string value;
                if (!st->Get(column, value))
                    field = value;
            };
            text("BE_NAME", found->GetName());
            text("BE_ADDRESS1", found->GetAddress1());
            text("BE_ADDRESS2", found->GetAddress2());
            text("BE_SUBURB", found->GetSuburb());
            text("BE_CITY", found->GetCity());
            text("BE_POSTCODE", found->GetPostcode());
            text("BE_COUNTRY", found->GetCountry());
            text("BE_PHONE", found->GetPhone());
            text("BE_FAX", found->GetFax());
            text("BE_DISPLAYNAME", found->GetDisplayName());
            st->Get("BE_TYPE", found->GetType());
            st->Get("BE_BILLABLE", found->GetBillable());
            st->Close();
            // Has to come after both names are read. A row with an empty be_name and the display
            // name "North Office" comes back with "North Office" in both fields.
            if (found->GetName().empty())
                found->GetName() = found->GetDisplayName();
            return found;
        });
}

QVFC::LIdent LBusinessFactoryImpl::Add(const QVFC::TPtr<QVDB::IBusiness>& business, const QVFC::LIdent* wanted)
{
    // Must precede the next line, which reads the business's own identifier through the pointer
    // when no other is wanted.
    if (!business)
        return {};
    const QVFC::LIdent ident = wanted ? *wanted : business->GetIdent();
    // A row that exists is left as it is, even where its fields differ from those of the given
    // business; the caller still gets the identifier.
    if (FindByUID(ident))
        return ident;
    QVDB::IBusiness& b = *business;
    RunStatements(Handle("IBusinessFactory::Add"), "IBusinessFactory::Add", EAccess::eWrite,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      // The thirteen question marks follow the column list, and the Set calls
                      // below count from 1 in the same order. A new column needs a change in all
                      // three places, and FindByUID must select it too.
                      st->Prepare("INSERT INTO QVBusinessEntity             ( be_uid, be_name, be_address1, be_address2,"
                                  "               be_suburb, be_city, be_postcode, be_country,               be_phone,"
                                  " be_fax, be_displayname, be_type,               be_billable ) VALUES ( ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ? );");
                      st->Set(1, db_ident2hex(ident));
                      st->Set(2, b.GetName());
                      st->Set(3, b.GetAddress1());
                      st->Set(4, b.GetAddress2());
                      st->Set(5, b.GetSuburb());
                      st->Set(6, b.GetCity());
                      st->Set(7, b.GetPostcode());
                      st->Set(8, b.GetCountry());
                      st->Set(9, b.GetPhone());
                      st->Set(10, b.GetFax());
                      // A display name never set is the name.
                      st->Set(11, b.GetDisplayName().empty() ? b.GetName() : b.GetDisplayName());
                      // Type and billable are single characters in the object, so an unset one is
                      // bound as an empty string.
                      st->Set(12, OneCharacter(b.GetType()));
                      st->Set(13, OneCharacter(b.GetBillable()));
                      st->Execute();
                  });
    return ident;
}

void LBusinessFactoryImpl::GetBusinesses(std::vector<QVDB::SBusinessEntry>& list)
{
    // Entries are appended; what the list held before the call stays in it.
    RunStatements(Handle("IBusinessFactory::GetBusinesses"), "IBusinessFactory::GetBusinesses", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Execute("SELECT be_uid, be_displayname FROM   QVBusinessEntity;");
                      while (st->Fetch()) {
                          // Declared inside the loop so that each row starts with empty strings.
                          // Outside it, a NULL display name would leave the previous row's name in
                          // place.
                          std::string uid, name;
                          st->Get("BE_UID", uid);
                          st->Get("BE_DISPLAYNAME", name);
                          QVDB::SBusinessEntry entry;
                          entry.m_ident.AssignHex(uid.c_str());
                          entry.m_strDisplayName = name;
                          list.push_back(entry);
                      }
                  });
}

void LBusinessFactoryImpl::UpdateBusiness(const QVFC::LIdent& source, const QVFC::LIdent& target,
                                          const QVFC::TPtr<QVDB::IBusiness>& business)
{
    IDatabase& handle = Handle("LBusinessFactoryImpl::Replace");
    // Held from here to the end, over both Add and the merge, so that another thread taking this
    // lock cannot run between the making of the target and the moving of the rows.
    QVFC::LScopedLock lock(handle.GetLock());
    // Add writes the row only when the target is missing, so the fields of an existing target are
    // not updated. With an empty business pointer it writes nothing, and the merge then relies on
    // a target that is already there.
    Add(business, &target);
    RunStatements(handle, "LBusinessFactoryImpl::Replace", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        const QVFC::LString from = db_ident2hex(source);
        const QVFC::LString to = db_ident2hex(target);
        auto st = db_statement(handle.GetDatabase(), tr);
        // Prepares and runs one statement on the shared st. With the target, the new value takes
        // parameter 1 and the source parameter 2; without it, the source is parameter 1. The SQL
        // passed in must have its question marks in that order.
        const auto run = [&](const char* sql, bool withTarget) {
            st->Prepare(sql);
            int n = 1;
            if (withTarget)
                st->Set(n++, to);
            st->Set(n++, from);
            st->Execute();
        };
        // Members of both stay once in the target.
        st->Prepare("INSERT INTO QVBusinessEntityUser SELECT ?, beu_uuid FROM QVBusinessEntityUser s WHERE "
                    "s.beu_beuid = ? AND NOT EXISTS (SELECT 1 FROM QVBusinessEntityUser t WHERE t.beu_beuid = ? "
                    "AND t.beu_uuid = s.beu_uuid);");
        // The target is bound twice, as the business of the new rows and as the one searched for
        // existing members. If the source has users A and B and the target B and C, only A is
        // copied.
        st->Set(1, to);
        st->Set(2, from);
        st->Set(3, to);
        st->Execute();
        run("UPDATE QVBusinessUserRole SET BUR_BEUID = ? WHERE BUR_BEUID = ?;", true);
        // The source's memberships are deleted, not updated like the roles, because the insert
        // above has already copied those the target lacked. Updating them would give the target
        // user B of that example a second time. This has to stay after the insert, which reads
        // these rows.
        run("DELETE FROM QVBusinessEntityUser WHERE beu_beuid = ?;", false);
        run("UPDATE QVCASE SET C_BEUID = ? WHERE C_BEUID = ?;", true);
        run("UPDATE QVSESSION SET SN_BEUID = ? WHERE SN_BEUID = ?;", true);
        run("UPDATE QVTRANSACTIONLOG SET TX_BEUID = ? WHERE TX_BEUID = ?;", true);
        // Last, once nothing names the source any more.
        run("DELETE FROM QVBusinessEntity WHERE be_uid = ?;", false);
    });
}

} // namespace FBDB
