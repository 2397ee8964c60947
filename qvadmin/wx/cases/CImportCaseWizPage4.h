#pragma once
// The last page of the import case wizard: while the import run (CImportCaseRun) works on its
// worker thread it shows an animation, a progress bar and two status lines; at the end it shows
// the list of per-case results in their place and offers to save the import report. Cancel is
// captioned "Stop Import" and only asks the run to stop; there is no Back, and at the end
// Finish alone closes the wizard. UI thread only.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "wizard/sheet/CWizardModel.h"
#include "qvadmin/cases/CImportCaseRun.h"
#include "qvadmin/wx/document/CStandardIconRef.h"
#include "wizard/wx/sheet/CWizardFrame.h"

#include <memory>

class wxActivityIndicator;
class wxCheckBox;
class wxGauge;
class wxStaticText;
struct SImportCaseWizState;
namespace ProcInfoMgmt {
class CProcessInformationMgrCtrl;
}

class CImportCaseWizPage4 : public CWizardPanel,
                            public IWizardPageLogic,
                            public IImportCaseRunView,
                            public ProcInfoMgmt::IProcessInformationMgrImageListCallback {
public:
    enum {
        IDD = 173,
        IDC_ANIMATION = 1036,
        IDC_PROGRESS = 1037,
        IDC_STATUS1 = 1038,
        IDC_STATUS2 = 1106,
        IDC_SAVE_REPORT = 1143,
        IDC_RESULTS = 25039,
        kHelpId = 1600
    };
    static constexpr const char* kCaption = "Importing case files ...";

    CImportCaseWizPage4(CWizardFrame& frame, SImportCaseWizState& state);
    // Waits for a run still under way before the windows it reports to go.
    ~CImportCaseWizPage4() override;

    CImportCaseRun& Run() { return *m_run; }
    wxGauge* Progress() const { return m_progress; }
    wxActivityIndicator* Animation() const { return m_animation; }
    wxStaticText* StatusLine1() const { return m_status1; }
    wxStaticText* StatusLine2() const { return m_status2; }
    wxCheckBox* SaveReportBox() const { return m_saveReport; }
    ProcInfoMgmt::CProcessInformationMgrCtrl* ResultList() const { return m_results; }

    // IWizardPageLogic: the run starts the first time the page becomes active.
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardBack() override { return kStay; }
    bool OnWizardFinish() override;
    bool OnQueryCancel() override { return m_run->OnQueryCancel(); }

    // IImportCaseRunView
    void SetProgressRange(int upper) override;
    void SetProgressPos(int position) override;
    void SetStatusLines(const std::string& line1, const std::string& line2) override;
    void ShowResults(bool shown) override;
    void StopAnimation() override;
    void SetSheetTitle(const std::string& title) override;
    void EnableCancel(bool enabled) override;
    void ShowFinishOnly() override;
    void EnableReportCheck() override;
    bool AskCaseOwner(const CBatchImport1ALogic::UserMap& users, const std::string& caseTitle, QVFC::LIdent& owner,
                      bool& applyToAll) override;

    // IProcessInformationMgrImageListCallback
    void SetImageList(ProcInfoMgmt::EProcInfoImageList list, int iconIndex) override;

private:
    CWizardFrame& m_frame;
    std::unique_ptr<CImportCaseRun> m_run;
    bool m_bStarted = false;
    wxActivityIndicator* m_animation = nullptr;
    wxGauge* m_progress = nullptr;
    wxStaticText* m_status1 = nullptr;
    wxStaticText* m_status2 = nullptr;
    wxCheckBox* m_saveReport = nullptr;
    ProcInfoMgmt::CProcessInformationMgrCtrl* m_results = nullptr;
    ProcInfoMgmt::CStandardIconRef m_icons;
};

// Adds the run's page to the wizard's window as its last page; answers its index.
size_t AddImportCaseRunPage(CWizardFrame& frame, SImportCaseWizState& state);
