/*
 * Connects an editable wxComboBox to a logic object that decides what typing, keys, the wheel,
 * focus and pop-up clicks mean. The handlers bound in Init() pass wx events to the logic, which
 * answers through the IComboBoxView methods: these change the field, the item list or the pop-up,
 * or send commands to the dialog. While they write to the combo box they raise m_bOwnChange, so
 * that events caused by the write are not taken for the user's input. The pop-up is built by the
 * first ShowPopup(), so code that touches it must allow for a null pointer.
 */
#include "wizard/wx/controls/CComboBoxEditEx.h"

#include <wx/button.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

CListBoxEx::CListBoxEx(wxWindow* parent, CComboBoxEditEx& combo) : wxListBox(parent, wxID_ANY), m_combo(combo)
{
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        const int index = HitTest(event.GetPosition());
        if (index != wxNOT_FOUND)
            m_combo.Logic().OnPopupHover(index);
        event.Skip();
    });
    // The entry is reported as hovered first because OnPopupClick() takes no index: it has to act
    // on the entry the logic already holds. A release below the last entry hits nothing and leaves
    // the pop-up as it is.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        const int index = HitTest(event.GetPosition());
        if (index != wxNOT_FOUND) {
            m_combo.Logic().OnPopupHover(index);
            // After GTK has finished with the click: the pop-up goes.
            m_combo.CallAfter([combo = &m_combo] { combo->Logic().OnPopupClick(); });
        }
        event.Skip();
    });
}

CComboBoxEditEx::CComboBoxEditEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CComboBoxEditEx(parent, id, std::make_unique<CComboBoxEditExLogic>(), pos, size)
{
}

// The logic is passed in so that a derived class can supply its own. The base window is complete
// and m_pLogic is set before Init() binds the handlers, as they use both.
CComboBoxEditEx::CComboBoxEditEx(wxWindow* parent, wxWindowID id, std::unique_ptr<CComboBoxEditExLogic> logic,
                                 const wxPoint& pos, const wxSize& size)
    : wxComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxTE_PROCESS_ENTER | wxWANTS_CHARS),
      m_pLogic(std::move(logic))
{
    Init();
}

void CComboBoxEditEx::Init()
{
    m_pLogic->SetView(this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (!m_bOwnChange)
            m_pLogic->OnEditChange(GetValue().utf8_string());
        event.Skip();
    });
    Bind(wxEVT_CHAR_HOOK, &CComboBoxEditEx::OnCharHook, this);
    Bind(wxEVT_CHAR, &CComboBoxEditEx::OnChar, this);
    // The wheel event goes on to wx only when the logic did not use it; otherwise the combo box
    // would also act on the same turn.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (!m_pLogic->OnWheel(event.GetWheelRotation()))
            event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_pLogic->OnMouseDown();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_pLogic->OnKillFocus(false);
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        m_pLogic->SetDroppedDown(true);
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        m_pLogic->SetDroppedDown(false);
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        // An item chosen from the combo box's own list.
        if (!m_bOwnChange && GetSelection() != wxNOT_FOUND)
            m_pLogic->SetCurSelQuiet(GetSelection());
        event.Skip();
    });
}

// The logic is detached first, so it cannot call back into a window that is being torn down. The
// pop-up is a child of the top-level window, not of this control, and would outlive it if it were
// not destroyed here.
CComboBoxEditEx::~CComboBoxEditEx()
{
    m_pLogic->SetView(nullptr);
    if (m_popup)
        m_popup->Destroy();
}

// Until MeasureRows() has found the real height this is an estimate from the font: a character
// height of 17 gives 25.
int CComboBoxEditEx::ItemHeight() const { return m_nRowHeight > 0 ? m_nRowHeight : GetCharHeight() + 8; }

void CComboBoxEditEx::MeasureRows()
{
    // GTK's list rows are as tall as its theme makes them and wx does not tell: found once the
    // list is on the screen, where the entry under a point changes from the first to the second.
    if (m_nRowHeight > 0 || !m_list || m_list->GetCount() < 2)
        return;
    m_list->Update();
    // With rows 24 pixels high, y = 1 to 23 hits entry 0 and y = 24 hits entry 1, so the height is
    // 24. It is stored only if entry 0 also lies at y = 0; otherwise m_nRowHeight stays 0 and the
    // next ShowPopup() tries again.
    for (int y = 1; y < 200; ++y)
        if (m_list->HitTest(wxPoint(4, y)) == 1) {
            const int first = m_list->HitTest(wxPoint(4, 0)) == 0 ? 0 : -1;
            if (first == 0)
                m_nRowHeight = y;
            return;
        }
}

// Rebuilds the native list from the logic. Set() and SetSelection() both disturb the edit field,
// so the typed text is saved before them and put back last.
void CComboBoxEditEx::ItemsChanged()
{
    m_bOwnChange = true;
    const wxString text = GetValue();
    wxArrayString items;
    for (int i = 0; i < m_pLogic->GetCount(); ++i) {
        std::string item;
        m_pLogic->GetItemText(i, item);
        items.Add(wxString::FromUTF8(item));
    }
    Set(items);
    if (m_pLogic->GetCurSel() >= 0)
        SetSelection(m_pLogic->GetCurSel());
    ChangeValue(text);
    m_bOwnChange = false;
}

