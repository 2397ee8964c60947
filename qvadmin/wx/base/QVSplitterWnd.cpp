#include "qvadmin/wx/base/QVSplitterWnd.h"

QVSplitterWnd::QVSplitterWnd(wxWindow* parent, wxWindowID id)
    : wxSplitterWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_NOBORDER | wxSP_3DSASH)
{
    SetMinimumPaneSize(1);
}

bool QVSplitterWnd::SashHitTest(int, int) { return false; }

void QVSplitterWnd::OnDoubleClickSash(int, int) {}
