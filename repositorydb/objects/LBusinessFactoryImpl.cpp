/*
 * Maps businesses between rows of QVBusinessEntity and entities, in both directions. The factory
 * is itself the query set it reads with: a read passes a callback that takes the columns from the
 * factory's current row, so those getters mean something only inside the callback. Writes go
 * through separate schema query sets, which SetRow fills and which run under the connection's
 * lock. FindByUID and SetRow are each other's counterpart, so a column added to one normally needs
 * the other too.
 */
#include "repositorydb/objects/LBusinessFactoryImpl.h"

#include "repositorydb/objects/LBusinessImpl.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/schema/RepBusinessEntityQuerySets.h"
#include "repositorydb/objects/RepEntityRows.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

LBusinessFactoryImpl::LBusinessFactoryImpl(const TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

TPtr<QVDB::IEntity> LBusinessFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LBusinessImpl(m_pDatabase));
}

int LBusinessFactoryImpl::Count()
{
    // The -1 stays when no row arrives, which keeps a failed count apart from the 0 of an empty
    // table. It also marks that the first row has not been taken yet.
    int count = -1;
    ReadRows(*this, "LBusinessFactoryImpl::Count", "SELECT COUNT(*) AS THECOUNT FROM QVBusinessEntity;", [&] {
        if (count < 0)
            count = static_cast<int>(GetFieldLong("THECOUNT"));
    });
    return count;
}

TPtr<QVDB::IBusiness> LBusinessFactoryImpl::FindByUID(const LIdent& business)
{
    TPtr<QVDB::IBusiness> found;
    ReadRows(*this, "LBusinessFactoryImpl::DoFind",
             "SELECT be_uid, be_name, be_address1, be_address2,     be_suburb, be_city, be_postcode, be_country,     "
             "be_phone, be_fax, be_displayname, be_type,     be_billable, be_qvc_beuid FROM   QVBusinessEntity WHERE  "
             "be_uid = ?;",
             {_variant_t(RowNumber(business))}, [&] {
                 // The first row wins; a later one would otherwise replace the entity already
                 // built.
                 if (found)
                     return;
                 TPtr<LBusinessImpl> entity(new LBusinessImpl(m_pDatabase));
                 entity->GetIdent() = LIdent(static_cast<int>(GetFieldLong("BE_UID")));
                 GetFieldLString("BE_NAME", entity->GetName());
                 GetFieldLString("BE_ADDRESS1", entity->GetAddress1());
                 GetFieldLString("BE_ADDRESS2", entity->GetAddress2());
                 GetFieldLString("BE_SUBURB", entity->GetSuburb());
                 GetFieldLString("BE_CITY", entity->GetCity());
                 GetFieldLString("BE_POSTCODE", entity->GetPostcode());
                 GetFieldLString("BE_COUNTRY", entity->GetCountry());
                 GetFieldLString("BE_PHONE", entity->GetPhone());
                 GetFieldLString("BE_FAX", entity->GetFax());
                 GetFieldLString("BE_DISPLAYNAME", entity->GetDisplayName());
                 LString legacy;
                 GetFieldLString("BE_QVC_BEUID", legacy);
                 // Cleared first so that an empty column gives an empty identifier, and cleared
                 // again below when the text is not valid hex, so nothing half-parsed stays
                 // behind.
                 entity->GetLegacyIdent().Clear();
                 if (!legacy.empty() && !entity->GetLegacyIdent().SetFromHex(legacy.c_str()))
                     entity->GetLegacyIdent().Clear();
                 LString type;
                 GetFieldLString("BE_TYPE", type);
                 // The type is one character, the first of the text. An empty column becomes the
                 // character 0, which SetRow turns back into empty text.
                 entity->GetType() = type.empty() ? '\0' : type[0];
                 // Starts as false, so the business is 'Y' only when the column was read as true.
                 bool billable = false;
                 GetFieldBool(billable, "BE_BILLABLE");
                 entity->GetBillable() = billable ? 'Y' : 'N';
                 // The mirror of the fallback in SetRow: a row with no name but the display name
                 // "Head Office" is read with "Head Office" as both, and a later update stores
                 // both.
                 if (entity->GetName().empty())
                     entity->GetName() = entity->GetDisplayName();
                 found = entity.Get();
             });
    return found;
}

void LBusinessFactoryImpl::SetRow(CBusinessEntityQuerySet& set, QVDB::IBusiness& business)
{
    set.m_strName = business.GetName();
    set.m_strAddress1 = business.GetAddress1();
    set.m_strAddress2 = business.GetAddress2();
    set.m_strSuburb = business.GetSuburb();
    set.m_strCity = business.GetCity();
    set.m_strPostcode = business.GetPostcode();
    set.m_strCountry = business.GetCountry();
    set.m_strPhone = business.GetPhone();
    set.m_strFax = business.GetFax();
    set.m_strDisplayName = business.GetDisplayName().empty() ? business.GetName() : business.GetDisplayName();
    // No type is no text (the character 0 would be a text holding a NUL).
    set.m_strType = business.GetType() ? std::string(1, business.GetType()) : std::string();
    // A flag still at the character 0 is stored as billable and is read back as 'Y'.
    set.m_bBillable = business.GetBillable() != 'N';
    LString legacy = business.GetLegacyIdent().ToHexString();
    legacy.MakeUpper();
    set.m_strQvcId = legacy;
}

LIdent LBusinessFactoryImpl::Add(const TPtr<QVDB::IBusiness>& business, const LIdent* wanted)
{
    if (!business)
        return {};
    // With a wanted identifier nothing is inserted: the answer is that identifier if its row
    // exists and an empty one if not.
    if (wanted)
        return FindByUID(*wanted) ? *wanted : LIdent();
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return {};
    // The connection serves one thread at a time: the insert runs under its lock too.
    QVFC::LScopedLock lock(GetDatabaseLock());
    CBusinessEntityQuerySet set(db);
    if (!set.OpenForInsert())
        return {};
    SetRow(set, *business);
    if (!set.AddNew())
        return {};
    // The new number goes to the caller only; the business passed in keeps its old identifier.
    // UpdateBusiness finds the row by that identifier, so it has to be set before an update.
    return LIdent(static_cast<int>(set.m_nId));
}

void LBusinessFactoryImpl::GetBusinesses(std::vector<QVDB::SBusinessEntry>& list)
{
    ReadList(*this, "LBusinessFactoryImpl::GetBusinesses", "SELECT be_uid, be_displayname FROM   QVBusinessEntity;",
             [&] {
                 QVDB::SBusinessEntry entry;
                 entry.m_ident = LIdent(static_cast<int>(GetFieldLong("BE_UID")));
                 GetFieldLString("BE_DISPLAYNAME", entry.m_strDisplayName);
                 list.push_back(entry);
             });
}

// The row is chosen by the business's own identifier; the two identifiers passed in play no part.
// Without a business, a connection or a matching row nothing is written.
void LBusinessFactoryImpl::UpdateBusiness(const LIdent&, const LIdent&, const TPtr<QVDB::IBusiness>& business)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!business || !db)
        return;
    QVFC::LScopedLock lock(GetDatabaseLock());
    CBusinessEntityQuerySetById set(db, RowNumber(business->GetIdent()));
    // The existing row is loaded first, so Update rewrites that row.
    if (!set.Open(false) || !set.MoveFirst())
        return;
    SetRow(set, *business);
    set.Update();
}

} // namespace NGDB
