/*
 * Keeps a result in step across three places: the tree of item nodes, the DOM document those items
 * share, and the column settings in the registry. Load parses the XML and turns the elements of
 * its ResultSet into items; adding, moving, deleting and sorting items change the tree and the
 * matching elements together. FileBase ties the places together, as it names the document, the
 * rendered page and the registry key, so the old files and key have to go before it changes. While
 * m_modified is set, Load reads the file again and EnsureGuid draws a new name.
 */
#include "kestrinconverter/model/CContentsResult.h"

#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/support/CConverterFileSys.h"
#include "fileutil/text/GuidText.h"
#include "platform/registry/WinReg.h"
#include "platform/win/Utf8.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace KestrinConv {

// NextItemNumber increments before it answers, so the first number handed out is 1 unless a loaded
// item raised the counter.
uint32_t CContentsResult::s_itemNumber = 0;

namespace {

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string WithSeparator(const std::string& path) { return EndsWithSeparator(path) ? path : path + "/"; }

void RemoveFile(const std::string& path)
{
    if (!path.empty())
        ::unlink(path.c_str()); // a missing file is no error
}

// An open registry key, closed with its scope.
struct RegKey {
    HKEY key = nullptr;
    RegKey() = default;
    // A copy would close the same handle a second time, so the key can't be copied.
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey()
    {
        if (key)
            RegCloseKey(key);
    }
};

// On failure out keeps its value. LoadColumnSettings counts on this: a missing optional value
// leaves the field as it was.
bool ReadDword(HKEY key, const char* name, int32_t& out)
{
    // size goes in as the room in value and comes back as the stored length, which must be exactly
    // four bytes.
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof(value))
        return false;
    // The registry holds the value unsigned; a stored 0xFFFFFFFF comes back as -1, the mark for a
    // value not set.
    out = static_cast<int32_t>(value);
    return true;
}

bool WriteDword(HKEY key, const char* name, int32_t value)
{
    auto v = static_cast<DWORD>(value);
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) == ERROR_SUCCESS;
}

} // namespace

// ---- construction --------------------------------------------------------------------------

void CContentsResult::Init(const std::string& folder)
{
    // Runs in the constructor body, before the title, owner or row values are set, because it
    // presets the creation date and the columns.
    Kind = kKind;
    Value1 = 10; // the value the result's items inherit
    m_folder = folder;
    ResetColumns();
    m_creationDate = KestrinDateNow();
    m_notifier = CResultNotifier::Acquire();
}

// -1 means "not read yet": the column getters test for it and then go to the registry. The width
// array has no initializer in the class, so its first values come from here.
void CContentsResult::ResetColumns()
{
    m_columns = m_columnOrderLow = m_columnOrderHigh = -1;
    for (int32_t& w : m_columnWidths)
        w = -1;
}

void CContentsResult::SubscribeEvents()
{
    Subscribe(kResultResortClass, kResultSortNumber);
    Subscribe(kResultSortClass, kResultSortNumber);
    Subscribe(kResultIssueNoticeClass, kResultIssueNoticeNumber);
}

CContentsResult::CContentsResult() : CKestrinXMLDoc(3, false)
{
    Init(std::string());
    SubscribeEvents();
}

CContentsResult::CContentsResult(CKestrinNode* parent, const std::string& displayName, const std::string& folder)
    : CKestrinXMLDoc(3, false)
{
    Init(folder);
    Title = displayName;
    if (parent) {
        // Under a parent of another type the line-id prefix stays empty.
        if (auto* report = dynamic_cast<CKestrinReport*>(parent))
            m_lineIdPrefix = report->ExtraText;
        m_ownerId = parent->ID;
        parent->AppendChild(this);
    }
    SubscribeEvents();
}

CContentsResult::CContentsResult(uint32_t ownerId, CKestrinNode* parent, const std::string& displayName,
                                 const std::string& folder)
    : CKestrinXMLDoc(3, false)
{
    // The owner is given apart from the parent, so the two may differ, and no line-id prefix is
    // taken from the parent.
    Init(folder);
    Title = displayName;
    m_ownerId = ownerId;
    if (parent)
        parent->AppendChild(this);
    SubscribeEvents();
}

