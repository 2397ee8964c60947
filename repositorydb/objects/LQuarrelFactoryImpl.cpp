#include "repositorydb/objects/LQuarrelFactoryImpl.h"

#include "repositorydb/objects/LQuarrelImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepQuarrelQuerySets.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

namespace {
constexpr int kImplicitGroup = 1;
constexpr int kNamedGroup = 0;
} // namespace

LQuarrelFactoryImpl::LQuarrelFactoryImpl(const TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

TPtr<QVDB::IEntity> LQuarrelFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LQuarrelImpl(m_pDatabase));
}

int LQuarrelFactoryImpl::Count()
{
    int count = -1;
    ReadRows(*this, "LQuarrelFactoryImpl::Count",
             CString("SELECT COUNT(*) AS THECOUNT FROM QVQuarrel WHERE q_type = ") + SqlText(kNamedGroup) + ";",
             [&] {
                 if (count < 0)
                     count = static_cast<int>(GetFieldLong("THECOUNT"));
             });
    return count;
}

TPtr<QVDB::IQuarrel> LQuarrelFactoryImpl::FindByUID(const LIdent& group)
{
    TPtr<QVDB::IQuarrel> found;
    // Bound, so that the statement stays prepared from one group to the next.
    const int32_t number = static_cast<int32_t>(group.GetLength() >= 4 ? group.ToULong() : 0);
    ReadRows(*this, "LQuarrelFactoryImpl::FindByUID", "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_uid = ?;",
             {number}, [&] {
                 if (found)
                     return;
                 TPtr<LQuarrelImpl> entity(new LQuarrelImpl(m_pDatabase));
                 entity->GetIdent() = LIdent(static_cast<int>(GetFieldLong("Q_UID")));
                 GetFieldLString("Q_NAME", entity->GetName());
                 entity->GetType() = static_cast<int32_t>(GetFieldLong("Q_TYPE"));
                 found = entity.Get();
             });
    return found;
}

void LQuarrelFactoryImpl::ReadEntries(const char* origin, const CString& sql, std::vector<QVDB::SQuarrelEntry>& groups,
                                      const std::vector<_variant_t>& params)
{
    auto read = [&] {
        QVDB::SQuarrelEntry entry;
        entry.m_ident = LIdent(static_cast<int>(GetFieldLong("Q_UID")));
        GetFieldLString("Q_NAME", entry.m_strName);
        entry.m_nType = static_cast<int32_t>(GetFieldLong("Q_TYPE"));
        groups.push_back(entry);
    };
    if (params.empty())
        ReadList(*this, origin, sql, read);
    else
        ReadList(*this, origin, sql, params, read);
}

void LQuarrelFactoryImpl::FindByName(const LString& name, std::vector<QVDB::SQuarrelEntry>& groups)
{
    // Refused rather than answered "none": a caller that numbers names until one is free would
    // otherwise take a name that can never be stored.
    RefuseNulInName("LQuarrelFactoryImpl::FindByName", "group name", name);
    ReadEntries("LQuarrelFactoryImpl::FindByName",
                CString("SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_name = ? AND q_type <> ") +
                    SqlText(kImplicitGroup) + ";",
                groups, {_variant_t(name)});
}

void LQuarrelFactoryImpl::FindByUser(const LIdent& user, std::vector<QVDB::SQuarrelEntry>& groups)
{
    ReadEntries("LQuarrelFactoryImpl::FindByUser",
                CString("SELECT q_uid, q_name, q_type FROM QVQuarrel, QVQuarrelUser WHERE q_uid = qu_quid AND "
                        "qu_uuid = ") +
                    SqlText(user) + " AND q_type <> " + SqlText(kImplicitGroup) + ";",
                groups);
}

void LQuarrelFactoryImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& groups)
{
    ReadEntries("LQuarrelFactoryImpl::GetQuarrels",
                CString("SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_type <> ") + SqlText(kImplicitGroup) + ";",
                groups);
}

LIdent LQuarrelFactoryImpl::Add(const TPtr<QVDB::IQuarrel>& group, const LIdent* existing)
{
    if (existing && FindByUID(*existing))
        return *existing;
    RefuseNulInName("LQuarrelFactoryImpl::Add", "group name", group->GetName());
    // An existing identifier without a row makes a new row as if none had been given.
    std::vector<QVDB::SQuarrelEntry> same;
    FindByName(group->GetName(), same);
    if (!same.empty())
        QVDB::ThrowQVDBExistsEx("LQuarrelFactoryImpl::Add", "A group with the name '%s' already exists.",
                                group->GetName().c_str());
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return LIdent();
    QVFC::LScopedLock lock(GetDatabaseLock());
    CRepQuarrelQuerySetById row(db, 0); // opens no existing row: only the new one is wanted
    if (!row.Open(false))
        return LIdent();
    row.m_strName = group->GetName();
    row.m_nType = group->GetType();
    if (!row.AddNew())
        return LIdent();
    group->GetIdent() = LIdent(static_cast<int>(row.m_nId));
    return group->GetIdent();
}

} // namespace NGDB
