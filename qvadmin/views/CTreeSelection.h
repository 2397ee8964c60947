#pragma once
// The multiple selection of the repository trees, decided over the items that are visible (all
// their ancestors expanded), in display order. The tree control only keeps the states: each
// item's selected state and the caret (the focused item). Mouse presses, keys and collapsing
// come here; the control's own selection handling is not used.
#include <vector>

class CTreeSelection {
public:
    using Item = const void*;

    // The tree as the selection sees it. The notices go to the tree's parent.
    class IHost {
    public:
        virtual ~IHost() = default;
        virtual std::vector<Item> VisibleItems() = 0;
        virtual std::vector<Item> Descendants(Item item) = 0;
        virtual bool IsSelected(Item item) = 0;
        virtual void SetSelected(Item item, bool selected) = 0;
        virtual Item GetCaret() = 0;
        // Moves the focus only; no selected state changes.
        virtual void SetCaret(Item item) = 0;
        // Ctrl+click asks before it toggles; the answer is not used.
        virtual void NotifySelChanging(Item item) {}
        virtual void NotifySelChanged(Item oldItem, Item newItem) = 0;
        virtual void NotifyKeyDown(int key) {}
    };

    enum class Key { Up, Down, PageUp, PageDown };
    enum class Press { Default, Handled, StartEditTimer };

    explicit CTreeSelection(IHost& host) : m_host(host) {}

    // Selects every visible item from anchor to item (both included, either order), deselects
    // the others and moves the caret to item; false, changing nothing, when neither is visible.
    bool SelectRange(Item anchor, Item item);
    void SelectOnClick(Item item, bool shift, bool ctrl);
    void ClearSelection();

    std::vector<Item> SelectedItems();
    int GetSelectedCount() { return static_cast<int>(SelectedItems().size()); }

    // hit: the item whose icon, label or state icon is under the pointer, or none. onCaretLabel:
    // the press is on the caret's label and the tree edits labels.
    Press OnLeftDown(Item hit, bool shift, bool ctrl, int x, int y, bool onCaretLabel);
    void OnLeftUp(bool shift, bool ctrl);
    // The pressed item when the pointer moved far enough to start dragging it, else none.
    Item OnMouseMove(int x, int y, int dragDx, int dragDy);
    // Timer of the pending label edit: whether to start editing the caret.
    bool OnEditTimer();
    void OnLeftDoubleClick() { m_bEditPending = false; }
    void OnRightDown(Item hit);
    // pageTarget: where the control would move the caret for Page Up/Down (none for the others).
    void OnKey(Key key, int keyCode, bool shift, Item pageTarget = nullptr);
    void OnCollapsing(Item item);

    Item Anchor() const { return m_hAnchor; }
    void SetAnchor(Item item) { m_hAnchor = item; }
    Item Pressed() const { return m_hPressed; }
    bool DeferredSelect() const { return m_bDeferredSelect; }
    bool EditPending() const { return m_bEditPending; }
    // False while the selection changes the states itself: the control's own selection notices
    // stop at the tree then.
    bool Notifying() const { return m_bNotify; }
    // An item that goes away must not stay anchor or pressed item.
    void Forget(Item item);

private:
    // The caret moves as the control moves it: the new caret selected, the old one not.
    void MoveCaret(Item to);

    IHost& m_host;
    bool m_bDeferredSelect = false;
    int m_pressX = 0, m_pressY = 0;
    Item m_hPressed = nullptr;
    Item m_hAnchor = nullptr;
    bool m_bNotify = true;
    bool m_bEditPending = false;
};

// What the trace calls the caret item by its image; "No item selected" for no item (image < 0).
const char* TreeImageKindName(int image, char (&other)[32]);
// Items with these images are edited on a double click: cases, users and groups.
bool IsDoubleClickImage(int image);