CContentsResult::CContentsResult(const std::string& folder) : CKestrinXMLDoc(3, false)
{
    // GetDocumentPath joins folder and file name with nothing between them, so the separator is
    // added here. The constructors that take a display name store the folder as given.
    Init(WithSeparator(folder));
    SubscribeEvents();
}

CContentsResult::CContentsResult(const CResultRow& row, const std::string& folder) : CKestrinXMLDoc(3, false)
{
    Init(WithSeparator(folder));
    // Must follow Init, which sets the creation date to now; the row's date replaces it.
    SetFromRecord(row);
    SubscribeEvents();
}

CContentsResult::~CContentsResult()
{
    // Subscriptions end first, so that no event is delivered to a result that is being torn down.
    UnsubscribeAll();
    CResultNotifier::Release(ID);
}

void CContentsResult::SetCreationDateToNow() { m_creationDate = KestrinDateNow(); }

void CContentsResult::SetFromRecord(const CResultRow& row)
{
    ID = row.ResultItemID;
    m_ownerId = row.ReportItemID;
    FileBase = row.szGUID;
    m_readOnly = row.IsReadOnly ? 1 : 0;
    m_creationDate = row.CreationDate;
    m_modifyDate = row.ModifyDate;
    m_user = row.szUser;
    m_description = row.szDescription;
    Title = row.szResultName;
    // The search result is named by its fixed id, whatever name its row holds.
    if (ID == kSearchResultId)
        SetDefaultName();
}

void CContentsResult::GetRecord(CResultRow& row) const
{
    row.ResultItemID = ID;
    row.ReportItemID = m_ownerId;
    row.CreationDate = m_creationDate;
    row.ModifyDate = m_modifyDate;
    row.IsReadOnly = m_readOnly;
    row.szGUID = Utf8Left(FileBase, CResultRow::kGuidWidth);
    row.szDescription = Utf8Left(m_description, CResultRow::kDescriptionWidth);
    row.szResultName = Utf8Left(Title, CResultRow::kNameWidth);
    row.szUser = Utf8Left(m_user, CResultRow::kUserWidth);
}

// Takes over the content but not the identity of the other result. The copy is left marked as
// modified and without a GUID, so it gets a name of its own when EnsureGuid runs.
void CContentsResult::CopyFrom(const CContentsResult& other)
{
    CKestrinNamedNode::CopyFrom(other);
    Kind = kKind;
    m_creationDate = other.m_creationDate;
    m_modifyDate = other.m_modifyDate;
    m_description = other.m_description;
    m_user = other.m_user;
    m_comment = other.m_comment;
    m_folder = other.m_folder;
    m_readOnly = other.m_readOnly;
    m_sortColumns[0] = other.m_sortColumns[0];
    m_sortColumns[1] = other.m_sortColumns[1];
    m_descending[0] = other.m_descending[0];
    m_descending[1] = other.m_descending[1];
    m_pDoc = other.m_pDoc; // shared, not copied
    m_lineIdPrefix.clear();
    // With the old GUID kept, EnsureGuid would find the copy modified and delete the document and
    // column settings of the original.
    FileBase.clear();
    m_ownerId = 0;
    m_modified = 1;
    m_needsGuid = 1;
    m_writerDepth = 0;
    // The sort fields were copied above but m_sortedOnce was not, so in a new copy the first sort
    // event counts as a change even if it names the same columns.
    ResetColumns();
}

CKestrinNode* CContentsResult::CopyMembers() const
{
    auto* copy = new CContentsResult;
    copy->CopyFrom(*this);
    // OnEvent compares this id, so the copy reacts to the same sort events as its source until it
    // gets another id.
    copy->ID = ID;
    copy->Value1 = Value1;
    return copy;
}

CContentsResult* CContentsResult::Clone(bool withSiblings, CKestrinNode* newParent) const
{
    auto* copy = static_cast<CContentsResult*>(CKestrinNode::Clone(withSiblings, newParent));
    // With siblings the loop walks the whole chain of clones; without, it stops after the first
    // node.
    for (CKestrinNode* n = copy; n; n = withSiblings ? n->Next : nullptr)
        n->SetStateFlag(true); // the clone is changed: it is stored anew
    return copy;
}

