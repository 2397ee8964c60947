#pragma once
// The key-fact wizard's first page: the comma-separated file of key facts, typed or browsed
// for, starting in the folder chosen last ("OpenPath" in the section "ImportWiz"). Moving on
// opens it as a load file and reads its first row. The window is
// wizard/wx/pages/CKeyFactOpenFilePage.h.
#include "wizard/sheet/CWizardPageLogic.h"

#include "foundation/settings/CZelSettings.h"

#include <string>

class CKeyFactOpenFilePageLogic : public CWizardPageLogic, public CZelSettings {
public:
    enum : unsigned { kTemplate = 10803, kPath = 4072, kBrowse = 4073 };
    static constexpr const char* kFilter = "CSV Files (*.csv)|*.csv||";

    CKeyFactOpenFilePageLogic();
    const char* GetSectionName() override { return "ImportWiz"; }

    void OnInitPage() override;
    void OnPageActivated() override;
    bool CanMoveNext() override;

    void OnBrowse();
    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetFolder() const { return m_strFolder; }
    bool IsFileChosen() const { return m_bChosen; }

private:
    std::string m_strPath;
    std::string m_strFolder;
    bool m_bChosen = false;
};
