#pragma once
// A splitter whose bar stays where the program put it: it can be neither dragged nor reset.
#include <wx/splitter.h>

class QVSplitterWnd : public wxSplitterWindow {
public:
    QVSplitterWnd(wxWindow* parent, wxWindowID id = wxID_ANY);

protected:
    // The bar is never under the pointer, so no drag starts and the cursor does not change.
    bool SashHitTest(int x, int y) override;
    void OnDoubleClickSash(int x, int y) override;
};
