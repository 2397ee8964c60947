/*
 * Turns presses, keys and collapsing into selected states and a caret, which live in the host;
 * only the anchor, the pressed item and a few flags are kept here. A press selects at once or, on
 * an item already selected, waits for OnLeftUp, and OnMouseMove cancels that wait when a drag
 * starts. Shift extends from the anchor, which plain clicks and keys move. The press and key
 * handlers hold m_bNotify false while states change, then tell the parent of a click or caret move
 * in one NotifySelChanged.
 */
#include "qvadmin/views/CTreeSelection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Finds the first of the two in display order, then the other below it. With A B C D E visible,
// anchor D and item B give first 1 and last 3, so B, C and D end up selected.
bool CTreeSelection::SelectRange(Item anchor, Item item)
{
    const std::vector<Item> visible = m_host.VisibleItems();
    size_t first = visible.size();
    for (size_t i = 0; i < visible.size(); ++i) {
        if (visible[i] == anchor || visible[i] == item) {
            first = i;
            break;
        }
    }
    if (first == visible.size())
        return false;
    // The range ends at the other of the two; when that one is not visible, at the first alone.
    const Item other = visible[first] == item ? anchor : item;
    size_t last = first;
    if (other != visible[first]) {
        for (size_t i = first + 1; i < visible.size(); ++i) {
            if (visible[i] == other) {
                last = i;
                break;
            }
        }
    }
    m_host.SetCaret(item);
    for (size_t i = 0; i < visible.size(); ++i) {
        const bool want = i >= first && i <= last;
        if (m_host.IsSelected(visible[i]) != want)
            m_host.SetSelected(visible[i], want);
    }
    return true;
}

void CTreeSelection::SelectOnClick(Item item, bool shift, bool ctrl)
{
    const Item oldCaret = m_host.GetCaret();
    m_bNotify = false;
    if (shift) {
        // The anchor stays put over further Shift clicks, so each new range replaces the last one
        // from the same start.
        if (!m_hAnchor)
            m_hAnchor = oldCaret;
        SelectRange(m_hAnchor, item);
    } else if (ctrl) {
        m_host.NotifySelChanging(item);
        if (!m_host.IsSelected(item)) {
            m_host.SetCaret(item);
            m_host.SetSelected(item, true);
        } else {
            m_host.SetSelected(item, false);
        }
        // A toggle sets the anchor only when there is none; a plain click below moves it each
        // time.
        if (!m_hAnchor)
            m_hAnchor = item;
    } else {
        ClearSelection();
        m_host.SetCaret(item);
        m_host.SetSelected(item, true);
        m_hAnchor = item;
    }
    m_bNotify = true;
    m_host.NotifySelChanged(oldCaret, item);
}

// Looks at visible items only; OnCollapsing deselects the descendants of a collapsing item, so
// that none stays selected out of reach.
void CTreeSelection::ClearSelection()
{
    for (Item item : m_host.VisibleItems())
        if (m_host.IsSelected(item))
            m_host.SetSelected(item, false);
}

std::vector<CTreeSelection::Item> CTreeSelection::SelectedItems()
{
    std::vector<Item> selected;
    for (Item item : m_host.VisibleItems())
        if (m_host.IsSelected(item))
            selected.push_back(item);
    return selected;
}

CTreeSelection::Press CTreeSelection::OnLeftDown(Item hit, bool shift, bool ctrl, int x, int y, bool onCaretLabel)
{
    const Item caret = m_host.GetCaret();
    // A plain press on the caret's own label reduces the selection to it and only marks the edit
    // pending; OnEditTimer decides later.
    if (!shift && !ctrl && onCaretLabel && caret && hit == caret) {
        m_bNotify = false;
        ClearSelection();
        m_host.SetSelected(caret, true);
        m_bNotify = true;
        m_bEditPending = true;
        return Press::StartEditTimer;
    }
    m_bEditPending = false;
    if (!hit)
        return Press::Default;
    m_hPressed = hit;
    m_pressX = x;
    m_pressY = y;
    // Selecting now would drop the other selected items before they could be dragged, so the click
    // waits for the release.
    if (m_host.IsSelected(hit))
        m_bDeferredSelect = true;
    else
        SelectOnClick(hit, shift, ctrl);
    return Press::Handled;
}

void CTreeSelection::OnLeftUp(bool shift, bool ctrl)
{
    // A deferred click takes Shift and Ctrl as passed at the release, not at the press.
    if (m_bDeferredSelect && m_hPressed)
        SelectOnClick(m_hPressed, shift, ctrl);
    m_bDeferredSelect = false;
    m_hPressed = nullptr;
}

