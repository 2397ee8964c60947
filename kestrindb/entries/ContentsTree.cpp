// The walks and links of the case contents tree, common to every item kind.
#include "kestrindb/entries/ContentsTree.h"

#include "fileutil/files/XFileName.h"

namespace {

// Answers by reference, so the static empty string gives kinds without a name something that
// outlives the call. For the others the reference is good only while the item lives and keeps its
// name.
const CString& DisplayName(const CContentsItem* item)
{
    static const CString none;
    if (const auto* path = dynamic_cast<const CContentsPathItem*>(item))
        return path->m_strName;
    if (const auto* entry = dynamic_cast<const CContentsEntry*>(item))
        return entry->m_strName;
    return none;
}

// Kinds without an m_nOrder field count as 0, the same as the first item numbered.
int32_t OrderOf(const CContentsItem& item)
{
    const auto* path = dynamic_cast<const CContentsPathItem*>(&item);
    return path ? path->m_nOrder : 0;
}

// Whether b's top point lies after a's: pages as unsigned 16-bit numbers, then lines as
// unsigned 8-bit ones.
bool IsAfter(const CTranscriptPoint& b, unsigned page, unsigned line)
{
    // Only the low 16 bits of a page take part, so page 65539 compares as page 3. The comparison
    // is strict: a point at exactly the given page and line is neither after nor before it.
    const unsigned bp = b.GetPage() & 0xFFFF;
    return bp > (page & 0xFFFF) || (bp == (page & 0xFFFF) && b.GetLine() > (line & 0xFF));
}

bool IsBefore(const CTranscriptPoint& b, unsigned page, unsigned line)
{
    const unsigned bp = b.GetPage() & 0xFFFF;
    return bp < (page & 0xFFFF) || (bp == (page & 0xFFFF) && b.GetLine() < (line & 0xFF));
}

} // namespace

// Deleting a child runs this destructor again, so the whole subtree goes depth-first. The item is
// not unlinked from its parent here: call Detach before deleting an item that still hangs in a
// tree, or the parent's chain keeps a dangling pointer.
CContentsItem::~CContentsItem()
{
    if (m_bFlags & fOwnsChildren) {
        CContentsItem* child = m_pFirstChild;
        m_pFirstChild = nullptr;
        DestroyChain(child);
    }
    m_nSignature = 0;
}

void CContentsItem::DestroyChain(CContentsItem* first)
{
    while (IsValid(first)) {
        // The link must be read before the delete, since it lives inside the item being freed.
        CContentsItem* next = first->m_pNext;
        delete first;
        first = next;
    }
}

CContentsItem* CContentsItem::CopyFields(CContentsItem* copy) const
{
    copy->m_nType = m_nType;
    copy->m_nLevel = m_nLevel;
    copy->m_nID = m_nID;
    copy->m_nValue2 = m_nValue2;
    copy->m_nCount = m_nCount;
    // The ownership flag is forced on because the clone gets children of its own, even when the
    // source does not own its chain.
    copy->m_bFlags = static_cast<uint8_t>(m_bFlags | fOwnsChildren);
    return copy;
}

CContentsItem* CContentsItem::Clone(bool withSiblings, CContentsItem* newParent) const
{
    return CloneChain(withSiblings, newParent, nullptr, nullptr);
}

CContentsItem* CContentsItem::CloneChain(bool withSiblings, CContentsItem* newParent, const CContentsItem* fromDoc,
                                         CContentsDoc* toDoc) const
{
    CContentsItem* first = nullptr;
    CContentsItem* last = nullptr;
    for (const CContentsItem* source = this; IsValid(source); source = withSiblings ? source->m_pNext : nullptr) {
        CContentsItem* copy = source->CloneSelf();
        // Only the upward link is set; the new parent's child chain is not touched. A caller of
        // Clone has to link the result in itself, while the recursion below does so through
        // m_pFirstChild.
        copy->m_pParent = newParent ? newParent : source->m_pParent;
        // Entries of a transcript being cloned belong to the clone of that transcript.
        auto* entry = dynamic_cast<CContentsEntry*>(copy);
        if (entry && fromDoc && entry->m_pDoc == fromDoc)
            entry->m_pDoc = toDoc;
        const CContentsItem* childDoc = fromDoc;
        CContentsDoc* childToDoc = toDoc;
        // From here down, entries that refer to the source transcript are redirected to this copy.
        if (auto* doc = dynamic_cast<CContentsDoc*>(copy)) {
            childDoc = source;
            childToDoc = doc;
        }
        if (IsValid(source->m_pFirstChild))
            copy->m_pFirstChild = source->m_pFirstChild->CloneChain(true, copy, childDoc, childToDoc);
        if (last)
            last->m_pNext = copy;
        else
            first = copy;
        last = copy;
        if (!withSiblings)
            break;
    }
    return first;
}

