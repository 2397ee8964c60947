#pragma once
// The strip above the report view: the heading of the shown entity with its icon, following
// the document's updates; F5 refreshes the document.
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/reports/CReportHeadingLogic.h"

#include <wx/panel.h>

#include <memory>

class wxImageList;

class CReportHeadingView : public wxPanel, public IAdminView {
public:
    CReportHeadingView(wxWindow* parent, CAdminDoc* doc, IEntityFrame* frame);
    ~CReportHeadingView() override;

    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    const CReportHeadingLogic& Logic() const { return m_logic; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CReportHeadingLogic m_logic;
    std::unique_ptr<wxImageList> m_images;
};
