#pragma once
// "Upgrade Repositories" (dialog 263) without its window: the older program's registered
// repositories as lines "%s [%s]" (name, host) in slot order, with adding (also through the
// local check and the network search), removing, and the upgrade of the selected one into the
// open repository: the options dialog, the connection to the old repository, the check of its
// administrator's credentials, then the import of all its cases. The opener reads whether a
// repository was upgraded.
#include "foundation/TPtr.h"
#include "qvadmin/repoimport/CUpgradeRepositoryTable.h"
#include "qvadmin/document/IAdminDocUI.h"

#include <string>
#include <vector>

class CAdminDoc;
class CRegistryReposEntry;
class CRepositoryUpgradeOptsDlg;

class CUpgradeRepositoryDlg : public CUpgradeRepositoryTable, public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 263;
    static constexpr unsigned kHelpTopic = 20;
    static constexpr const char* kCaption = "Upgrade Repositories";

    struct SLine {
        std::string text;
        int slot = -1;
    };

    // The document of the open repository may be null.
    explicit CUpgradeRepositoryDlg(CAdminDoc* document);
    unsigned GetTemplateId() const override { return kTemplateId; }

    void OnInitDialog();
    void RefreshRepositoryList();
    // The list's selection moved to a line (-1 none).
    void OnSelectionChange(int line);
    void OnAdd();
    void OnRemove();
    // Imports the selected repository; no button of the dialog is bound to it.
    void OnUpgrade();
    void OnHelp();

    const std::vector<SLine>& Lines() const { return m_lines; }
    int GetSelectedLine() const;
    int GetSelectedSlot() const { return m_nSelected; }
    bool GetUpgraded() const { return m_bUpgraded; }

    // The import of one registered old repository with all its cases; true only when the
    // import ran to its end with no case skipped, failed or stopped.
    bool UpgradeQV9or10Repository(const CRegistryReposEntry& entry);

protected:
    // Asks the administrator's credentials in the options dialog until they name an
    // administrator of the old repository or the dialog is cancelled.
    bool ValidateAdminUser(CRepositoryUpgradeOptsDlg& options, QVFC::TPtr<QVDB::IFactoryBuilder>& oldBuilder);

private:
    void RemoveSlot(int slot, int line);

    CAdminDoc* m_pDocument;
    std::vector<SLine> m_lines;
    int m_nSelected = -1;
    bool m_bUpgraded = false;
};
