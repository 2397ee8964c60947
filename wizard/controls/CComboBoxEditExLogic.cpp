/*
 * Keeps an editable combo box's state and tells an optional view what to show, so it also works
 * with no view set. Typing comes in through OnEditChange, which stores the text and refills the
 * pop-up from the entry set; keys and the pop-up's mouse then take matches through SetTextEx.
 * Accepting goes through AddString and SetCurSelQuiet. The first typed or set text keeps the old
 * one in m_strPreEdit, and m_bPreEditSaved guards it until ResetEdit runs when the focus leaves.
 */
#include "wizard/controls/CComboBoxEditExLogic.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {
// The list box sorts its entries as Windows' sorted lists do: without regard to case first.
bool ListOrder(const std::string& a, const std::string& b)
{
    // Texts equal but for case fall back to byte order, so "Anna" and "anna" have a fixed order
    // and do not count as equal.
    const int folded = strcasecmp(a.c_str(), b.c_str());
    return folded != 0 ? folded < 0 : a < b;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}
} // namespace

// ---- entries and items ----

int CComboBoxEditExLogic::AppendItem(const std::string& text, long data)
{
    m_items.push_back({text, data});
    if (m_pView)
        m_pView->ItemsChanged();
    return int(m_items.size()) - 1;
}

long CComboBoxEditExLogic::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].data : 0;
}

// Starts one past after and ends on after itself: with three items and after 1 it looks at 2, 0
// and 1. With no items the loop never runs, so the modulo never divides by zero.
int CComboBoxEditExLogic::FindString(int after, const std::string& prefix) const
{
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        const int index = ((after < 0 ? -1 : after) + step) % count;
        if (StartsWithNoCase(m_items[size_t(index)].text, prefix))
            return index;
    }
    return -1;
}

int CComboBoxEditExLogic::AddString(const std::string& text)
{
    if (text.empty())
        return -1;
    // The set decides whether a text is new, and it compares with case, so "Anna" and "anna"
    // become two entries.
    if (m_setEntries.insert(text).second)
        return AppendItem(text, 0);
    const int searched = std::min(GetCount(), int(m_setEntries.size()));
    for (int index = 0; index < searched; ++index)
        if (m_items[size_t(index)].text == text)
            return index;
    return -1;
}

int CComboBoxEditExLogic::DeleteString(const std::string& text)
{
    if (m_setEntries.erase(text) == 0)
        return -1;
    const int index = FindString(-1, text);
    if (index < 0)
        return -1;
    m_items.erase(m_items.begin() + index);
    // The selection follows its item: with item 3 selected, erasing item 1 makes it 2, and erasing
    // item 3 leaves none.
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    if (m_pView)
        m_pView->ItemsChanged();
    return GetCount();
}

std::string CComboBoxEditExLogic::GetBestMatch(const std::string& typed) const
{
    std::string best;
    // Starting at -1 lets the first entry win even when nothing agrees.
    int bestCount = -1;
    for (const std::string& entry : m_vecPopup) {
        int count = 0;
        // Typed "Ann" scores 3 against "Ann" (two letters and the common end) but 2 against
        // "Anna", so the exact entry wins.
        for (size_t i = 1;; ++i) {
            const bool entryEnds = i >= entry.size(), typedEnds = i >= typed.size();
            if (entryEnds && typedEnds) {
                ++count; // both end together: the terminating position agrees too
                break;
            }
            if (entryEnds || typedEnds || entry[i] != typed[i])
                break;
            ++count;
        }
        if (count > bestCount) {
            bestCount = count;
            best = entry;
        }
    }
    return best;
}

int CComboBoxEditExLogic::GetItemText(int index, std::string& text) const
{
    // An index out of range leaves text as it was, and the index comes back unchanged either way.
    if (index != -1 && index >= 0 && index < GetCount())
        text = m_items[size_t(index)].text;
    return index;
}

void CComboBoxEditExLogic::ResetContent()
{
    m_setEntries.clear();
    m_items.clear();
    m_nCurSel = -1;
    if (m_pView)
        m_pView->ItemsChanged();
}

