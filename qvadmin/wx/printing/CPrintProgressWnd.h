#pragma once
// The print progress window: a painted bar with the percentage (white on grey where filled,
// black on white beyond) and, when the job can be cancelled, a Cancel button that sets the
// job's flag. The owner is disabled while it is up.
#include "qvadmin/printing/CPrintProgress.h"

#include <wx/dialog.h>

class wxPanel;

class CPrintProgressWnd : public wxDialog, public IPrintProgressView {
public:
    CPrintProgressWnd(wxWindow* owner, const std::string& title, int* cancel);
    ~CPrintProgressWnd() override;
    void Update(int done, int total) override;
    void Close() override;
    wxPanel* Bar() const { return m_bar; }

private:
    void OnPaintBar(wxPaintEvent& event);
    wxWindow* m_owner;
    int* m_cancel;
    wxPanel* m_bar = nullptr;
    CPrintProgress m_progress;
    bool m_closed = false;
};