// ---- items ---------------------------------------------------------------------------------

uint32_t CContentsResult::NextItemNumber() { return ++s_itemNumber; }

// Moves the counter up, never down. With the counter at 5, a loaded item numbered 9 makes the next
// new number 10, while one numbered 3 changes nothing.
void CContentsResult::RaiseItemNumber(uint32_t number)
{
    if (s_itemNumber < number)
        s_itemNumber = number;
}

CResultItem* CContentsResult::FirstItem() const
{
    for (CKestrinNode* n = FirstChild; n; n = n->Next)
        if (auto* item = dynamic_cast<CResultItem*>(n))
            return item;
    return nullptr;
}

// The children may include nodes that are no items, hence the cast. The answer is a snapshot of
// pointers that the tree still owns: callers can relink items while they walk it, but a deleted
// item leaves its pointer there dangling.
std::vector<CResultItem*> CContentsResult::GetItems() const
{
    std::vector<CResultItem*> items;
    for (CKestrinNode* n = FirstChild; n; n = n->Next)
        if (auto* item = dynamic_cast<CResultItem*>(n))
            items.push_back(item);
    return items;
}

// Null stands both for no document and for no such element, so callers need one test to leave the
// document alone.
IXMLDOMNodePtr CContentsResult::FindRootChild(const char* name) const
{
    return m_pDoc ? XMLDoc::FindChildNode(GetDocumentElement(), name, 0) : nullptr;
}

// Compares by content through IsSameAs. The item itself is skipped, so an item already in this
// result isn't taken for its own duplicate.
bool CContentsResult::ContainsItem(CResultItem* item)
{
    if (!item)
        return false;
    for (CResultItem* mine : GetItems())
        if (mine != item && mine->IsSameAs(*item))
            return true;
    return false;
}

// On success the item belongs to this result's tree, under a new number and without its former
// children. On false nothing was changed and the item stays with the caller.
bool CContentsResult::AddItem(CResultItem* item, bool rejectDuplicate)
{
    if (!item)
        return false;
    if (rejectDuplicate && ContainsItem(item))
        return false;
    item->ParentID = ID;
    item->SetItemNumber(NextItemNumber());
    item->DeleteChildren();
    AppendChild(item);
    m_modified = 1;
    // An item without an element, or a result without a ResultSet, is added to the tree alone.
    if (m_pDoc && item->GetElement() && FindRootChild("ResultSet"))
        AppendItemNode(item, true);
    return true;
}

IXMLDOMNodePtr CContentsResult::DetachNode(IXMLDOMNodePtr& node)
{
    if (!node)
        return nullptr;
    // Holds a reference of its own, so that the node outlives the reset of the caller's reference
    // below. A node without a parent is answered as it is.
    IXMLDOMNodePtr removed = node;
    if (IXMLDOMNodePtr parent = node->parentNode())
        removed = parent->removeChild(node);
    node.reset();
    return removed;
}

bool CContentsResult::MoveItem(CContentsResult* target, CResultItem* item)
{
    if (!item || !target)
        return false;
    if (m_pDoc && item->GetElement()) {
        IXMLDOMNodePtr element = item->GetElement();
        // The item keeps its detached element, which AddItem of the target then puts into the
        // target's own document.
        item->SetElement(DetachNode(element));
    }
    item->Detach();
    m_modified = 1;
    return target->AddItem(item, true);
}

// Frees the item, so pointers to it, including those in an earlier GetItems answer, are dead
// afterwards.
bool CContentsResult::DeleteItem(CResultItem* item)
{
    if (!item)
        return false;
    if (m_pDoc && item->GetElement()) {
        IXMLDOMNodePtr element = item->GetElement();
        DetachNode(element);
        item->SetElement(nullptr);
    }
    // Unlinked before the delete, or the sibling chain would still lead to freed memory.
    item->Detach();
    delete item;
    m_modified = 1;
    return true;
}