// An index outside the items, such as AddString's -1, clears the selection but leaves the field's
// text alone. Unlike SetTextEx, this neither saves the old text nor adds an entry.
bool CComboBoxEditExLogic::SetCurSelQuiet(int index)
{
    // Selecting an item shows its text in the field, as the combo box does.
    if (index < 0 || index >= GetCount()) {
        m_nCurSel = -1;
        if (m_pView)
            m_pView->ShowSelection(-1);
        return false;
    }
    m_nCurSel = index;
    m_strText = m_items[size_t(index)].text;
    if (m_pView) {
        m_pView->ShowSelection(index);
        m_pView->ShowText(m_strText);
    }
    return true;
}

void CComboBoxEditExLogic::SetTextEx(const std::string& text)
{
    // Later calls must not overwrite m_strPreEdit: after the arrows have walked through several
    // entries, Escape still has to bring back the text from before the first one.
    if (!m_bPreEditSaved) {
        m_strPreEdit = m_strText;
        m_bPreEditSaved = true;
    }
    m_strText = text;
    if (m_pView)
        m_pView->ShowText(text);
    if (m_bAutoAdd)
        AddString(text);
}

// ---- the pop-up ----

int CComboBoxEditExLogic::PopupRows() const { return std::min(MatchCount() + 1, kMaxPopupRows); }

void CComboBoxEditExLogic::SetPopupEntries(std::vector<std::string> entries)
{
    // The set hands its entries over in byte order, "AZ" before "Ab"; sorting here puts "Ab"
    // first.
    std::sort(entries.begin(), entries.end(), ListOrder);
    m_vecPopup = std::move(entries);
}

void CComboBoxEditExLogic::FillMatchList()
{
    std::vector<std::string> matches;
    // An empty text matches nothing rather than everything. The comparison heeds case, unlike
    // FindString: "An" finds "Anna" but not "anna".
    if (!m_strText.empty())
        for (const std::string& entry : m_setEntries)
            if (entry.compare(0, m_strText.size(), m_strText) == 0)
                matches.push_back(entry);
    SetPopupEntries(std::move(matches));
}

// Only the display goes: m_vecPopup and m_nPopupSel keep their values.
void CComboBoxEditExLogic::Hide()
{
    if (!m_bPopupShown)
        return;
    m_bPopupShown = false;
    if (m_pView)
        m_pView->HidePopup();
}

void CComboBoxEditExLogic::ResetEdit()
{
    m_bTyping = false;
    m_bPreEditSaved = false;
}

void CComboBoxEditExLogic::StepPopup(int step)
{
    const int count = MatchCount();
    if (count == 0)
        return;
    // Wraps at both ends: with three entries, down from 2 gives 3 and so 0, up from 0 gives -1 and
    // so 2. The matches are not refilled, so the walk stays in the same list although the field's
    // text changes.
    int index = m_nPopupSel + step;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    m_nPopupSel = index;
    if (m_pView)
        m_pView->SelectPopupEntry(index);
    SetTextEx(m_vecPopup[size_t(index)]);
}

// ---- the person ----

void CComboBoxEditExLogic::OnEditChange(const std::string& text)
{
    if (!m_bPreEditSaved) {
        m_strPreEdit = m_strText;
        m_bPreEditSaved = true;
    }
    m_strText = text;
    // With the pop-up suppressed the text is stored but m_bTyping is not set here, so AcceptTyped
    // has nothing to add or select.
    if (m_bSuppressPopup)
        return;
    OnBeforeEdit();
    m_bTyping = true;
    FillMatchList();
    if (MatchCount() > 0) {
        m_bPopupShown = true;
        // The first match is only highlighted; the field keeps what was typed until Tab, an arrow
        // or a click takes an entry.
        m_nPopupSel = 0;
        if (m_pView)
            m_pView->ShowPopup(m_vecPopup, PopupRows(), 0);
    } else {
        Hide();
        m_nPopupSel = -1;
    }
}

bool CComboBoxEditExLogic::OnChar(char32_t character)
{
    if (character == '\t' || character == '\r' || character == '\n')
        return false;
    if (!m_bFileNameFilter)
        return true;
    // A file name holds one dot: counted in the text as it stands, so a dot typed and deleted
    // again can be typed anew.
    bool refused = std::strchr("\"*/:<>?\\|", int(character)) != nullptr && character != 0;
    if (character == '.' && std::count(m_strText.begin(), m_strText.end(), '.') > 0)
        refused = true;
    if (refused && m_pView)
        m_pView->Beep();
    return !refused;
}

