#include "legacyimport/firebird/LDocumentFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LDocumentImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

QVFC::TPtr<QVDB::IEntity> LDocumentFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LDocumentImpl(m_database));
}

int LDocumentFactoryImpl::Count()
{
    return RunStatements(Handle("IDocumentFactory::Count"), "IDocumentFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVDocument;");
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

QVFC::TPtr<QVDB::IDocument> LDocumentFactoryImpl::FindByUID(const QVFC::LIdent& ident)
{
    return RunStatements(Handle("IDocumentFactory::FindByUID"), "IDocumentFactory::FindByUID", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::IDocument> {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("SELECT d_uid, d_dtuid, d_name, d_length, d_fingerprint FROM QVDocument "
                                         "WHERE d_uid = ?");
                             st->Set(1, db_ident2hex(ident));
                             st->Execute();
                             if (!st->Fetch())
                                 return {};
                             QVFC::TPtr<LDocumentImpl> found(new LDocumentImpl(ident, ReadText(*st, "D_NAME"), m_database));
                             found->GetTypeIdent() = ReadHexIdent(*st, "D_DTUID");
                             found->GetLength() = ReadInt(*st, "D_LENGTH");
                             found->GetFingerprint() = ReadText(*st, "D_FINGERPRINT");
                             st->Close();
                             return found;
                         });
}

} // namespace FBDB