// Puts the item's element at the end of ResultSet. If the document already holds a node with the
// element's ID, the item is renumbered first, since IDs have to be unique for NodeFromID.
bool CContentsResult::AppendItemNode(CResultItem* item, bool renumber)
{
    if (!item || !m_pDoc || !item->GetElement())
        return false;
    std::string id = XMLDoc::GetAttributeValue(item->GetElement(), "ID").GetString();
    if (!id.empty() && NodeFromID(id.c_str()))
        item->SetItemNumber(NextItemNumber()); // with or without renumber: a fresh number
    (void)renumber;
    IXMLDOMNodePtr set = FindRootChild("ResultSet");
    if (!set)
        return false;
    try {
        IXMLDOMNodePtr element = item->GetElement();
        // A DOM node belongs to one document; one from elsewhere is imported as a deep copy. The
        // item must then point to the node that was appended, not to its former element.
        if (element->Holder() != m_pDoc->Holder())
            element = m_pDoc->importNode(element, true);
        item->SetElement(set->appendChild(element));
        item->ShareDocument(m_pDoc);
        return true;
    } catch (const CXmlDomError&) {
        return false;
    }
}

// Brings the order of the elements in ResultSet in line with the order of the items in the tree,
// as needed after ReorderItems.
bool CContentsResult::RebuildDocument()
{
    if (!m_pDoc)
        return false;
    std::vector<CResultItem*> items = GetItems();
    // All elements come out before the first goes back. AppendItemNode looks for its ID in the
    // document and would give the item a fresh number if its own element were still there.
    for (CResultItem* item : items) {
        IXMLDOMNodePtr element = item->GetElement();
        item->SetElement(DetachNode(element));
    }
    for (CResultItem* item : items)
        AppendItemNode(item, false);
    // The rendered page shows the old order and is removed; a new order doesn't change the
    // pictures.
    DeleteRenderedFiles(true);
    m_notifier->SendRebuilt(ID);
    return true;
}

// Works out the complete order first and relinks after that, so a bad list leaves the chain
// untouched. For items 5, 6, 7 the ids 7, 5, 6 are applied, while 7, 7, 6 stops at the second 7.
void CContentsResult::ReorderItems(const uint32_t* ids, int count)
{
    std::vector<CResultItem*> items = GetItems();
    // More ids than items are accepted, but those past the number of items aren't read.
    if (items.empty() || count <= 0 || !ids || static_cast<size_t>(count) < items.size())
        return;
    std::vector<CResultItem*> order;
    for (size_t i = 0; i < items.size(); ++i) {
        CResultItem* found = nullptr;
        for (CResultItem* item : items)
            if (item->ID == ids[i]) {
                found = item;
                break;
            }
        // An id that names no item, or one named twice, leaves the order as it was.
        for (CResultItem* taken : order)
            if (taken == found)
                found = nullptr;
        if (!found)
            return;
        order.push_back(found);
    }
    // Relinks the items in the new order; other children keep their place after them.
    CKestrinNode* others = nullptr;
    // Points at the link that the next non-item goes into, so the first one needs no special case.
    CKestrinNode** otherTail = &others;
    for (CKestrinNode* n = FirstChild; n;) {
        CKestrinNode* next = n->Next;
        if (!dynamic_cast<CResultItem*>(n)) {
            *otherTail = n;
            otherTail = &n->Next;
        }
        n = next;
    }
    *otherTail = nullptr;
    CKestrinNode** link = &FirstChild;
    for (CResultItem* item : order) {
        *link = item;
        link = &item->Next;
    }
    *link = others;
}

// ---- texts ---------------------------------------------------------------------------------

void CContentsResult::SetDescription(const std::string& text)
{
    m_description = text;
    IXMLDOMNodePtr node = FindRootChild("ResultDescription");
    if (!node)
        return;
    XMLDoc::PutNodeText(node, text.c_str());
    if (IsPlainFileName(FileBase + ".xml"))
        SaveAs(std::filesystem::absolute(GetDocumentPath()).c_str());
}

// Changes the field and the DOM in memory; unlike SetDescription it doesn't write the file.
void CContentsResult::SetComment(const std::string& text)
{
    m_comment = text;
    if (IXMLDOMNodePtr node = FindRootChild("ResultComment"))
        XMLDoc::PutNodeText(node, text.c_str());
}

