#pragma once
// "Upgrade Repositories" (dialog 263) without its window: the older list's slot table, its
// lines "%s [%s]" (name, host) in slot order, with adding (also through the local check and the
// network search), removing, and the upgrade of the selected one into the
// open repository: the options dialog, the connection to the old repository, the check of its
// administrator's credentials, then the import of all its cases. The opener reads whether a
// repository was upgraded.
#include "foundation/text/TPtr.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/base/CRepositorySlotTable.h"

#include <string>
#include <vector>

class CAdminDoc;
class CRegistryReposEntry;
class CRepositoryUpgradeOptsDlgLogic;

class CUpgradeRepositoryDlgLogic : public CRepositorySlotTable, public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 263;
    static constexpr unsigned kHelpTopic = 20;
    static constexpr const char* kCaption = "Upgrade Repositories";

    // The document of the open repository may be null.
    explicit CUpgradeRepositoryDlgLogic(CAdminDoc* document);
    unsigned GetTemplateId() const override { return kTemplateId; }

    void OnInitDialog();
    // The list's selection moved to a line (-1 none).
    void OnSelectionChange(int line);
    void OnAdd();
    void OnRemove();
    // Imports the selected repository; no button of the dialog is bound to it.
    void OnUpgrade();
    void OnHelp();

    int GetSelectedSlot() const { return GetSelected(); }
    bool GetUpgraded() const { return m_bUpgraded; }

    // The import of one registered old repository with all its cases; true only when the
    // import ran to its end with no case skipped, failed or stopped.
    bool UpgradeQV9or10Repository(const CRegistryReposEntry& entry);

protected:
    // Asks the administrator's credentials in the options dialog until they name an
    // administrator of the old repository or the dialog is cancelled.
    bool ValidateAdminUser(CRepositoryUpgradeOptsDlgLogic& options, QVFC::TPtr<QVDB::IFactoryBuilder>& oldBuilder);

private:
    CAdminDoc* m_pDocument;
    bool m_bUpgraded = false;
};
