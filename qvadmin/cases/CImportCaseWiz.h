#pragma once
// The import case wizard without its window: the shared state its pages write and the run
// reads, its pages of single and batch import (each an IWizardPageLogic over the window's
// CWizardModel), the offer of the last batch's failed cases and the question about a
// destination that is no UNC path.
//
// The sheet adds the three pages of the chosen kind (SetupPages) and then the run's page, which
// reads the state. Routing: 1 -> 2 -> 3 -> 4; a Kestrin project (".zxl") of a single import has
// no owner page, so it goes 1 -> 3 and Back from 3 returns to 1.
#include "qvadmin/cases/CImportCaseWizPages.h"
#include "qvadmin/cases/SImportCaseWizState.h"

#include <functional>
#include <string>

class CAdminDoc;
class CWizardModel;

class CImportCaseWiz {
public:
    static constexpr const char* kCaption = "Import Wizard";
    enum EPage { eSourcePage = 0, eOwnerPage = 1, eDestinationPage = 2, eRunPage = 3 };
    // The run's page, added after the three of SetupPages.
    static constexpr int kRunTemplate = 173;
    static constexpr unsigned kRunHelpTopic = 1600;
    static constexpr const char* kRunCaption = "Importing case files ...";
    static constexpr const char* kFailedCasesQuestion =
        "During the last batch import one or more cases failed to import correctly.\n\nDo you want to include any "
        "of these cases in your initial list of cases to batch import?";

    struct SPageInfo {
        int templateId;
        const char* caption;
        unsigned helpTopic;
    };

    // The caption as text or as a string-table number. Builds the pages and the batch status
    // list (which opens its transaction log).
    CImportCaseWiz(CAdminDoc* doc, const std::string& caption, int firstPage, bool batch);
    CImportCaseWiz(CAdminDoc* doc, unsigned captionId, int firstPage, bool batch);
    CImportCaseWiz(const CImportCaseWiz&) = delete;
    CImportCaseWiz& operator=(const CImportCaseWiz&) = delete;

    // Adds the three pages of the chosen kind to the model in their order (with captions, help
    // topics and templates), makes the pages navigate through it, and resets case read, owner
    // mode and finished. A window that holds the pages adds each itself through addPage (its
    // panel with the page's logic and info).
    using PageAdder = std::function<void(int step, CImportCaseWizPage& page, const SPageInfo& info)>;
    void SetupPages(CWizardModel& model, const PageAdder& addPage = PageAdder());
    // Before a batch import is shown: when the committed log holds cases that did not succeed,
    // asks whether to take them into the list.
    void OfferFailedCases();

    SImportCaseWizState& State() { return m_state; }
    CAdminDoc* GetDocument() const { return m_state.document; }
    bool IsBatch() const { return m_state.batch; }
    const std::string& GetCaption() const { return m_strCaption; }
    int GetFirstPage() const { return m_nFirstPage; }
    // The model SetupPages was given; null before.
    CWizardModel* Model() const { return m_pModel; }
    // The page of that step of the chosen kind (0 to 2).
    CImportCaseWizPage* Page(int step);
    const SPageInfo& PageInfo(int step) const;

    CImportCaseWizPage1Single& Page1Single() { return m_page1Single; }
    CImportCaseWizPage1Batch& Page1Batch() { return m_page1Batch; }
    CImportCaseWizPage2Single& Page2Single() { return m_page2Single; }
    CImportCaseWizPage2Batch& Page2Batch() { return m_page2Batch; }
    CImportCaseWizPage3Single& Page3Single() { return m_page3Single; }
    CImportCaseWizPage3Batch& Page3Batch() { return m_page3Batch; }

private:
    static const SPageInfo kSinglePages[3];
    static const SPageInfo kBatchPages[3];

    SImportCaseWizState m_state;
    std::string m_strCaption;
    int m_nFirstPage;
    CWizardModel* m_pModel = nullptr;
    CImportCaseWizPage1Single m_page1Single;
    CImportCaseWizPage1Batch m_page1Batch;
    CImportCaseWizPage2Single m_page2Single;
    CImportCaseWizPage2Batch m_page2Batch;
    CImportCaseWizPage3Single m_page3Single;
    CImportCaseWizPage3Batch m_page3Batch;
};
