#pragma once
// The logic of the list of known repositories: the current list's slot table with its sorted
// lines and default, and the commands of the dialog in its two modes (manage: add, remove, set
// the default, export a settings file; open: choose the repository to open, a default taken at
// once). Adding may search the network; opening the list registers this machine's repository
// once. The window shows Lines() and Buttons() and forwards its events.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/base/CRepositorySlotTable.h"

#include <string>

class CAdminDoc;

class CManageRepDlgLogic : public CRepositorySlotTable {
public:
    static constexpr unsigned kOpenModeHelp = 2800;
    static constexpr unsigned kManageModeHelp = 10;

    struct SButtons {
        bool add = false;       // manage mode
        bool ok = false;        // "Close" or "Open"
        bool remove = false;    // manage mode
        bool exportSettings = false;
        std::string setDefaultText = "Set As &Default";
    };

    // The document of the open repository may be null.
    CManageRepDlgLogic(CAdminDoc* document, bool openMode);

    bool IsOpenMode() const { return m_bOpenMode; }
    std::string GetCaption() const { return m_bOpenMode ? "Open Repository" : "Manage Repositories"; }

    // Opening; true when the dialog ends at once with OK (open mode with a default).
    bool OnInitDialog();
    // The dialog became visible: true the first time with an empty list, when Add is to start.
    bool OnShowWindow();
    // The list's selection changed to a line (-1 none).
    void OnSelectionChange(int line);
    // OK: true when the dialog closes with OK ("DefaultRepository" written).
    bool OnOK();
    void OnSetDefault();
    // A double click: true when the dialog closes with OK (open mode).
    bool OnDoubleClick();
    void OnLocate();
    void OnRemove();
    void OnExportSettings();
    void OnHelp();
    // The upgrade repositories dialog over the open repository; no button is bound to it.
    void OnUpgradeRepositories();

    void UpdateButtons();

    // Setters of the selected slot that nothing calls: the identifier is written at once.
    bool SetSelectedIdent(const QVFC::LIdent& id);
    void SetSelectedName(const QVFC::LString& name);

    const SButtons& Buttons() const { return m_buttons; }

    // The text of a repository settings file (".reg"), lines ending in CR LF; every value is
    // escaped so that it imports back unchanged.
    static std::string FormatSettingsFile(const std::string& name, const std::string& alias, const std::string& host,
                                          const std::string& server, unsigned port, const std::string& ident,
                                          int osBits);

private:
    CAdminDoc* m_pDocument;
    bool m_bOpenMode;
    bool m_bShown = false;
    SButtons m_buttons;
};
