#pragma once
// The question for a case that users hold open or offline during an import (dialog 254):
// Skip, Upgrade or Stop; closing it is Stop. CUpgradeImportUI asks it for the import and
// shows the import's results through the program's windows.
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "qvadmin/document/IAdminDocUI.h"

#include <string>

class CUpgradePromptDlg : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 254;
    static constexpr int kSkip = 1, kStop = 2, kUpgrade = 1133;

    CUpgradePromptDlg(bool open, const std::string& message) : m_bOpen(open), m_strMessage(message) {}
    unsigned GetTemplateId() const override { return kTemplateId; }
    std::string GetTitle() const { return m_bOpen ? "Open Case" : "Offline Case"; }
    const std::string& GetMessage() const { return m_strMessage; }
    // The dialog's end code as the import takes it: anything but Skip and Upgrade stops.
    static int Answer(int endCode) { return endCode == kSkip || endCode == kUpgrade ? endCode : kStop; }

private:
    bool m_bOpen;
    std::string m_strMessage;
};

class CUpgradeImportUI : public IRepositoryImportUI {
public:
    // The prompt through IAdminDocUI (Stop when none is installed).
    int PromptCase(bool open, const std::string& message) override;
    // The list through the Admin UI port.
    void ShowResults(ProcInfoMgmt::IProcessInformationMgr& results, const std::string& title) override;
};
