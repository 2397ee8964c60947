#pragma once
// The windows of a text import: the modeless progress dialog "Importing Transcript", the modal
// question "Transcript Import Query", and the converter's way to them.
#include "fileutil/wx/WxWindowHelpers.h"
#include "transcripts/textimport/CImportDialogLogic.h"
#include "transcripts/textimport/IImportDialogs.h"

#include <memory>

class wxButton;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class CImportProgress : public XDlg {
public:
    explicit CImportProgress(wxWindow* owner);

    void SetFile(const std::string& path, int startingPage, int linesPerPage);
    // Shows the counts, moves the bar and lets waiting events through; false (the dialog
    // hidden) once Cancel was pressed.
    bool Update(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position, uint32_t total);
    CImportProgressLogic& Logic() { return m_logic; }
    wxButton* CancelButton() const { return m_cancel; }

private:
    CImportProgressLogic m_logic;
    wxStaticText* m_file;
    wxStaticText* m_startingPage;
    wxStaticText* m_page;
    wxStaticText* m_line;
    wxStaticText* m_linesPerPage;
    wxStaticText* m_pagesFound;
    wxStaticText* m_withoutNumbers;
    wxGauge* m_bar;
    wxButton* m_cancel;
};

class CImportQuery : public XDlg {
public:
    static constexpr int kIdCancelImport = 3;

    // ShowModal answers 1 (Ignore), 2 (the second button, Escape, closing) or 3 (Cancel Import)
    // and sets answer.
    CImportQuery(int lastPageNumber, const std::string& message, uint32_t flags, int& answer, wxWindow* parent);

    wxButton* IgnoreButton() const { return m_ignore; }
    wxButton* SecondButton() const { return m_second; }
    wxButton* CancelImportButton() const { return m_cancelImport; }

private:
    CImportQueryLogic m_logic;
    int& m_answer;
    wxButton* m_ignore;
    wxButton* m_second;
    wxButton* m_cancelImport;
};

// The converter's dialogs over an owner window; the owner stays disabled while the progress
// dialog is up.
class CWxImportDialogs : public IImportDialogs {
public:
    explicit CWxImportDialogs(wxWindow* owner);
    ~CWxImportDialogs() override;

    bool StartProgress(const std::string& path, int startingPage, int linesPerPage) override;
    bool UpdateProgress(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position,
                        uint32_t total) override;
    void EndProgress() override;
    int Ask(int lastPageNumber, const std::string& message, uint32_t flags, int& answer) override;
    void ShowPendingError() override;

    CImportProgress* Progress() const { return m_progress; }

private:
    wxWindow* m_owner;
    CImportProgress* m_progress = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
};
