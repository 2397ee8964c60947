#pragma once
// The window of a threaded word-index build: two progress bars (the current file and the whole
// build), the status and detail lines and Cancel. It shows what its logic says and forwards
// Cancel, Escape and Close to it; the worker reaches it only through posted calls.
#include "wordindex/client/CBuildSearchUI.h"

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

class CSearchProgressDlg : public wxDialog, public IBuildProgressDialog, public ISearchProgressView {
public:
    enum { IDC_OVERALL = 1004, IDC_FILE = 1005, IDC_STATUS = 1007, IDC_DETAIL = 1008 };

    CSearchProgressDlg(wxWindow* parent, CBuildSearchUI& ui);

    // Posts a call to this window's thread; safe from any thread while the window lives.
    bool Post(std::function<void()> call);
    // A threaded build over this dialog, made as a child of the parent.
    static ESCResult RunBuild(wxWindow* parent, CSearchClient* client, unsigned count, const CDocumentDir* folders,
                              const char* noiseWordFile, int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable);
    // The second form: the client, a text and the sort table, no folders.
    static ESCResult RunBuild(wxWindow* parent, CSearchClient* client, const char* text,
                              TLookupTable<SSortWordIndexRow>* sortTable);

    // IBuildProgressDialog
    std::shared_ptr<CSearchProgressLogic> GetLogic() override { return m_logic; }
    void RunModal() override { wxDialog::ShowModal(); }

    // ISearchProgressView
    void SetRanges(int low, int high) override;
    void SetPositions(int file, int overall) override;
    void SetStatusText(const std::string& text) override;
    void SetDetailText(const std::string& text) override;
    void SetCaption(const std::string& text) override;
    void EnableCancel(bool enable) override;
    void ShowCancel(bool show) override;
    bool IsShown() override { return wxDialog::IsShown(); }
    void ShowCentred() override;
    void EndDialog(bool cancelled) override;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    CBuildSearchUI& m_ui;
    std::shared_ptr<CSearchProgressLogic> m_logic;
    wxGauge* m_pFile = nullptr;
    wxGauge* m_pOverall = nullptr;
    wxStaticText* m_pStatus = nullptr;
    wxStaticText* m_pDetail = nullptr;
    wxButton* m_pCancel = nullptr;
    int m_nLow = 0;
};

// The threaded client entry points: the build on a worker behind the modal dialog over the
// parent window. A client that is none of this area's answers 1 without a dialog.
ESCResult SearchClientBuildThreaded(const std::shared_ptr<CSearchCX>& client, wxWindow* parent, unsigned count,
                                    const CDocumentDir* folders, const char* noiseWordFile, int rebuildAll,
                                    TLookupTable<SSortWordIndexRow>* sortTable);
// A client made without arguments and never opened runs the second form with the text; the
// build it starts refuses for want of folders.
ESCResult SearchClientBuildFileThreaded(const char* text, wxWindow* parent, TLookupTable<SSortWordIndexRow>* sortTable);