// The item must already be detached, because its sibling and parent links are overwritten without
// repairing the old chain. With an invalid parent or item nothing changes and the item stays the
// caller's.
void CContentsItem::AddChild(CContentsItem* parent, CContentsItem* item)
{
    if (!IsValid(parent) || !IsValid(item))
        return;
    // Counts the parent and all its ancestors, so a child of the root gets level 1. Levels of the
    // item's own descendants are not updated.
    int32_t level = 0;
    for (const CContentsItem* p = parent; p; p = p->m_pParent)
        ++level;
    item->m_nLevel = level;
    item->m_pNext = nullptr;
    item->m_pParent = parent;
    if (!parent->m_pFirstChild) {
        parent->m_pFirstChild = item;
        return;
    }
    const CTranscriptPoint* top = item->GetTopPoint();
    CContentsItem* previous = nullptr;
    for (CContentsItem* child = parent->m_pFirstChild; child; previous = child, child = child->m_pNext) {
        // Children of other kinds are stepped over, and an item without a top point runs through
        // to the end and is appended.
        if (!top || child->m_nType != eEntry)
            continue;
        const CTranscriptPoint* childTop = child->GetTopPoint();
        // With entries on pages 3 and 7, one for page 5 goes before the 7. An entry at the same
        // point as an existing one goes after it, because the test is strict.
        if (childTop && IsAfter(*childTop, top->GetPage(), top->GetLine())) {
            item->m_pNext = child;
            if (previous)
                previous->m_pNext = item;
            else
                parent->m_pFirstChild = item;
            return;
        }
    }
    // The chain is not empty here, so the loop ran at least once and previous is the last child.
    previous->m_pNext = item;
}

int CContentsItem::AddChildUnder(int32_t id, CContentsItem* item)
{
    if (id == 0) {
        AddChild(this, item);
        return 1;
    }
    // The search starts at the first child, which keeps it to the descendants: started at this
    // item, it would also match the item itself and go on into its siblings.
    CContentsEntry* entry = IsValid(m_pFirstChild) ? m_pFirstChild->FindEntryById(id) : nullptr;
    if (!entry)
        return 0;
    AddChild(entry, item);
    return 1;
}

// The item keeps its children and its level, and from here on the caller is responsible for it.
// Walking the address of each link lets the first child and later ones be unlinked the same way.
void CContentsItem::Detach()
{
    if (m_pParent) {
        CContentsItem** link = &m_pParent->m_pFirstChild;
        while (*link && *link != this)
            link = &(*link)->m_pNext;
        if (*link)
            *link = m_pNext;
    }
    m_pParent = nullptr;
    m_pNext = nullptr;
}

// Swaps the item with its previous sibling and returns its new index: in A, B, C, moving C gives
// A, C, B and returns 1. A first or parentless item stays put. The item must really be in its
// parent's chain, as the loop has no end test.
int CContentsItem::MoveUp()
{
    if (!m_pParent || m_pParent->m_pFirstChild == this)
        return GetIndex();
    CContentsItem** link = &m_pParent->m_pFirstChild;
    while ((*link)->m_pNext != this)
        link = &(*link)->m_pNext;
    CContentsItem* previous = *link;
    // The previous sibling takes over this item's successor before m_pNext is overwritten; the
    // other order would lose the rest of the chain.
    previous->m_pNext = m_pNext;
    m_pNext = previous;
    *link = this;
    return GetIndex();
}

// The mirror of MoveUp, with the same need to be in the parent's chain: in A, B, C, moving A gives
// B, A, C and returns 1.
int CContentsItem::MoveDown()
{
    if (!m_pParent || !m_pNext)
        return GetIndex();
    CContentsItem** link = &m_pParent->m_pFirstChild;
    while (*link != this)
        link = &(*link)->m_pNext;
    CContentsItem* next = m_pNext;
    m_pNext = next->m_pNext;
    next->m_pNext = this;
    *link = next;
    return GetIndex();
}

// A parentless item counts as its own first sibling, so in a loose chain GetIndex gives 0 and
// GetPrevSibling gives null whatever the item's place.
CContentsItem* CContentsItem::GetFirstSibling() const
{
    return m_pParent ? m_pParent->m_pFirstChild : const_cast<CContentsItem*>(this);
}