std::string CContentsResult::GetComment()
{
    if (IXMLDOMNodePtr node = FindRootChild("ResultComment"))
        m_comment = XMLDoc::GetNodeText(node).GetString();
    return m_comment;
}

// The document's text wins over the field. If they differ, the text goes through SetDescription,
// so this getter can write the file; Load sets the field directly to avoid that.
std::string CContentsResult::GetDescription()
{
    if (IXMLDOMNodePtr node = FindRootChild("ResultDescription")) {
        std::string text = XMLDoc::GetNodeText(node).GetString();
        if (text != m_description)
            SetDescription(text);
    }
    return m_description;
}

// The number is the parent's child count at the time of the call: a result already appended as the
// third child becomes "Result 3". Without a parent the title stays, except for the search result.
void CContentsResult::SetDefaultName()
{
    if (ID == kSearchResultId)
        Title = "Search";
    else if (Parent) {
        // "Result " takes 7 characters and a 64-bit number at most 20, so with the closing null 28
        // of the 32 bytes are used.
        char name[32];
        std::snprintf(name, sizeof(name), "Result %lu", static_cast<unsigned long>(Parent->GetChildCount()));
        Title = name;
    }
}

// ---- files ---------------------------------------------------------------------------------

std::string CContentsResult::GetTempFolder() { return CConverterFileSys::GetTempPath(); }

// An empty answer means there is no file; RemoveFile and Load both test for it.
std::string CContentsResult::GetDocumentPath() const
{
    // The GUID names a file: only a plain name does.
    if (!IsPlainFileName(FileBase))
        return std::string();
    return m_folder + FileBase + ".xml";
}

std::string CContentsResult::GetRenderedPath() const
{
    if (!IsPlainFileName(FileBase))
        return std::string();
    std::string temp = GetTempFolder();
    return EndsWithSeparator(temp) ? temp + FileBase + ".htm" : temp + "/" + FileBase + ".htm";
}

