#include "qvadmin/repoimport/CUpgradeAdminCheck.h"

#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbUser.h"

#include <algorithm>

using QVFC::TPtr;

CUpgradeAdminCheck::EPrepare CUpgradeAdminCheck::Prepare(TPtr<QVDB::IFactoryBuilder>& oldBuilder)
{
    m_builder = oldBuilder;
    m_admins.clear();
    if (!oldBuilder || !oldBuilder->GetFactoryOf<QVDB::IUserFactory>()) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain user factory for previous repository.");
        return EPrepare::Failed;
    }
    TPtr<QVDB::IBusinessFactory> businesses = oldBuilder->GetFactoryOf<QVDB::IBusinessFactory>();
    if (!businesses) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain business factory for previous repository.");
        return EPrepare::Failed;
    }
    std::vector<QVDB::SUserEntry> admins;
    try {
        TPtr<QVDB::IBusiness> business = businesses->FindByUID(CRepositoryImporter::GetBusinessID(oldBuilder));
        if (!business) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain business for previous repository.");
            return EPrepare::Failed;
        }
        business->GetUsersWithPerm("TM", "ADM", admins);
    } catch (const QVDB::Exception& e) {
        // Unknown is not "none": the old repository's business or administrators could not
        // be read.
        QVDB::LogException(e);
        return EPrepare::Failed;
    }
    if (admins.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "No admin users in the old repository");
        RepositoryDialogs::Show(kNoAdministrators, XMB_OK);
        return EPrepare::NoAdministrators;
    }
    for (const QVDB::SUserEntry& entry : admins)
        m_admins.push_back(entry.m_ident);
    return EPrepare::Ready;
}

bool CUpgradeAdminCheck::IsAdministrator(const QVFC::LString& userName, const QVFC::LString& password)
{
    if (!m_builder)
        return false;
    TPtr<QVDB::IUserFactory> users = m_builder->GetFactoryOf<QVDB::IUserFactory>();
    if (!users)
        return false;
    const QVDB::SLoginRequirements client(1, "Unknown", "", "Unknown");
    TPtr<QVDB::IUser> user = users->FindByCredentials(userName, password, true, client);
    return user && user->GetState() != 'I' &&
           std::find(m_admins.begin(), m_admins.end(), user->GetIdent()) != m_admins.end();
}