CContentsItem* CContentsItem::GetPrevSibling(int* index) const
{
    CContentsItem* previous = nullptr;
    int at = -1;
    for (CContentsItem* c = GetFirstSibling(); c && c != this; c = c->m_pNext) {
        previous = c;
        ++at;
    }
    // The index belongs to the previous sibling, not to this item: for C in A, B, C it is 1. It is
    // -1 when there is none.
    if (index)
        *index = previous ? at : -1;
    return previous;
}

int CContentsItem::GetIndex() const
{
    int index = 0;
    for (const CContentsItem* c = GetFirstSibling(); c && c != this; c = c->m_pNext)
        ++index;
    return index;
}

CContentsItem* CContentsItem::GetChildAt(int n) const
{
    CContentsItem* child = m_pFirstChild;
    for (int i = 0; i < n && child; ++i)
        child = child->m_pNext;
    // A negative n skips the loop and would otherwise yield the first child. An n past the end has
    // already run to null.
    return n < 0 ? nullptr : child;
}

int CContentsItem::CountChildren() const
{
    int count = 0;
    for (const CContentsItem* c = m_pFirstChild; IsValid(c); c = c->m_pNext)
        ++count;
    return count;
}

int CContentsItem::CountDescendants() const
{
    int count = 0;
    for (const CContentsItem* c = m_pFirstChild; IsValid(c); c = c->m_pNext)
        count += 1 + c->CountDescendants();
    return count;
}

CContentsItem* CContentsItem::GetRoot()
{
    CContentsItem* item = this;
    while (item->m_pParent)
        item = item->m_pParent;
    return item;
}

// Follows the last child at each level down to a leaf; a childless item is its own answer.
// GetPrevious relies on this.
CContentsItem* CContentsItem::GetLastDescendant()
{
    CContentsItem* item = this;
    while (item->m_pFirstChild) {
        item = item->m_pFirstChild;
        while (item->m_pNext)
            item = item->m_pNext;
    }
    return item;
}

CContentsItem* CContentsItem::GetNext(bool skipChildren) const
{
    if (!skipChildren && m_pFirstChild)
        return m_pFirstChild;
    // The climb goes on to the root, so a walk begun inside a subtree runs on into what follows
    // it. A caller who wants only the subtree needs a stop of its own.
    for (const CContentsItem* item = this; item; item = item->m_pParent)
        if (item->m_pNext)
            return item->m_pNext;
    return nullptr;
}

// Undoes GetNext: the item before is the deepest last descendant of the previous sibling, or the
// parent for a first child.
CContentsItem* CContentsItem::GetPrevious() const
{
    if (CContentsItem* previous = GetPrevSibling())
        return previous->GetLastDescendant();
    return m_pParent;
}

bool CContentsItem::IsInChain(const CContentsItem* start) const
{
    for (const CContentsItem* c = start; c; c = c->m_pNext)
        if (c == this)
            return true;
    return false;
}

// Position matters only for transcripts and folders; every other kind answers true here and in
// IsLast.
bool CContentsItem::IsFirst() const
{
    return GetFirstSibling() == this || (m_nType != eDoc && m_nType != eFolder);
}

bool CContentsItem::IsLast() const
{
    return !m_pNext || (m_nType != eDoc && m_nType != eFolder);
}

CContentsItem* CContentsItem::GetSecondToLast(CContentsItem* start)
{
    if (!start || !start->m_pNext)
        return nullptr;
    CContentsItem* item = start;
    while (item->m_pNext->m_pNext)
        item = item->m_pNext;
    return item;
}

