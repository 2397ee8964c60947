#pragma once
// The window of the auto-complete combo box (CComboBoxEditExLogic): an editable wxComboBox
// whose typing opens a pop-up list of the matching entries directly below it. The pop-up
// (CListBoxEx in a wxPopupWindow) never takes the keyboard focus, so the keys keep reaching
// the field (wxEVT_CHAR_HOOK, characters through wxEVT_CHAR); it follows the mouse and
// accepts a click. The beep of a refused character is wxBell().
#include "wizard/controls/CComboBoxEditExLogic.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/popupwin.h>

#include <memory>

class CComboBoxEditEx;

// The pop-up's list: the entry under the pointer is selected, a click takes it.
class CListBoxEx : public wxListBox {
public:
    CListBoxEx(wxWindow* parent, CComboBoxEditEx& combo);

private:
    CComboBoxEditEx& m_combo;
};

class CComboBoxEditEx : public wxComboBox, protected IComboBoxView {
public:
    CComboBoxEditEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~CComboBoxEditEx() override;

    CComboBoxEditExLogic& Logic() { return *m_pLogic; }
    // The pop-up's window (null until first shown) and its list.
    wxPopupWindow* Popup() const { return m_popup; }
    CListBoxEx* PopupList() const { return m_list; }
    // The height of one entry of the pop-up.
    int ItemHeight() const;

protected:
    CComboBoxEditEx(wxWindow* parent, wxWindowID id, std::unique_ptr<CComboBoxEditExLogic> logic,
                    const wxPoint& pos, const wxSize& size);

    // IComboBoxView
    void ItemsChanged() override;
    void ShowText(const std::string& text) override;
    void ShowSelection(int index) override;
    void ShowPopup(const std::vector<std::string>& entries, int rows, int selected) override;
    void HidePopup() override;
    void SelectPopupEntry(int index) override;
    void Beep() override;
    void SendCommand(int id) override;
    void PostCancel() override;
    void MoveFocus(bool backward) override;

private:
    friend class CListBoxEx;
    void Init();
    void OnCharHook(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    bool NextTabStopIsOk() const;
    void MeasureRows();

    std::unique_ptr<CComboBoxEditExLogic> m_pLogic;
    wxPopupWindow* m_popup = nullptr;
    CListBoxEx* m_list = nullptr;
    bool m_bOwnChange = false;
    int m_nRowHeight = 0;
};
