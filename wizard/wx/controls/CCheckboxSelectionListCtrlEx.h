#pragma once
// The window of the check-box list the wizard pages place (CCheckboxSelectionListCtrlExLogic):
// a report list whose column 0 shows each row's check box and whose header carries the
// tri-state box, column 1 a colour swatch before the name when asked, each row in its own
// colour. It shows the rows the logic holds (a virtual list) and forwards clicks, double
// clicks, header clicks and focus; the parent hears of changes through the events of
// wizard/wx/controls/WizardEvents.h.
#include "wizard/controls/CCheckboxSelectionListCtrlExLogic.h"

#include <wx/listctrl.h>

#include <map>
#include <memory>

class wxImageList;

class CCheckboxSelectionListCtrlEx : public wxListCtrl, private ICheckboxListView {
public:
    CCheckboxSelectionListCtrlEx(wxWindow* parent, wxWindowID id, bool sortable, int columnCount,
                                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CCheckboxSelectionListCtrlEx() override;

    CCheckboxSelectionListCtrlExLogic& Logic() { return m_logic; }
    // The page's calls, as the list's own operations.
    int InsertRow(int row, const wxString& text, bool flag, intptr_t colour, int image = -1);
    void SetColumnLabel(const wxString& label, int column) { m_logic.SetColumnLabel(label.utf8_string(), column); }
    void ResetColumns() { m_logic.ResetColumns(); }
    bool IsItemSelected(int row) const { return m_logic.IsItemSelected(row); }
    void SetReadOnly(bool on) { m_logic.SetReadOnly(on); }
    void SetShowSwatches(bool on) { m_logic.SetShowSwatches(on); }

    // The box images: unchecked, checked, mixed, then the same dimmed.
    enum : int { kImgUnchecked = 0, kImgChecked = 1, kImgMixed = 2, kImgDimOffset = 3, kFirstSwatch = 6 };
    // The image a row's check cell shows, and the header's.
    int CheckImage(int row) const;
    int HeaderImage() const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // ICheckboxListView
    void InvalidateRows(int row) override;
    void ColumnsChanged() override;
    void HeaderChanged() override;
    void SelectionChanged(int row, int newState) override;
    void Clicked() override;
    void DoubleClicked(int row, int column) override;

    void BuildImages();
    int SwatchImage(int row) const;
    void OnMouseDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    CCheckboxSelectionListCtrlExLogic m_logic;
    std::unique_ptr<wxImageList> m_images;
    // Swatch images by colour and pattern, made when a row first shows one.
    mutable std::map<std::pair<uint32_t, int>, int> m_swatches;
    mutable wxItemAttr m_attr;
    bool m_bShowingColumns = false;
};
