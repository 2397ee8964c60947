#pragma once
// The logic of the "Change Owner" dialog (template 250): the current owners of the case's
// content (combo box 1126) and the case's repository users as new owners (1127), both sorted by
// their texts, the preselection, and what OK does.
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>
#include <string>
#include <vector>

class CAdminDoc;
class CKestrinDB;

class CChangeOwnershipDlgLogic : public IAdminDialogLogic {
public:
    struct SItem {
        std::string text;
        uint32_t data = 0; // current owners: the case user number; new owners: the index in the user list
    };

    // Nothing is owned: doc, users and db belong to the caller and outlive the dialog.
    CChangeOwnershipDlgLogic(CAdminDoc* doc, const std::vector<QVDB::SUserEntry>& users, CKestrinDB* db,
                             unsigned kinds);

    // Fills both lists and preselects: the first current owner, and as new owner the same
    // user when he is a repository user of the case, else the first.
    void Init();
    unsigned GetTemplateId() const override { return kTemplate; }
    const std::vector<SItem>& CurrentOwners() const { return m_current; }
    const std::vector<SItem>& NewOwners() const { return m_new; }
    int m_nCurrent = -1, m_nNew = -1; // the selections, -1 for none

    // True closes the dialog: a change made, the same user chosen twice, or nothing chosen; a
    // failed change shows "Failed to change ownership." and keeps it open.
    bool OnOK();

    static constexpr unsigned kTemplate = 250, kIdcCurrentOwners = 1126, kIdcNewOwner = 1127, kHelpId = 2450;

private:
    CAdminDoc* m_pDoc;
    const std::vector<QVDB::SUserEntry>& m_users;
    CKestrinDB* m_pDB;
    unsigned m_nKinds;
    std::vector<SItem> m_current, m_new;
};