bool CContentsResult::HasRenderedFile() const
{
    std::string path = GetRenderedPath();
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

// Removes the page in the temp folder and, unless keepImages is set, the items' pictures there.
// The picture names come from the items, so these must still be in the tree.
void CContentsResult::DeleteRenderedFiles(bool keepImages)
{
    RemoveFile(GetRenderedPath());
    if (keepImages)
        return;
    std::string temp = GetTempFolder();
    for (CResultItem* item : GetItems()) {
        std::string guid, name, type;
        float scale = 1;
        RECT rect;
        item->GetImageSlice(guid, name, type, scale, rect);
        // A name that carries a path could lead out of the temp folder, so it is passed over.
        if (IsPlainFileName(name))
            RemoveFile(EndsWithSeparator(temp) ? temp + name : temp + "/" + name);
    }
}

// keepImages spares the pictures in the results folder. Those in the temp folder go in either
// case, through DeleteRenderedFiles(false) at the end.
bool CContentsResult::DeleteFiles(bool keepImages, bool dropDocument)
{
    // Without a folder the paths would be relative to the current directory, so nothing is
    // deleted.
    if (m_folder.empty())
        return false;
    RemoveFile(GetDocumentPath());
    if (!keepImages) {
        std::string temp = GetTempFolder();
        for (CResultItem* item : GetItems()) {
            std::string guid, name, type;
            float scale = 1;
            RECT rect;
            item->GetImageSlice(guid, name, type, scale, rect);
            if (!IsPlainFileName(name))
                continue;
            RemoveFile(m_folder + name);
            RemoveFile(EndsWithSeparator(temp) ? temp + name : temp + "/" + name);
        }
    }
    if (dropDocument)
        m_pDoc.reset();
    DeleteRenderedFiles(false);
    return true;
}

bool CContentsResult::Load()
{
    // The DOM in memory is reused only if it is unmodified and the result has its GUID; otherwise
    // the file is read again.
    if (m_pDoc && !m_modified && !m_needsGuid)
        return true;
    std::string path = GetDocumentPath();
    // The search result counts as loaded even without a document; its items are then left as they
    // are.
    if (path.empty() || !CKestrinXMLDoc::Load(WithSeparator(m_folder).append(FileBase + ".xml").c_str(), true))
        return ID == kSearchResultId;
    // The text of the document is taken into the field; loading writes nothing.
    if (IXMLDOMNodePtr node = FindRootChild("ResultDescription"))
        m_description = XMLDoc::GetNodeText(node).GetString();
    m_modified = 0;
    m_needsGuid = 0;
    // The old items refer to the previous document, so they go before new ones are built from the
    // one just read.
    DeleteChildren();
    return BuildItems();
}

// False means there is no document or no ResultSet; an empty ResultSet is a success with no items.
bool CContentsResult::BuildItems()
{
    if (!m_pDoc)
        return false;
    IXMLDOMNodePtr set = FindRootChild("ResultSet");
    if (!set)
        return false;
    IXMLDOMNodeListPtr children = set->childNodes();
    for (long i = 0; children && i < children->length(); ++i) {
        IXMLDOMNodePtr node = children->item(i);
        // Elements only: the white space between items is no item.
        if (node->nodeType() != NODE_ELEMENT)
            continue;
        auto* item = new CResultItem(this, m_pDoc, node);
        // Lifts the shared counter to the stored numbers, so that items added later don't repeat
        // one of them.
        RaiseItemNumber(item->GetItemNumber());
        // AppendChild rather than AddItem: the items keep their stored numbers, their elements are
        // already in place and the result isn't marked as modified.
        AppendChild(item);
        item->LoadAll(m_folder.c_str());
    }
    return true;
}

// A modified result moves to a new GUID, and with it a new file name; an unmodified one keeps the
// GUID it has. m_modified isn't cleared here, so another call while it is set draws another GUID.
void CContentsResult::EnsureGuid()
{
    if (!m_modified && !FileBase.empty())
        return;
    GUID old;
    if (TextToGuid(FileBase.c_str(), &old) && old != GUID_NULL) {
        // Both deletions go by FileBase and must run before it is replaced. The DOM is kept, as it
        // holds the content that is still to be stored under the new name.
        DeleteFiles(true, false);
        DeleteColumnSettings();
    }
    GUID fresh;
    CoCreateGuid(&fresh);
    FileBase = GuidText(fresh, true);
    m_needsGuid = 0;
}

// ---- events --------------------------------------------------------------------------------

bool CContentsResult::SortChanged(const CResultSortEvent& event) const
{
    // Until the first sort was applied this is true for every event. After that, a change of one
    // column or one direction is enough.
    return !(m_sortedOnce && event.SortColumns[0] == m_sortColumns[0] && event.SortColumns[1] == m_sortColumns[1] &&
             event.Descending[0] == m_descending[0] && event.Descending[1] == m_descending[1]);
}

void CContentsResult::OnEvent(const CZelEvent& event)
{
    const auto* sort = dynamic_cast<const CResultSortEvent*>(&event);
    if (!sort || sort->m_nEventNumber != kResultSortNumber ||
        (sort->m_nEventClass != kResultSortClass && sort->m_nEventClass != kResultResortClass))
        return;
    // A result with id 0 takes no sort events, not even one whose ResultID is 0.
    if (ID == 0 || sort->ResultID != ID)
        return;
    // Compared before the fields below take the new values. The items are reordered first, because
    // RebuildDocument copies the order of the tree into the document.
    if (SortChanged(*sort)) {
        ReorderItems(sort->ItemIDs.data(), static_cast<int>(sort->ItemIDs.size()));
        RebuildDocument();
        m_sortedOnce = 1;
    }
    m_sortColumns[0] = sort->SortColumns[0];
    m_sortColumns[1] = sort->SortColumns[1];
    m_descending[0] = sort->Descending[0];
    m_descending[1] = sort->Descending[1];
}

// ---- column settings -----------------------------------------------------------------------

void CContentsResult::ApplyDefaultColumns()
{
    CResultItem* first = FirstItem();
    int32_t type = first ? first->GetType() : CResultItem::eNone;
    // Each hex digit is the entry for one position, lowest digit first. 0x76543210 with 0x98 gives
    // the positions 0 to 9 the columns 0 to 9, the plain order.
    m_columnOrderLow = 0x76543210;
    m_columnOrderHigh = 0x98;
    // Columns from restFrom on get the rest width, those between column 0 and restFrom get 100.
    // widths(0, 0, 5) sets columns 1 to 4 to 100 and the others to 0.
    auto widths = [&](int32_t firstWidth, int32_t rest, int restFrom) {
        m_columnWidths[0] = firstWidth;
        for (int i = 1; i < 10; ++i)
            m_columnWidths[i] = i < restFrom ? 100 : rest;
    };
    if (ID == kSearchResultId) {
        m_columns = 0x0E;
        widths(0, 0, 5);
    } else if (type == CResultItem::eSearch || type == CResultItem::eDocumentSearchHit) {
        m_columns = 0x1E;
        widths(-1, 0, 1);
    } else if (type == CResultItem::eAnnotation || type == CResultItem::eDocumentAnnotation) {
        // 0xF6 is 1111 0110 in binary: columns 1, 2, 4, 5, 6 and 7 are shown. The order below
        // reads 0, 1, 2, 7, 6, 4, 5, 8, 3, 9.
        m_columns = 0xF6;
        m_columnOrderLow = static_cast<int32_t>(0x85467210);
        m_columnOrderHigh = 0x93;
        widths(-1, 0, 1);
    } else {
        // Shows columns 0 to 7 and leaves the widths and sort columns as they are, which may be
        // -1.
        m_columns = 0xFF;
        return;
    }
    bool annotation = type == CResultItem::eAnnotation || type == CResultItem::eDocumentAnnotation;
    m_sortColumns[0] = ID != kSearchResultId && annotation ? 4 : 1;
    m_sortColumns[1] = ID != kSearchResultId && annotation ? 1 : 2;
    m_descending[0] = m_descending[1] = 0;
}

// The visibility mask and both order values are required: if one is missing the defaults replace
// all three, including those already read. True means that the settings came from the registry.
bool CContentsResult::LoadColumnSettings()
{
    RegKey reports, own;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kResultSettingsKey, 0, KEY_ALL_ACCESS, &reports.key) != ERROR_SUCCESS ||
        FileBase.empty() || RegOpenKeyExA(reports.key, FileBase.c_str(), 0, KEY_ALL_ACCESS, &own.key) != ERROR_SUCCESS ||
        !ReadDword(own.key, "Columns", m_columns) || !ReadDword(own.key, "Column Order Low", m_columnOrderLow) ||
        !ReadDword(own.key, "Column Order High", m_columnOrderHigh)) {
        ApplyDefaultColumns();
        return false;
    }
    char name[32];
    // Widths and sort values are optional here, so a failed read isn't reported.
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof(name), "Column %d", i);
        ReadDword(own.key, name, m_columnWidths[i]);
    }
    for (int i = 0; i < 2; ++i) {
        std::snprintf(name, sizeof(name), "SortColumn %d", i);
        ReadDword(own.key, name, m_sortColumns[i]);
        std::snprintf(name, sizeof(name), "Descending %d", i);
        ReadDword(own.key, name, m_descending[i]);
    }
    return true;
}

