#pragma once
// The logic of the list of known repositories: 50 registry slots, the sorted list of their
// lines, the default repository, and the commands of the dialog in its two modes (manage: add,
// remove, set the default, export a settings file; open: choose the repository to open, a
// default taken at once). Adding may search the network; opening the list registers this
// machine's repository once. The window shows Lines() and Buttons() and forwards its events.
#include "foundation/LIdent.h"
#include "foundation/LOpenSLP.h"
#include "foundation/LString.h"
#include "foundation/TPtr.h"
#include "fileutil/IProgress.h"
#include "CorvantisDB/CSQLServerInstanceFinder.h"
#include "platform/qvdb/QvdbConnect.h"
#include "repositorydb/QvdbRepository.h"

#include <array>
#include <string>
#include <vector>

class CAdminDoc;

class CManageRepDlg {
public:
    static constexpr int kSlots = 50;
    static constexpr unsigned kOpenModeHelp = 2800;
    static constexpr unsigned kManageModeHelp = 10;

    struct SLine {
        std::string text;
        int slot = -1;
    };
    struct SButtons {
        bool add = false;       // manage mode
        bool ok = false;        // "Close" or "Open"
        bool remove = false;    // manage mode
        bool exportSettings = false;
        std::string setDefaultText = "Set As &Default";
    };

    // The document of the open repository may be null.
    CManageRepDlg(CAdminDoc* document, bool openMode);
    virtual ~CManageRepDlg() = default;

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

    int LoadRepositoryEntries();
    void FillRepositoryList();
    void RefreshRepositoryList();
    void UpdateButtons();
    std::string GetEntryDisplayText(int slot) const;
    bool SaveEntry(int slot);
    void RemoveEntry(int slot);
    int GetEntryPos(const QVFC::LString& host, const QVFC::LIdent& id, bool& found);
    void GetKnownHosts(CStringArray& hosts) const;
    bool CheckForLocal();
    bool DiscoverRepositories(bool& cancelled);

    // Setters of the selected slot that nothing calls: the identifier is written at once.
    bool SetSelectedIdent(const QVFC::LIdent& id);
    void SetSelectedName(const QVFC::LString& name);

    const std::vector<SLine>& Lines() const { return m_lines; }
    int GetSelectedLine() const { return m_nSelectedLine; }
    const SButtons& Buttons() const { return m_buttons; }
    int GetSelected() const { return m_nSelected; }
    int GetDefault() const { return m_nDefault; }
    const QVDB::SConnect& GetConnection(int slot) const { return m_connections[slot]; }
    const QVFC::LString& GetName(int slot) const { return m_names[slot]; }
    const QVFC::LIdent& GetIdent(int slot) const { return m_idents[slot]; }

    // The text of a repository settings file (".reg"), lines ending in CR LF; every value is
    // escaped so that it imports back unchanged.
    static std::string FormatSettingsFile(const std::string& name, const std::string& alias, const std::string& host,
                                          const std::string& server, unsigned port, const std::string& ident,
                                          int osBits);

protected:
    // The server search of the network; tests give their own servers.
    virtual void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress* progress,
                               CStringArray* knownHosts);
    virtual QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect);

private:
    void ResetSlot(int slot);
    void SelectLineOfSlot(int slot);
    void AddLines(bool fromRegistryDefault);

    CAdminDoc* m_pDocument;
    bool m_bOpenMode;
    bool m_bShown = false;
    std::array<QVDB::SConnect, kSlots> m_connections;
    std::array<QVFC::LString, kSlots> m_names;
    std::array<QVFC::LIdent, kSlots> m_idents;
    int m_nSelected = -1;
    int m_nDefault = -1;
    std::vector<SLine> m_lines;
    int m_nSelectedLine = -1;
    SButtons m_buttons;
};
