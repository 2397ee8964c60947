#pragma once
// The first page of the repository import wizard (dialog 256) without its window: the
// repositories the older program registered, with adding (also through the local check and
// the network search) and removing; Next connects to the chosen one through the older back end
// and has the administrator log in to it as one of its administrators. The connected builder
// becomes the wizard's source builder.
#include "qvadmin/base/CRepositorySlotTable.h"

#include <string>
#include <vector>

class IRepositoryImportSheet;

class CRepositorySelectionPage : public CRepositorySlotTable {
public:
    enum { IDD = 256, IDC_REPOSITORIES = 1146, IDC_ADD = 1147, IDC_REMOVE = 1148 };
    static constexpr const char* kCaption = "Repository Import Wizard";
    static constexpr const char* kHeaderTitle = "Available Repositories";
    static constexpr const char* kHeaderSubTitle = "Select a Repository";

    // One row per listed entry.
    struct SRecord {
        int slot = -1;
        std::string name;
    };

    // Without a sheet the page connects nothing on Next.
    explicit CRepositorySelectionPage(IRepositoryImportSheet* sheet);

    void OnInitDialog() { LoadRepositories(); }
    void OnSetActive();
    void LoadRepositories();
    // The rows sorted by name, as the list shows them.
    const std::vector<SRecord>& Records() const { return m_records; }
    // -1 for none.
    int GetSelectedRecord() const { return m_nSelected; }
    void SelectRecord(int record);
    int FindRecord(int slot) const;
    void AddRepositoryRecord(int slot, bool select);
    void OnAdd();
    void OnRemove();
    // Offers Next (and enables Remove) while a row is selected.
    void UpdateButtons();
    // Whether the wizard offers Next, and Remove is enabled: a row is selected.
    bool CanGoOn() const { return m_nSelected >= 0; }
    // True when the wizard moves on to the case page.
    bool OnWizardNext();

protected:
    // The login dialog before each attempt (Cancel ends with false) until the credentials name
    // an administrator of the old repository.
    bool ValidateAdminUser(QVFC::TPtr<QVDB::IFactoryBuilder>& source);

private:
    void SortRecords();

    IRepositoryImportSheet* m_pSheet;
    std::vector<SRecord> m_records;
    int m_nSelected = -1;
};
