/*
 * Keeps a tree of nodes linked by Parent, FirstChild and Next, with copying, insertion, removal
 * and searches over it. A node destroys its children only while its owner flag is set, and
 * deleting a node does not unlink it from its parent, so call Detach first. Copies are made
 * through CopyMembers, which derived classes replace; CloneAlone and Clone then set the ownership
 * and links. The entry searches share one walk in document order.
 */
#include "kestrinconverter/model/CKestrinNode.h"

#include <memory>

namespace KestrinConv {

namespace {

// Document order: a node, its descendants, then its next sibling; fn answers true to stop.
template <class Fn>
bool Walk(CKestrinNode* node, Fn&& fn)
{
    // The loop also visits the start node's later siblings, so FindEntryById called on a child
    // searches them too.
    for (; node; node = node->Next) {
        if (fn(node) || Walk(node->FirstChild, fn))
            return true;
    }
    return false;
}

bool StartsBefore(const CTranscriptPoint& p, unsigned page, unsigned line)
{
    return p.GetPage() < page || (p.GetPage() == page && p.GetLine() < line);
}

bool StartsAfter(const CTranscriptPoint& p, unsigned page, unsigned line)
{
    return p.GetPage() > page || (p.GetPage() == page && p.GetLine() > line);
}

} // namespace

CKestrinNode::~CKestrinNode()
{
    if (OwnsChildren())
        DeleteChildren();
    Alive = 0;
}

void CKestrinNode::DeleteChildren()
{
    CKestrinNode* child = FirstChild;
    FirstChild = nullptr;
    while (child) {
        CKestrinNode* next = child->Next;
        child->Next = nullptr;
        delete child;
        child = next;
    }
}

CKestrinNode* CKestrinNode::CopyMembers() const
{
    auto* copy = new CKestrinNode;
    copy->CopyFrom(*this);
    copy->Value1 = Value1;
    return copy;
}

CKestrinNode* CKestrinNode::CloneAlone() const
{
    CKestrinNode* copy = CopyMembers();
    copy->Next = nullptr;
    copy->FirstChild = nullptr;
    // CopyFrom cleared this bit; without it, the children CloneTree hangs here would outlive the
    // copy and leak.
    copy->Flags |= kOwnsChildren;
    return copy;
}

// The node with its whole subtree; siblings are walked in a loop, so only the tree's depth
// costs stack.
static CKestrinNode* CloneTree(const CKestrinNode& node, CKestrinNode* parent)
{
    // If a deeper copy throws, this pointer destroys the part built so far, children included.
    std::unique_ptr<CKestrinNode> copy(node.CloneAlone());
    if (parent)
        copy->Parent = parent;
    CKestrinNode** link = &copy->FirstChild;
    for (const CKestrinNode* c = node.FirstChild; c; c = c->Next) {
        *link = CloneTree(*c, copy.get());
        link = &(*link)->Next;
    }
    return copy.release();
}

// The subtree is copied either way; deep adds the siblings after this node, not those before it.
// With a null newParent the top copies keep pointing at the original's parent, which does not list
// them.
CKestrinNode* CKestrinNode::Clone(bool deep, CKestrinNode* newParent) const
{
    CKestrinNode* head = CloneTree(*this, newParent);
    if (!deep)
        return head;
    CKestrinNode* tail = head;
    try {
        for (const CKestrinNode* s = Next; s; s = s->Next) {
            tail->Next = CloneTree(*s, newParent);
            tail = tail->Next;
        }
    } catch (...) {
        // Deleting a node does not follow Next, so each sibling copy is deleted in turn.
        while (head) {
            CKestrinNode* next = head->Next;
            head->Next = nullptr;
            delete head;
            head = next;
        }
        throw;
    }
    return head;
}

// Children the target has are dropped without being deleted, so call this on a node that has none.
void CKestrinNode::CopyFrom(const CKestrinNode& other)
{
    ID = other.ID;
    Value2 = other.Value2;
    Total = other.Total;
    Depth = other.Depth;
    Parent = other.Parent;
    Kind = other.Kind;
    Next = nullptr;
    FirstChild = nullptr;
    Flags &= static_cast<uint8_t>(~kOwnsChildren);
}

uint32_t CKestrinNode::DepthBelow() const
{
    uint32_t n = 0;
    for (const CKestrinNode* p = this; p; p = p->Parent)
        ++n;
    return n;
}

CKestrinNode* CKestrinNode::AppendChild(CKestrinNode* child)
{
    // A refused child stays with the caller; getting this node back instead of the child is the
    // sign.
    if (Kind == kGroupMember || !child)
        return this;
    child->Depth = DepthBelow();
    child->Parent = this;
    child->Next = nullptr;
    CKestrinNode** link = &FirstChild;
    while (*link)
        link = &(*link)->Next;
    *link = child;
    return child;
}

CKestrinNode* CKestrinNode::InsertChildByLocation(CKestrinNode* child)
{
    if (!child)
        return this;
    child->Depth = DepthBelow();
    child->Parent = this;
    const CTranscriptPoint* start = child->GetStartPoint();
    CKestrinNode** link = &FirstChild;
    while (*link) {
        const CTranscriptPoint* other = (*link)->GetStartPoint();
        // Stops only at a strictly later entry: among 3:1, 5:10 and 9:2, a new 5:10 goes after the
        // old one. A child without a start point goes last.
        if (start && other && (*link)->Kind == kTOCEntry && StartsAfter(*other, start->GetPage(), start->GetLine()))
            break;
        link = &(*link)->Next;
    }
    child->Next = *link;
    *link = child;
    return child;
}

CKestrinNode* CKestrinNode::FindEntryById(uint32_t id)
{
    CKestrinNode* found = nullptr;
    Walk(this, [&](CKestrinNode* n) {
        if (n->Kind == kTOCEntry && n->ID == id)
            found = n;
        return found != nullptr;
    });
    return found;
}

CKestrinNode* CKestrinNode::GetPreviousSibling() const
{
    int index = 0;
    return GetPreviousSibling(index);
}

CKestrinNode* CKestrinNode::GetPreviousSibling(int& index) const
{
    index = 0;
    CKestrinNode* previous = nullptr;
    for (CKestrinNode* c = GetFirstSibling(); c && c != this; c = c->Next) {
        previous = c;
        ++index;
    }
    return previous;
}

CKestrinNode* CKestrinNode::GetFirstSibling() const
{
    return Parent ? Parent->FirstChild : nullptr;
}

// The node passes to the caller with its subtree; its Depth is left as it was.
CKestrinNode* CKestrinNode::Detach()
{
    CKestrinNode* previous = GetPreviousSibling();
    if (Parent) {
        if (previous)
            previous->Next = Next;
        else if (Parent->FirstChild == this)
            Parent->FirstChild = Next;
    }
    Parent = nullptr;
    Next = nullptr;
    return previous ? previous : this;
}

CKestrinNode* CKestrinNode::GetRoot()
{
    CKestrinNode* node = this;
    while (node->Parent)
        node = node->Parent;
    return node;
}

const CKestrinNode* CKestrinNode::GetRoot() const
{
    return const_cast<CKestrinNode*>(this)->GetRoot();
}

int CKestrinNode::GetChildCount() const
{
    int n = 0;
    for (const CKestrinNode* c = FirstChild; c; c = c->Next)
        ++n;
    return n;
}

// A folder with transcripts of 120 and 80 and a subfolder totalling 50 gets 250, and the
// subfolder's own Total is refreshed on the way. Other kinds of child add nothing.
uint32_t CKestrinNode::SumTotals()
{
    if (Kind != kFolder)
        return Total;
    uint32_t sum = 0;
    for (CKestrinNode* c = FirstChild; c; c = c->Next) {
        if (c->Kind == kTranscript)
            sum += c->Total;
        else if (c->Kind == kFolder)
            sum += c->SumTotals();
    }
    Total = sum;
    return sum;
}

CKestrinNode* CKestrinNode::FindTOCEntryBefore(unsigned page, unsigned line)
{
    CKestrinNode* last = nullptr;
    Walk(FirstChild, [&](CKestrinNode* n) {
        const CTranscriptPoint* p = n->GetStartPoint();
        // The walk does not stop early, so the last match in tree order wins; it is the nearest
        // one only if the entries lie in order of location.
        if (n->Kind == kTOCEntry && p && StartsBefore(*p, page, line))
            last = n;
        return false;
    });
    return last;
}

CKestrinNode* CKestrinNode::FindTOCEntryAfter(unsigned page, unsigned line)
{
    CKestrinNode* first = nullptr;
    Walk(FirstChild, [&](CKestrinNode* n) {
        const CTranscriptPoint* p = n->GetStartPoint();
        if (n->Kind == kTOCEntry && p && StartsAfter(*p, page, line))
            first = n;
        return first != nullptr;
    });
    return first;
}

// After a call with false, the destructor leaves the children alive.
void CKestrinNode::SetOwnsChildren(bool owns)
{
    if (owns)
        Flags |= kOwnsChildren;
    else
        Flags &= static_cast<uint8_t>(~kOwnsChildren);
}

void CKestrinNode::SetStateFlag(bool set)
{
    if (set)
        Flags |= kSecondFlag;
    else
        Flags &= static_cast<uint8_t>(~kSecondFlag);
}

} // namespace KestrinConv
