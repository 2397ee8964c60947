// Moving the ownership of a case's content from one user to another.
#include "qvadmin/cases/CCaseManagement.h"

#include "qvadmin/base/AdminCommandLog.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "platform/win/XOSPath.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbUser.h"

// Moves the associations of a case's content from one user to another, and checks beforehand
// whether there is anything to move and anyone to receive it. PrepareChangeOwnership comes first:
// it opens the case into the caller's database object and collects the users assigned to the case.
// ChangeOwnership then works on an open database and one chosen user, and writes that user's row
// before it rewrites the associations. HasUserAssociations serves the preparation and answers
// false without a query when it has no database or no kinds to look for.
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
    // The same number, taken from the repository's id, is the key of the user's row and the new
    // owner in the associations.
    const int32_t number = static_cast<int32_t>(newOwner->m_ident.ToULong());
    {
        CUserByIdQuerySet row(db, number);
        if (row.Open(true)) {
            const bool exists = row.MoveFirst();
            QVFC::TPtr<QVDB::IUser> user = doc->GetUser(newOwner->m_ident);
            // The names come from the repository, not from the list entry, so a user it does not
            // return ends the change before the case is written to.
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
                // Without the row the associations would point to a user the case does not hold,
                // so a failed add ends the change before they are touched.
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
    // Made only after the user's row is dealt with, so the early returns above create no command
    // line; Done follows only when the associations were changed.
    AdminLog::CCommandLine line("Change owner from user " + std::to_string(currentOwner) + " to",
                                {std::string(newOwner->m_strName)});
    CUserByObjectAssociationQuerySet owners(db);
    const bool changed = owners.ChangeAssociatedUser(static_cast<int>(currentOwner), number, static_cast<int>(kinds));
    if (changed)
        line.Done();
    return changed;
}

namespace {

void Inform(const char* text)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK | XMB_ICONINFORMATION, 0);
}

} // namespace

bool CCaseManagement::PrepareChangeOwnership(CAdminDoc* doc, const QVDB::SCaseEntry* entry, CKestrinDB& db,
                                             std::vector<QVDB::SUserEntry>& users)
{
    // Cleared before the first check, so that no failure below leaves the users of an earlier case
    // in the list.
    users.clear();
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to identify active document.");
        return false;
    }
    if (!entry) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to identify selected case.");
        return false;
    }
    // Checked before the open, so a user without the rights does not get as far as the case
    // database.
    if (!doc->IsAdminUser(doc->m_adminUserId)) {
        Inform("You must have administrative rights in order to perform this action.");
        CXLogPPInfo("Logged in user must have administrative permissions in order to perform this action.");
        return false;
    }
    std::string path;
    // Bit 0x10 of the state is the version lock: 0x12 opens as locked, 0x02 does not. Once open,
    // db is left open even when a later check fails; closing it is up to the caller.
    if (!XOSPath(entry->m_strLocation, path) ||
        !OpenCaseDatabaseReporting(path.c_str(), (entry->m_nState & 0x10) != 0, &db)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to open selected case.");
        return false;
    }
    if (!HasUserAssociations(&db, kAllOwnedKinds)) {
        Inform("There is no data in the selected case which has a user association.");
        return false;
    }
    try {
        QVFC::TPtr<QVDB::ICase> theCase = doc->GetCase(entry->m_ident);
        if (!theCase) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to identify selected case.");
            return false;
        }
        theCase->GetUsers(users, 0);
    } catch (const QVDB::Exception& e) {
        // Only repository exceptions become false here; others go on to the caller.
        CXLogPPErrorF("%s", e.Info().c_str());
        return false;
    }
    if (users.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "There are no users assigned to the selected case to grant ownership to.");
        Inform("There are no users assigned to the selected case to grant ownership to.");
        return false;
    }
    return true;
}
