// Moving the ownership of a case's content from one user to another.
#include "qvadmin/cases/CCaseManagement.h"

#include "fileutil/CGlobalWaitCursor.h"
#include "fileutil/IUIServices.h"
#include "kestrindb/CKestrinDB.h"
#include "kestrindb/UserTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/QvdbListEntries.h"
#include "repositorydb/QvdbUser.h"

bool CCaseManagement::HasUserAssociations(CKestrinDB* db, unsigned kinds)
{
    if (!db || kinds == 0)
        return false;
    CUserByObjectAssociationQuerySet set(db);
    return set.HasAssociatedUsers(static_cast<int>(kinds));
}

bool CCaseManagement::ChangeOwnership(CAdminDoc* doc, CKestrinDB* db, uint32_t currentOwner,
                                      const QVDB::SUserEntry* newOwner, unsigned kinds)
{
    CGlobalWaitCursor wait;
    if (!doc || !db || !newOwner)
        return false;
    const int32_t number = static_cast<int32_t>(newOwner->m_ident.ToULong());
    {
        CUserByIdQuerySet row(db, number);
        if (row.Open(true)) {
            const bool exists = row.MoveFirst();
            QVFC::TPtr<QVDB::IUser> user = doc->GetUser(newOwner->m_ident);
            if (!user)
                return false;
            if (!exists)
                row.ResetCurrentRecord();
            row.SetFromRepositoryUser(number, user->GetLastName(), user->GetFirstName(), user->GetUserName());
            if (exists) {
                if (!row.Update())
                    CXLogPPInfo("Unable to update the user in the target case.");
                CXLogPPInfoF("User with id %d has been updated.", number);
            } else if (!row.AddNew()) {
                const std::string text =
                    "Unable to append the selected user (id = " + std::to_string(number) + ") in the target case.";
                if (IUIServices* ui = GetUIServices())
                    ui->MessageBox(text, XMB_OK | XMB_ICONERROR, 0);
                CXLOG_REPORT(CXLOG_ERROR, text);
                return false;
            } else {
                CXLogPPInfoF("User with id %d has been added.", number);
            }
        }
    }
    CUserByObjectAssociationQuerySet owners(db);
    return owners.ChangeAssociatedUser(static_cast<int>(currentOwner), number, static_cast<int>(kinds));
}