// Writes the values that LoadColumnSettings reads, creating the keys as needed. A failure on the
// three required values gives false; a failure on a width or sort value doesn't.
bool CContentsResult::SaveColumnSettings()
{
    RegKey reports, own;
    if (FileBase.empty() ||
        RegCreateKeyExA(HKEY_CURRENT_USER, kResultSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &reports.key, nullptr) != ERROR_SUCCESS ||
        RegCreateKeyExA(reports.key, FileBase.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &own.key, nullptr) != ERROR_SUCCESS)
        return false;
    if (!WriteDword(own.key, "Columns", m_columns) || !WriteDword(own.key, "Column Order Low", m_columnOrderLow) ||
        !WriteDword(own.key, "Column Order High", m_columnOrderHigh))
        return false;
    char name[32];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof(name), "Column %d", i);
        WriteDword(own.key, name, m_columnWidths[i]);
    }
    for (int i = 0; i < 2; ++i) {
        std::snprintf(name, sizeof(name), "SortColumn %d", i);
        WriteDword(own.key, name, m_sortColumns[i]);
        std::snprintf(name, sizeof(name), "Descending %d", i);
        WriteDword(own.key, name, m_descending[i]);
    }
    return true;
}

// Removes the registry key of this GUID but not the settings in the fields, which can still be
// saved under another GUID.
bool CContentsResult::DeleteColumnSettings()
{
    if (m_columns == -1)
        ApplyDefaultColumns();
    RegKey reports;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kResultSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &reports.key, nullptr) != ERROR_SUCCESS)
        return false;
    // An empty GUID would name the Reports key itself: nothing of it is deleted then.
    if (!FileBase.empty())
        RegDeleteTreeA(reports.key, FileBase.c_str());
    return true;
}