// Meaningful only after NumberItems has set the orders. A folder then sorts after everything
// inside it.
int CContentsItem::CompareOrder(const CContentsItem& other) const
{
    const int32_t a = OrderOf(*this);
    const int32_t b = OrderOf(other);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Null for a parentless transcript or reference, and for an entry without a transcript.
CContentsItem* CContentsItem::GetContainer()
{
    if (m_nType == eDoc || m_nType == eDocRef)
        return m_pParent;
    if (m_nType == eEntry) {
        const auto* entry = static_cast<const CContentsEntry*>(this);
        return entry->m_pDoc ? entry->m_pDoc->m_pParent : nullptr;
    }
    return this;
}

// The kind is tested with the id, so an item of another kind with the same number does not match.
// With duplicate ids the first in depth-first order wins.
CContentsEntry* CContentsItem::FindEntryById(int32_t id)
{
    for (CContentsItem* item = this; IsValid(item); item = item->m_pNext) {
        if (item->m_nType == eEntry && item->m_nID == id)
            return static_cast<CContentsEntry*>(item);
        if (IsValid(item->m_pFirstChild))
            if (CContentsEntry* found = item->m_pFirstChild->FindEntryById(id))
                return found;
    }
    return nullptr;
}

void CContentsItem::CollectEntries(std::vector<CContentsEntry*>& out, bool siblings)
{
    for (CContentsItem* item = this; IsValid(item); item = siblings ? item->m_pNext : nullptr) {
        if (item->m_nType == eEntry)
            out.push_back(static_cast<CContentsEntry*>(item));
        if (IsValid(item->m_pFirstChild))
            item->m_pFirstChild->CollectEntries(out, true);
        if (!siblings)
            break;
    }
}

// Takes the first match in tree order, not the nearest position. With entries on pages 2, 5 and 9
// in that order, asking from the exact point of the second gives the one on page 9, and
// FindEntryBefore gives the one on page 2.
CContentsEntry* CContentsItem::FindEntryAfter(unsigned page, unsigned line)
{
    std::vector<CContentsEntry*> entries;
    if (IsValid(m_pFirstChild))
        m_pFirstChild->CollectEntries(entries, true);
    for (CContentsEntry* entry : entries)
        if (IsAfter(entry->m_range.GetStart(), page, line))
            return entry;
    return nullptr;
}

CContentsEntry* CContentsItem::FindEntryBefore(unsigned page, unsigned line)
{
    std::vector<CContentsEntry*> entries;
    if (IsValid(m_pFirstChild))
        m_pFirstChild->CollectEntries(entries, true);
    CContentsEntry* last = nullptr;
    for (CContentsEntry* entry : entries)
        if (IsBefore(entry->m_range.GetStart(), page, line))
            last = entry;
    return last;
}

// Children are numbered before their parent: a folder with two transcripts gives them 0 and 1 and
// takes 2 itself. Other kinds use up no number but are still searched.
int32_t CContentsItem::NumberFrom(int32_t counter)
{
    for (CContentsItem* child = m_pFirstChild; IsValid(child); child = child->m_pNext)
        counter = child->NumberFrom(counter);
    if (m_nType == eDoc || m_nType == eFolder)
        static_cast<CContentsPathItem*>(this)->m_nOrder = counter++;
    return counter;
}

// The counter restarts at 0 on each call, so numbers are unique only within the subtree it is
// called on.
void CContentsItem::NumberItems()
{
    NumberFrom(0);
    SumCounts();
}

int32_t CContentsItem::SumCounts()
{
    // Anything but a folder ends the descent, so folders below such an item are not summed.
    if (m_nType != eFolder)
        return m_nCount;
    int32_t sum = 0;
    for (CContentsItem* child = m_pFirstChild; IsValid(child); child = child->m_pNext) {
        // A folder with transcripts counting 3 and 4 and a subfolder summing to 5 gets 12.
        // Children of other kinds add nothing.
        if (child->m_nType == eFolder)
            sum += child->SumCounts();
        else if (child->m_nType == eDoc)
            sum += child->m_nCount;
    }
    m_nCount = sum;
    return sum;
}

// Clears transcripts' counts too, so SumCounts gives 0 until those are set again.
void CContentsItem::ClearCounts()
{
    m_nCount = 0;
    for (CContentsItem* child = m_pFirstChild; IsValid(child); child = child->m_pNext)
        child->ClearCounts();
}

CString CContentsItem::GetPath() const
{
    const CContentsItem* root = this;
    while (root->m_pParent)
        root = root->m_pParent;
    XFileName path;
    path.SetFullName(DisplayName(root).str());
    // A transcript's path leaves out the folders it lies in, so moving it between folders does not
    // change the path.
    if (m_nType == eDoc) {
        path.AppendPath("Transcripts");
        path.AppendPath(GetFileName().str().c_str());
    } else if (m_pParent) {
        path.AppendPath(GetRelativePath().str().c_str());
    }
    return CString(path.GetFullName());
}

CString CContentsItem::GetRelativePath() const
{
    if (!m_pParent)
        return CString();
    // The root adds nothing to a relative path, which ends the recursion: for B in folder A under
    // the root, A's file name comes first and B's is appended.
    if (!m_pParent->m_pParent)
        return GetFileName();
    XFileName path;
    path.SetFullName(m_pParent->GetRelativePath().str());
    path.AppendPath(GetFileName().str().c_str());
    return CString(path.GetFullName());
}