CTreeSelection::Item CTreeSelection::OnMouseMove(int x, int y, int dragDx, int dragDy)
{
    if (!m_hPressed)
        return nullptr;
    // Either distance is enough: with dragDx 4 and a press at x 100, x 104 is still a click and
    // 105 starts a drag.
    if (std::abs(x - m_pressX) <= dragDx && std::abs(y - m_pressY) <= dragDy)
        return nullptr;
    m_bDeferredSelect = false;
    const Item dragged = m_hPressed;
    // Cleared so that one press starts one drag and the release selects nothing.
    m_hPressed = nullptr;
    return dragged;
}

bool CTreeSelection::OnEditTimer()
{
    const bool start = m_bEditPending;
    m_bEditPending = false;
    return start;
}

void CTreeSelection::OnRightDown(Item hit)
{
    if (!hit || m_host.IsSelected(hit))
        return;
    const Item oldCaret = m_host.GetCaret();
    m_bNotify = false;
    ClearSelection();
    MoveCaret(hit);
    m_bNotify = true;
    m_host.NotifySelChanged(oldCaret, hit);
}

void CTreeSelection::MoveCaret(Item to)
{
    const Item from = m_host.GetCaret();
    if (from && from != to && m_host.IsSelected(from))
        m_host.SetSelected(from, false);
    m_host.SetCaret(to);
    if (to && !m_host.IsSelected(to))
        m_host.SetSelected(to, true);
}

void CTreeSelection::OnKey(Key key, int keyCode, bool shift, Item pageTarget)
{
    const Item caret = m_host.GetCaret();
    Item target = pageTarget;
    if (key == Key::Up || key == Key::Down) {
        const std::vector<Item> visible = m_host.VisibleItems();
        const auto at = std::find(visible.begin(), visible.end(), caret);
        target = nullptr;
        if (at == visible.end()) {
            // No caret yet: the control starts at the first item.
            if (!visible.empty())
                target = visible.front();
        } else if (key == Key::Up && at != visible.begin()) {
            target = *(at - 1);
        } else if (key == Key::Down && at + 1 != visible.end()) {
            target = *(at + 1);
        }
    }
    if (!shift) {
        // A single selected item is left to MoveCaret, which deselects the old caret itself.
        if (GetSelectedCount() > 1) {
            m_bNotify = false;
            ClearSelection();
            m_bNotify = true;
        }
        if (target) {
            m_bNotify = false;
            MoveCaret(target);
            m_bNotify = true;
            m_host.NotifySelChanged(caret, target);
        }
        m_hAnchor = m_host.GetCaret();
        return;
    }
    // A range needs an anchor: without one (no click yet) the caret is where it starts.
    if (!m_hAnchor)
        m_hAnchor = caret;
    if (target) {
        m_bNotify = false;
        SelectRange(m_hAnchor ? m_hAnchor : target, target);
        m_bNotify = true;
        m_host.NotifySelChanged(caret, target);
    }
    if (key == Key::Up || key == Key::Down)
        m_host.NotifyKeyDown(keyCode);
}

void CTreeSelection::OnCollapsing(Item item)
{
    m_bNotify = false;
    for (Item child : m_host.Descendants(item))
        if (m_host.IsSelected(child))
            m_host.SetSelected(child, false);
    m_bNotify = true;
}

void CTreeSelection::Forget(Item item)
{
    if (m_hAnchor == item)
        m_hAnchor = nullptr;
    if (m_hPressed == item) {
        m_hPressed = nullptr;
        m_bDeferredSelect = false;
    }
}

// The result points to a literal or into other, so the caller's buffer must outlive its use. The
// longest text, for 2147483647, takes 26 bytes with its end and fits.
const char* TreeImageKindName(int image, char (&other)[32])
{
    switch (image) {
    case 0: return "Case Folder";
    case 2: return "Open Case Folder";
    case 4: return "Offline Case Folder";
    case 6: return "User Folder";
    case 7: return "User";
    case 9: return "Open User Folder";
    case 11: return "Offline User Folder";
    case 13: return "Group Folder";
    case 14: return "Quarrel";
    default: break;
    }
    if (image < 0)
        return "No item selected";
    std::snprintf(other, sizeof other, "Other Folder (%d)", image);
    return other;
}

// The open and offline case images of the user report (3, 16, 5 and 17) give false.
bool IsDoubleClickImage(int image) { return image == 1 || image == 7 || image == 8 || image == 14 || image == 15; }
