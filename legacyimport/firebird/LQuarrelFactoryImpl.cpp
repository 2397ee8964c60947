/*
 * Finds, lists and inserts rows of QVQuarrel. Groups are keyed by an integer in the table but by
 * an LIdent in the interface; GroupNumber and GroupIdent convert between the two. The three list
 * methods pass their SELECT to List, which appends entries, while FindByUID builds a whole
 * LQuarrelImpl. Add relies on FindByUID to see whether a wanted number is taken.
 */
#include "legacyimport/firebird/LQuarrelFactoryImpl.h"

#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/DbIdentity.h"
#include "legacyimport/firebird/LQuarrelImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

QVFC::TPtr<QVDB::IEntity> LQuarrelFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LQuarrelImpl(m_database));
}

// Counts by a narrower rule than the lists use: for groups of types 0, 0, 1 and 2 the result is 2,
// while GetQuarrels gives three entries.
int LQuarrelFactoryImpl::Count()
{
    return RunStatements(Handle("IQuarrelFactory::Count"), "IQuarrelFactory::Count", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Execute("SELECT COUNT(*) FROM QVQuarrel WHERE q_type = " + std::string(db_int2text(0)) + ";");
        int32_t count = -1;
        if (st->Fetch())
            st->Get(1, count);
        st->Close();
        return static_cast<int>(count);
    });
}

// Has no filter on the type, so groups of type 1 are found here too; Add needs that, as they
// occupy numbers in the same table. The result is null when no row has the number.
QVFC::TPtr<QVDB::IQuarrel> LQuarrelFactoryImpl::FindByUID(const QVFC::LIdent& group)
{
    return RunStatements(Handle("IQuarrelFactory::FindByUID"), "IQuarrelFactory::FindByUID", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::IQuarrel> {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_uid = ?");
                             st->Set(1, GroupNumber(group));
                             st->Execute();
                             if (!st->Fetch())
                                 return {};
                             const QVDB::SQuarrelEntry entry = ReadQuarrelEntry(*st);
                             st->Close();
                             QVFC::TPtr<LQuarrelImpl> found(new LQuarrelImpl(m_database));
                             // The accessors give references to the object's own fields, so these
                             // assignments fill it.
                             found->GetIdent() = entry.m_ident;
                             found->GetName() = entry.m_strName;
                             found->GetType() = entry.m_nType;
                             return found;
                         });
}

// The SELECT must deliver q_uid, q_name and q_type for ReadQuarrelEntry, and hold one placeholder
// exactly when text is given. The vector is not cleared first.
void LQuarrelFactoryImpl::List(const char* origin, const char* sql, const QVFC::LString* text,
                               std::vector<QVDB::SQuarrelEntry>& groups)
{
    RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(sql);
        if (text)
            st->Set(1, *text);
        st->Execute();
        while (st->Fetch())
            groups.push_back(ReadQuarrelEntry(*st));
    });
}

void LQuarrelFactoryImpl::FindByName(const QVFC::LString& name, std::vector<QVDB::SQuarrelEntry>& groups)
{
    List("IQuarrelFactory::FindByName", "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_name = ? AND q_type <> 1",
         &name, groups);
}

void LQuarrelFactoryImpl::FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SQuarrelEntry>& groups)
{
    // The member column is compared with the hex text of the identifier. The local string must
    // live until List returns, since only its address is passed.
    const QVFC::LString hex = db_ident2hex(user);
    List("IQuarrelFactory::FindByUser",
         "SELECT q_uid, q_name, q_type FROM QVQuarrel JOIN QVQuarrelUser ON q_uid = qu_quid WHERE qu_uuid = ? "
         "AND q_type <> 1",
         &hex, groups);
}

void LQuarrelFactoryImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& groups)
{
    List("IQuarrelFactory::GetQuarrels", "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_type <> 1;", nullptr, groups);
}

QVFC::LIdent LQuarrelFactoryImpl::Add(const QVFC::TPtr<QVDB::IQuarrel>& group, const QVFC::LIdent* wanted)
{
    if (!group)
        return {};
    IDatabase& handle = Handle("IQuarrelFactory::Add");
    int32_t number = -1;
    if (wanted) {
        // The existing row keeps its name and type; those of the passed group are ignored.
        if (FindByUID(*wanted))
            return *wanted;
        number = GroupNumber(*wanted);
    } else {
        // The lock covers just the drawing of the number and is released before the insert.
        // Firebird generators work outside transactions, so a number drawn for an insert that then
        // fails is not given out again.
        QVFC::LScopedLock lock(handle.GetLock());
        number = db_identity(handle, eQuarrelIdentity);
    }
    // Covers both branches: a negative number, drawn or converted, ends the call before anything
    // is written.
    if (number < 0)
        return {};
    QVDB::IQuarrel& g = *group;
    RunStatements(handle, "IQuarrelFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(handle.GetDatabase(), tr);
        st->Prepare("INSERT INTO QVQuarrel (q_uid, q_name, q_type) VALUES (?, ?, ?)");
        st->Set(1, number);
        st->Set(2, g.GetName());
        st->Set(3, g.GetType());
        st->Execute();
    });
    return GroupIdent(number);
}

} // namespace FBDB