// The answer tells whether settings were in memory before the call, not whether the load worked;
// the flags are filled in both cases. A mask of 0x0E with count 5 gives 0, 1, 1, 1, 0.
bool CContentsResult::GetColumnVisibility(uint8_t* flags, int count)
{
    bool present = m_columns != -1;
    if (!present)
        LoadColumnSettings();
    for (int i = 0; i < count && i < 32; ++i)
        flags[i] = (static_cast<uint32_t>(m_columns) >> i) & 1;
    return present;
}

bool CContentsResult::GetColumnOrder(int32_t* values, int count)
{
    bool present = m_columnOrderLow != -1;
    if (!present)
        LoadColumnSettings();
    // Eight digits fit into the low value, the rest come from the high one. From 0x85467210
    // position 3 yields 7; position 8 is the lowest digit of 0x93, thus 3.
    for (int i = 0; i < count && i < 16; ++i)
        values[i] = i < 8 ? (static_cast<uint32_t>(m_columnOrderLow) >> (4 * i)) & 0xF
                          : (static_cast<uint32_t>(m_columnOrderHigh) >> (4 * (i - 8))) & 0xF;
    return present;
}

// Writes ten entries whatever count is, so the array needs room for ten. A count of 4 gives four
// widths followed by six zeros.
bool CContentsResult::GetColumnWidths(int32_t* widths, int count)
{
    bool present = m_columnWidths[0] != -1;
    if (!present)
        LoadColumnSettings();
    for (int i = 0; i < 10; ++i)
        widths[i] = i < count ? m_columnWidths[i] : 0;
    return present;
}

// Both arrays need room for two entries. The columns may still be -1 after the load, as the
// general defaults set no sort columns.
bool CContentsResult::GetSortColumns(int32_t* columns, int32_t* descending)
{
    bool present = m_sortColumns[0] != -1;
    if (!present)
        LoadColumnSettings();
    columns[0] = m_sortColumns[0];
    columns[1] = m_sortColumns[1];
    descending[0] = m_descending[0] ? 1 : 0;
    descending[1] = m_descending[1] ? 1 : 0;
    return present;
}

// visible and order are read up to count, at most ten entries, but widths must hold ten and the
// sort arrays two. Columns beyond count are stored as hidden.
bool CContentsResult::SetColumnSettings(int count, const uint8_t* visible, const int32_t* order,
                                        const int32_t* widths, const int32_t* sortColumns, const int32_t* descending)
{
    uint32_t columns = 0, low = 0, high = 0;
    for (int i = 0; i < count && i < 10; ++i) {
        if (visible[i])
            columns |= 1u << i;
        // Cut to four bits so that an entry can't spill into its neighbour. With order[8] = 3 and
        // order[9] = 9 the high value becomes 0x93.
        uint32_t nibble = static_cast<uint32_t>(order[i]) & 0xF;
        if (i < 8)
            low |= nibble << (4 * i);
        else
            high |= nibble << (4 * (i - 8));
    }
    m_columns = static_cast<int32_t>(columns);
    m_columnOrderLow = static_cast<int32_t>(low);
    m_columnOrderHigh = static_cast<int32_t>(high);
    for (int i = 0; i < 10; ++i)
        m_columnWidths[i] = widths[i];
    m_sortColumns[0] = sortColumns[0];
    m_sortColumns[1] = sortColumns[1];
    m_descending[0] = descending[0];
    m_descending[1] = descending[1];
    // The fields are already set, so on false the new settings hold in memory though they weren't
    // fully stored.
    return SaveColumnSettings();
}

} // namespace KestrinConv
