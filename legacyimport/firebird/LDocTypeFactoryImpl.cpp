#include "legacyimport/firebird/LDocTypeFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

int LDocTypeFactoryImpl::Count()
{
    return RunStatements(Handle("IDocTypeFactory::Count"), "IDocTypeFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVDocumentType;");
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

void LDocTypeFactoryImpl::GetTypes(std::vector<SDocTypeEntry>& list)
{
    RunStatements(Handle("IDocTypeFactory::GetTypes"), "IDocTypeFactory::GetTypes", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Execute("SELECT dt_uid, dt_name, dt_mimetype, dt_ext   FROM QVDocumentType;");
                      while (st->Fetch()) {
                          SDocTypeEntry entry;
                          entry.m_ident = ReadHexIdent(*st, "DT_UID");
                          entry.m_strName = ReadText(*st, "DT_NAME");
                          entry.m_strMimeType = ReadText(*st, "DT_MIMETYPE");
                          entry.m_strExt = ReadText(*st, "DT_EXT");
                          list.push_back(entry);
                      }
                  });
}

void LDocTypeFactoryImpl::GetDocTypes(std::vector<QVFC::LString>& list)
{
    std::vector<SDocTypeEntry> types;
    GetTypes(types);
    for (SDocTypeEntry& type : types)
        list.push_back(std::move(type.m_strName));
}

} // namespace FBDB