void CComboBoxEditExLogic::AcceptTyped()
{
    if (!m_bTyping)
        return;
    // An empty text gives -1 and so clears the selection; a known one selects its item without
    // being added again.
    SetCurSelQuiet(AddString(m_strText));
    m_bTyping = false;
}

void CComboBoxEditExLogic::OnTabAccept() { AcceptTyped(); }

void CComboBoxEditExLogic::OnEscape()
{
    Hide();
    // m_strPreEdit goes in by reference. If no old text was saved, SetTextEx first copies the
    // current text into it, and so into its own parameter, and the field keeps what it shows. A
    // copy passed here would bring back a stale text.
    SetTextEx(m_strPreEdit);
}

bool CComboBoxEditExLogic::OnKey(EKey key, bool shift, bool nextIsOk)
{
    switch (key) {
    case EKey::Tab:
        if (m_bPopupShown) {
            // Tab takes the highlighted entry, while Return accepts the field as it stands: with
            // "An" typed and "Anna" highlighted, Tab gives "Anna" and Return "An".
            const bool fromPopup = m_nPopupSel >= 0 && m_nPopupSel < MatchCount();
            const std::string text = fromPopup ? m_vecPopup[size_t(m_nPopupSel)] : GetBestMatch(m_strText);
            SetTextEx(text);
            Hide();
        }
        OnTabAccept();
        if (m_pView)
            m_pView->MoveFocus(shift);
        return true;
    case EKey::Return:
        Hide();
        AcceptTyped();
        // The text is accepted by now; only the command and the focus need a view. An Enter
        // command goes before OK.
        if (!m_pView)
            return true;
        if (m_bEnterCommandOn)
            m_pView->SendCommand(m_nEnterCommand);
        else if (nextIsOk)
            m_pView->SendCommand(kIdOk);
        else
            m_pView->MoveFocus(false);
        return true;
    case EKey::Escape: {
        // The key goes on to the field either way.
        OnEscape();
        return false;
    }
    case EKey::Up:
    case EKey::Down:
        if (!m_bPopupShown)
            return false;
        StepPopup(key == EKey::Up ? -1 : +1);
        return true;
    case EKey::Delete:
        return m_bPopupShown && SwallowsDeleteInPopup();
    case EKey::Other:
        break;
    }
    return false;
}

bool CComboBoxEditExLogic::OnDroppedListKey(EKey key)
{
    if (!m_bDroppedDown)
        return false;
    if (key == EKey::Delete && m_nCurSel >= 0) {
        // A copy is needed because DeleteString erases items while it still uses the text.
        std::string text;
        GetItemText(m_nCurSel, text);
        DeleteString(text);
        SetTextEx("");
    }
    return false;
}

bool CComboBoxEditExLogic::OnWheel(int) { return false; }

void CComboBoxEditExLogic::OnKillFocus(bool toPopup)
{
    // Unlike AcceptTyped, an index of -1 leaves the selection alone here. With adding off, the
    // text is only completed: "an" selects "Anna" if that is the first item beginning so.
    if (m_bTyping) {
        if (m_bAutoAdd) {
            const int index = AddString(m_strText);
            if (index >= 0)
                SetCurSelQuiet(index);
        } else {
            const int index = FindString(-1, m_strText);
            if (index >= 0)
                SetCurSelQuiet(index);
        }
    }
    // Has to follow the block above, which still needs m_bTyping.
    ResetEdit();
    if (!toPopup)
        Hide();
}

void CComboBoxEditExLogic::OnMouseDown()
{
    OnBeforeEdit();
    Hide();
}

void CComboBoxEditExLogic::OnPopupHover(int index)
{
    if (index >= 0 && index < MatchCount()) {
        // Only the highlight moves; OnPopupClick later takes the entry remembered here.
        m_nPopupSel = index;
        if (m_pView)
            m_pView->SelectPopupEntry(index);
    }
}

void CComboBoxEditExLogic::OnPopupClick()
{
    if (m_nPopupSel < 0 || m_nPopupSel >= MatchCount())
        return;
    SetTextEx(m_vecPopup[size_t(m_nPopupSel)]);
    Hide();
    if (m_pView)
        m_pView->MoveFocus(false);
}
