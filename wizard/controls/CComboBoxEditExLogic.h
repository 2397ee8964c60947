#pragma once
// The editable combo box that completes typed names, without its window: the combo box's own
// items, the set of entries added through AddString, the field's text, and the pop-up list of
// the entries that begin with the typed text, shown directly below the combo box while the
// person types. The arrow keys (and, in the character-name box, the wheel) walk the pop-up and
// copy its entry into the field; Tab and Enter accept; Escape restores the text the field had
// before typing. The window (wizard/wx/controls/CComboBoxEditEx.h) forwards keys, characters, focus and
// the pop-up's mouse, and shows what IComboBoxView is told.
#include <set>
#include <string>
#include <vector>

class IComboBoxView {
public:
    virtual ~IComboBoxView() = default;
    // The combo box's items changed (added, deleted, emptied).
    virtual void ItemsChanged() {}
    // The field shows this text and the list this selection (−1 none); the window must not
    // report it back as typing.
    virtual void ShowText(const std::string& text) { (void)text; }
    virtual void ShowSelection(int index) { (void)index; }
    // The pop-up shows the entries, `rows` item heights tall, with the entry selected; or goes.
    virtual void ShowPopup(const std::vector<std::string>& entries, int rows, int selected)
    {
        (void)entries, (void)rows, (void)selected;
    }
    virtual void HidePopup() {}
    virtual void SelectPopupEntry(int index) { (void)index; }
    virtual void Beep() {}
    // A command to the dialog (IDOK, or the Enter command).
    virtual void SendCommand(int id) { (void)id; }
    // Cancel to the top-level window above the field (posted).
    virtual void PostCancel() {}
    virtual void MoveFocus(bool backward) { (void)backward; }
};

class CComboBoxEditExLogic {
public:
    enum class EKey { Tab, Return, Escape, Up, Down, Delete, Other };
    static constexpr int kIdOk = 1;
    // At most this many item heights tall: the matches and one more.
    static constexpr int kMaxPopupRows = 7;

    CComboBoxEditExLogic() = default;
    virtual ~CComboBoxEditExLogic() = default;
    CComboBoxEditExLogic(const CComboBoxEditExLogic&) = delete;
    CComboBoxEditExLogic& operator=(const CComboBoxEditExLogic&) = delete;

    void SetView(IComboBoxView* view) { m_pView = view; }

    // ---- the entries and the combo box's items ----
    // −1 for an empty text; a new text is added to the set and appended to the combo box; a
    // known one answers the index of its equal item.
    int AddString(const std::string& text);
    int DeleteString(const std::string& text);
    // The pop-up's entry that agrees longest with the typed text after its first character;
    // the earliest on ties.
    std::string GetBestMatch(const std::string& typed) const;
    int GetItemText(int index, std::string& text) const;
    void ResetContent();
    bool SetCurSelQuiet(int index);
    // The field's new text; the first time since the last acceptance the old text is kept to
    // restore (Escape).
    void SetTextEx(const std::string& text);
    // Appends an item to the combo box alone (the entry set is not touched); answers its index.
    int AppendItem(const std::string& text, long data);
    long GetItemData(int index) const;
    int GetCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_nCurSel; }
    // The combo box's own case-blind prefix search from the item after `after` (−1: from the
    // start), wrapping; −1 when nothing matches.
    int FindString(int after, const std::string& prefix) const;

    // ---- what the person does ----
    // The field's text changed by typing (not by the control itself).
    void OnEditChange(const std::string& text);
    // A typed character; false: refused (swallowed, with a beep when refused by the filter).
    bool OnChar(char32_t character);
    // A key in the field; true: swallowed. nextIsOk: the next tab stop is the dialog's OK.
    virtual bool OnKey(EKey key, bool shift, bool nextIsOk);
    // A key on the combo box while its own list is dropped down; true: swallowed.
    bool OnDroppedListKey(EKey key);
    // The wheel over the field; true: swallowed.
    virtual bool OnWheel(int delta);
    // The field lost the focus (toPopup: to the pop-up).
    virtual void OnKillFocus(bool toPopup);
    // A mouse button went down on the combo box: the pop-up goes.
    void OnMouseDown();
    void OnPopupHover(int index);
    void OnPopupClick();

    // ---- settings and state ----
    void SetFileNameFilter(bool on) { m_bFileNameFilter = on; }
    void SetSuppressPopup(bool on) { m_bSuppressPopup = on; }
    void SetEnterCommand(bool on, int command = 0)
    {
        m_bEnterCommandOn = on;
        m_nEnterCommand = command;
    }
    void SetAutoAdd(bool on) { m_bAutoAdd = on; }
    void SetDroppedDown(bool dropped) { m_bDroppedDown = dropped; }
    const std::string& Text() const { return m_strText; }
    bool IsPopupShown() const { return m_bPopupShown; }
    const std::vector<std::string>& PopupEntries() const { return m_vecPopup; }
    int PopupSelection() const { return m_nPopupSel; }
    int PopupRows() const;
    int MatchCount() const { return int(m_vecPopup.size()); }
    bool IsTyping() const { return m_bTyping; }
    const std::set<std::string>& EntrySet() const { return m_setEntries; }

protected:
    // Fills the pop-up with the matches of the field's text (sorted, as the list sorts).
    virtual void FillMatchList();
    virtual void OnBeforeEdit() {}
    // Escape in the field.
    virtual void OnEscape();
    // After Tab took the pop-up's text: the base accepts a typed text as Enter does.
    virtual void OnTabAccept();
    // Delete while the pop-up is shown goes no further.
    virtual bool SwallowsDeleteInPopup() const { return true; }
    IComboBoxView* View() const { return m_pView; }
    // The pop-up's entries, sorted as the list box sorts them.
    void SetPopupEntries(std::vector<std::string> entries);
    void Hide();
    void ResetEdit();
    // Enter's acceptance of a typed text: added, selected quietly, typing over.
    void AcceptTyped();
    void StepPopup(int step);

    std::string m_strPreEdit;
    bool m_bPreEditSaved = false;
    bool m_bTyping = false;
    bool m_bAutoAdd = true;

private:
    struct SItem {
        std::string text;
        long data = 0;
    };

    bool m_bSuppressPopup = false;
    bool m_bFileNameFilter = false;
    std::set<std::string> m_setEntries;
    std::vector<SItem> m_items;
    int m_nCurSel = -1;
    std::string m_strText;
    std::vector<std::string> m_vecPopup;
    bool m_bPopupShown = false;
    int m_nPopupSel = -1;
    bool m_bEnterCommandOn = false;
    int m_nEnterCommand = 0;
    bool m_bDroppedDown = false;
    IComboBoxView* m_pView = nullptr;
};