void CComboBoxEditEx::ShowText(const std::string& text)
{
    m_bOwnChange = true;
    ChangeValue(wxString::FromUTF8(text));
    SetInsertionPointEnd();
    m_bOwnChange = false;
}

// An index outside the list, such as -1, leaves the present selection alone.
void CComboBoxEditEx::ShowSelection(int index)
{
    m_bOwnChange = true;
    if (index >= 0 && index < int(GetCount()))
        SetSelection(index);
    m_bOwnChange = false;
}

void CComboBoxEditEx::ShowPopup(const std::vector<std::string>& entries, int rows, int selected)
{
    if (!m_popup) {
        m_popup = new wxPopupWindow(wxGetTopLevelParent(this), wxBORDER_SIMPLE);
        m_list = new CListBoxEx(m_popup, *this);
    }
    wxArrayString items;
    for (const std::string& entry : entries)
        items.Add(wxString::FromUTF8(entry));
    m_list->Set(items);
    // On the first showing this size rests on the estimated row height. Rows can be measured only
    // once the list is visible, so the size is corrected after Show(): 5 rows estimated at 25
    // start at 125 pixels and become 150 if the real height is 30. A list with fewer than two
    // entries cannot be measured and keeps the estimate.
    const wxSize size(GetSize().x, rows * ItemHeight());
    m_list->SetSize(size);
    m_popup->SetClientSize(size);
    // Directly below the combo box, at its bottom-left corner.
    m_popup->Move(ClientToScreen(wxPoint(0, GetSize().y)));
    if (selected >= 0 && selected < int(m_list->GetCount()))
        m_list->SetSelection(selected);
    if (!m_popup->IsShown())
        m_popup->Show();
    if (m_nRowHeight <= 0) {
        MeasureRows();
        if (m_nRowHeight > 0) {
            const wxSize measured(GetSize().x, rows * ItemHeight());
            m_list->SetSize(measured);
            m_popup->SetClientSize(measured);
        }
    }
    SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CComboBoxEditEx::HidePopup()
{
    if (m_popup)
        m_popup->Hide();
}

void CComboBoxEditEx::SelectPopupEntry(int index)
{
    if (m_list && index >= 0 && index < int(m_list->GetCount()))
        m_list->SetSelection(index);
}

void CComboBoxEditEx::Beep() { wxBell(); }

// The event is handled before this returns, so the dialog's handler runs inside the logic's call.
void CComboBoxEditEx::SendCommand(int id)
{
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top)
        return;
    // A button of that number is pressed as the person would; any other command goes to the
    // dialog as a menu command.
    if (auto* button = dynamic_cast<wxButton*>(top->FindWindow(id == CComboBoxEditExLogic::kIdOk ? wxID_OK : id))) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return;
    }
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    top->GetEventHandler()->ProcessEvent(command);
}

// Queued, unlike SendCommand(), so that the key handler which led here has returned before the
// dialog reacts. QueueEvent() takes ownership of the event, which must therefore be on the heap
// and not be deleted here.
void CComboBoxEditEx::PostCancel()
{
    if (wxWindow* top = wxGetTopLevelParent(this)) {
        auto* cancel = new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL);
        cancel->SetEventObject(top);
        top->GetEventHandler()->QueueEvent(cancel);
    }
}

void CComboBoxEditEx::MoveFocus(bool backward)
{
    Navigate(backward ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
}

// Only the first later sibling able to take the focus counts; hidden and disabled ones are passed
// over. With no such sibling the answer is false, even if an OK button stands earlier in the
// order.
bool CComboBoxEditEx::NextTabStopIsOk() const
{
    for (wxWindow* next = GetNextSibling(); next; next = next->GetNextSibling())
        if (next->IsShown() && next->IsEnabled() && next->CanAcceptFocus())
            return next->GetId() == wxID_OK;
    return false;
}

// Runs before the focused field sees the key. Keys outside the switch are skipped at once, so they
// reach OnChar() as characters or the field as usual.
void CComboBoxEditEx::OnCharHook(wxKeyEvent& event)
{
    using EKey = CComboBoxEditExLogic::EKey;
    EKey key = EKey::Other;
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        key = EKey::Tab;
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        key = EKey::Return;
        break;
    case WXK_ESCAPE:
        key = EKey::Escape;
        break;
    case WXK_UP:
        key = EKey::Up;
        break;
    case WXK_DOWN:
        key = EKey::Down;
        break;
    case WXK_DELETE:
        key = EKey::Delete;
        break;
    default:
        event.Skip();
        return;
    }
    // A key used by the dropped list must not reach OnKey() as well, or it would act twice.
    // Returning without Skip() ends its journey here.
    if (m_pLogic->OnDroppedListKey(key))
        return;
    const bool swallowed = m_pLogic->OnKey(key, event.ShiftDown(), NextTabStopIsOk());
    // Escape never goes on: the dialog would end on it by itself, and the box has decided
    // already whether it does.
    if (!swallowed && key != EKey::Escape)
        event.Skip();
}

void CComboBoxEditEx::OnChar(wxKeyEvent& event)
{
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || character < 32) {
        event.Skip();
        return;
    }
    // The result has the opposite sense to OnKey(): true lets the character into the field, false
    // drops it. Control characters below 32, such as Backspace (8), have already gone through
    // without being asked about.
    if (m_pLogic->OnChar(char32_t(character)))
        event.Skip();
}
