#pragma once
// The tab view of a repository window: the tabs "Cases", "Users" and "Groups" at the bottom,
// F5 reloads the repository.
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/wx/shell/QVTabView.h"

#include <functional>
#include <memory>

class CAdminView : public QVTabView, public IAdminView {
public:
    using MakeView = std::function<wxWindow*(wxWindow* parent)>;

    explicit CAdminView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CAdminView() override;

    // The initial update: the application images as tab images, then the three tabs (the given
    // makers, or the plain list when one is missing), "Cases" shown.
    void OnInitialUpdate(MakeView cases = {}, MakeView users = {}, MakeView groups = {});
    // Passes the update on to the views of the tabs.
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    // What F5 runs: the document's reload.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

private:
    void OnCharHook(wxKeyEvent& event);

    std::unique_ptr<wxImageList> m_appImages;
    std::function<void()> m_refresh;
};
