#include "qvadmin/cases/ImportCaseUsers.h"

#include "kestrindb/content/CKestrinUserBase.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbUser.h"

namespace ImportCaseUsers {

bool FillKestrinUser(QVDB::IUser& user, CKestrinUserBase& record)
{
    const auto number = static_cast<int32_t>(user.GetIdent().ToULong());
    record.SetUserId(number);
    record.SetRepUserId(number);
    record.SetFirstName(user.GetFirstName());
    record.SetLastName(user.GetLastName());
    record.SetDisplayName(user.GetName());
    record.SetUserName(user.GetUserName());
    record.SetPassword(user.GetPassword().GetEncoded());
    record.SetUserFlag(false);
    return true;
}

bool DefineKestrinUser(CAdminDoc* document, const QVFC::LIdent& user, CKestrinUserBase* record)
{
    QVFC::TPtr<QVDB::IUser> found = document ? document->GetUser(user) : QVFC::TPtr<QVDB::IUser>();
    if (!found || !record) {
        CXLogPPError("Unable to obtain requested user.");
        return false;
    }
    return FillKestrinUser(*found, *record);
}

} // namespace ImportCaseUsers

void CImportCaseUsers::Add(const CKestrinUserBase& record)
{
    const auto number = static_cast<uint32_t>(record.GetUserId());
    const QVFC::LIdent ident(number);
    if (m_map.count(ident))
        return;
    m_map.emplace(ident, number);
    m_users.emplace_back(record.GetUserName().c_str(), number, record.GetFirstName().c_str(),
                         record.GetLastName().c_str(), "");
}
