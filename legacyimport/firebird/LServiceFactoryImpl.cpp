/*
 * Counts the rows of QVService and looks up one by its text identifier. The lookup copies the row
 * into a new LServiceImpl on this factory's handle, reducing type and state to one character each.
 * The overload taking an LIdent converts its bytes to text and goes the same way, so both find the
 * same row for the same bytes.
 */
#include "legacyimport/firebird/LServiceFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

#include <stdexcept>

namespace FBDB {

QVFC::TPtr<QVDB::IEntity> LServiceFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LServiceImpl(m_database));
}

int LServiceFactoryImpl::Count()
{
    return RunStatements(Handle("IServiceFactory::Count"), "IServiceFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVService;");
                             // Tells a count without a row, -1, from an empty table, 0.
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

QVFC::TPtr<QVDB::IService> LServiceFactoryImpl::FindByUID(const QVFC::LString& service)
{
    return RunStatements(Handle("IServiceFactory::FindByUID"), "IServiceFactory::FindByUID", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::IService> {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("SELECT s_uid, s_name, s_type, s_state FROM QVService WHERE s_uid = ?");
                             st->Set(1, service);
                             st->Execute();
                             if (!st->Fetch())
                                 return {};
                             QVFC::TPtr<LServiceImpl> found(new LServiceImpl(m_database));
                             found->GetTextIdent() = ReadText(*st, "S_UID");
                             found->GetName() = ReadText(*st, "S_NAME");
                             // Read into locals because the record keeps single characters, and
                             // both texts must be checked before their first character is taken.
                             const QVFC::LString type = ReadText(*st, "S_TYPE");
                             const QVFC::LString state = ReadText(*st, "S_STATE");
                             st->Close();
                             // Leaves the lambda by exception, so the caller gets no half-filled
                             // service; a missing row, in contrast, gives an empty pointer above.
                             if (type.empty() || state.empty())
                                 throw std::runtime_error("service without type or state");
                             // The first character is kept and the rest dropped, so a type text AB
                             // would be held as A.
                             found->GetType() = type[0];
                             found->GetState() = state[0];
                             return found;
                         });
}

// The bytes are taken as they are, not turned into hex as for sessions. Passing the length keeps
// zero bytes inside the identifier, where a plain C string would end at the first one.
QVFC::TPtr<QVDB::IService> LServiceFactoryImpl::FindByUID(const QVFC::LIdent& ident)
{
    return FindByUID(QVFC::LString(std::string(ident.GetData(), static_cast<size_t>(ident.GetLength()))));
}

} // namespace FBDB
