/*
 * Answers questions about one result item from two sources: its XML element when it is backed by
 * one, or else the members and record lists that callers filled. Many getters read the element,
 * store the value in a member and return the member, so a missing node leaves the earlier value in
 * force; this is why they are not const. Transcript positions start from a LineID, are resolved
 * through the line element and its siblings, and are packed into one integer that can be compared
 * directly.
 */
#include "kestrinconverter/model/CResultItem.h"

#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/support/CByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace KestrinConv {

namespace {

// A null node gives empty text here, 0 in Number and null in Find, so a chain such as
// Find(Find(hit, "TranscriptRange"), "StartPoint") needs one check at its end instead of one at
// each step.
std::string Attr(const IXMLDOMNodePtr& node, const char* name)
{
    return node ? std::string(XMLDoc::GetAttributeValue(node, name).GetString()) : std::string();
}

// Empty or non-numeric text gives 0, so a missing attribute and a written 0 look the same to the
// caller.
long Number(const IXMLDOMNodePtr& node, const char* name) { return std::atol(Attr(node, name).c_str()); }

std::string Text(const IXMLDOMNodePtr& node)
{
    return node ? std::string(XMLDoc::GetNodeText(node).GetString()) : std::string();
}

IXMLDOMNodePtr Find(const IXMLDOMNodePtr& node, const char* name, int index = 0)
{
    return node ? XMLDoc::FindChildNode(node, name, index) : nullptr;
}

// Sets every attribute of that name the node has; creates none.
void SetExistingAttribute(const IXMLDOMNodePtr& node, const char* name, const std::string& value)
{
    IXMLDOMNamedNodeMapPtr attributes = node ? node->attributes() : nullptr;
    if (!attributes)
        return;
    for (long i = 0; i < attributes->length(); ++i) {
        IXMLDOMNodePtr attribute = attributes->item(i);
        if (attribute && attribute->nodeName() == name)
            attribute->put_nodeValue(value);
    }
}

// The page a LineID names: its last two characters dropped, the number after "Line".
uint32_t PageOfLineId(const std::string& lineId)
{
    if (lineId.size() < 2)
        return 0;
    // "RI3-Line1207" loses its "07" and leaves 12 after "Line", so the page is 12. A text without
    // "Line", or shorter than two characters, gives page 0.
    std::string head = lineId.substr(0, lineId.size() - 2);
    size_t at = head.find("Line");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::atol(head.c_str() + at + 4));
}

uint32_t Pack(uint32_t page, uint32_t line, uint32_t pos)
{
    return (page & 0xFFFF) << 16 | (line & 0xFF) << 8 | (pos & 0xFF);
}

// A line element's sibling elements (the white space between them is no line), walked through
// its parent's child list.
struct SiblingWalk {
    IXMLDOMNodeListPtr list;
    // Stays -1 when the node is null, has no parent or is not among the parent's children; Step
    // then answers null at once.
    long at = -1;
    explicit SiblingWalk(const IXMLDOMNodePtr& node)
    {
        IXMLDOMNodePtr parent = node ? node->parentNode() : nullptr;
        list = parent ? parent->childNodes() : nullptr;
        for (long i = 0; list && i < list->length(); ++i)
            if (list->item(i)->Handle() == node->Handle()) {
                at = i;
                break;
            }
    }
    IXMLDOMNodePtr Step(bool back)
    {
        if (!list || at < 0)
            return nullptr;
        for (;;) {
            // Moves before it looks, so the starting line itself is not returned, and the next
            // call goes on from the place reached. Running off either end answers null.
            at += back ? -1 : 1;
            if (at < 0 || at >= list->length())
                return nullptr;
            if (list->item(at)->nodeType() == NODE_ELEMENT)
                return list->item(at);
        }
    }
};

int CountNamed(const IXMLDOMNodePtr& node, const char* name)
{
    if (!node)
        return 0;
    IXMLDOMNodeListPtr children = node->childNodes();
    int n = 0;
    for (long i = 0; children && i < children->length(); ++i)
        if (children->item(i)->nodeName() == name)
            ++n;
    return n;
}

IXMLDOMNodePtr NthNamed(const IXMLDOMNodePtr& node, const char* name, int index)
{
    if (!node || index < 0)
        return nullptr;
    IXMLDOMNodeListPtr children = node->childNodes();
    int n = 0;
    // n++ runs only when the name matches, because && stops early, so n counts the matches and not
    // the children. With SearchHit, white space, SearchHit, index 1 gives the third child. The
    // valid indexes are 0 up to CountNamed less one.
    for (long i = 0; children && i < children->length(); ++i)
        if (children->item(i)->nodeName() == name && n++ == index)
            return children->item(i);
    return nullptr;
}

RECT CornerRect(const IXMLDOMNodePtr& location)
{
    RECT rect;
    // A missing corner reads 0.
    if (IXMLDOMNodePtr upper = Find(location, "UpperLeft")) {
        rect.left = Number(upper, "X");
        rect.top = Number(upper, "Y");
    }
    if (IXMLDOMNodePtr lower = Find(location, "LowerRight")) {
        rect.right = Number(lower, "X");
        rect.bottom = Number(lower, "Y");
    }
    return rect;
}

RECT Scaled(const RECT& rect, bool scaled, float scale)
{
    // Written as !(scale > 0) so that a NaN scale is turned away together with zero and negative
    // ones; the rectangle then comes back unscaled.
    if (!scaled || !(scale > 0))
        return rect;
    RECT out;
    // Divides in double and cuts toward zero: 101 at scale 2 gives 50.
    out.left = static_cast<LONG>(rect.left / static_cast<double>(scale));
    out.top = static_cast<LONG>(rect.top / static_cast<double>(scale));
    out.right = static_cast<LONG>(rect.right / static_cast<double>(scale));
    out.bottom = static_cast<LONG>(rect.bottom / static_cast<double>(scale));
    return out;
}

int32_t TypeOf(const std::string& text)
{
    // The place in this table is the type value itself, "Annotation" giving 1, so reordering the
    // names would change the type read from existing documents. Unknown or empty text gives eNone.
    static const char* const kNames[] = {"Search", "Annotation", "DocumentAnnotation", "DocumentSearchHit"};
    for (int32_t i = 0; i < 4; ++i)
        if (text == kNames[i])
            return i;
    return CResultItem::eNone;
}

} // namespace

bool IsPlainFileName(const std::string& name)
{
    // Accepts a single path component, so that joining it to a folder names an entry directly in
    // that folder: "page.tif" passes, "a/page.tif" and ".." do not. The NUL test matters because
    // c_str() would end the path at that character while the string goes on behind it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string GetExhibitStatusName(int status)
{
    static const char* const kNames[] = {"Marked", "Referenced", "Reserved", "Refused", "Withdrawn", "Other"};
    // Status numbers start at 1: 1 is "Marked", 6 is "Other", and 0 or 7 gives an empty name.
    return status >= 1 && status <= 6 ? kNames[status - 1] : "";
}

uint32_t ParseColour(const std::string& text)
{
    if (text.size() != 7)
        return 0;
    auto pair = [&](size_t at) { return static_cast<uint32_t>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)); };
    // The first character is skipped without being checked, and the red pair lands in the low
    // byte, as in a Windows COLORREF: "#102030" gives 0x302010. A text that is not seven
    // characters long gives 0, which is black.
    return pair(1) | pair(3) << 8 | pair(5) << 16;
}

// ---- construction --------------------------------------------------------------------------

CResultItem::CResultItem() : CKestrinXMLDoc(1, false) { Kind = kKind; }

CResultItem::CResultItem(CKestrinNode* parent, int32_t type) : CResultItem()
{
    Parent = parent;
    m_type = type;
}

CResultItem::CResultItem(CKestrinNode* parent, const IXMLDOMDocumentPtr& document, const IXMLDOMNodePtr& element)
    : CResultItem()
{
    Parent = parent;
    m_pDoc = document;
    m_element = element;
    if (m_element) {
        std::string id = Attr(m_element, "ID");
        // The number follows a two-letter prefix and ends at the first non-digit, so "RI17" and
        // "RI17-x" both give 17. An ID of two characters or fewer gives 0. RenumberIds writes the
        // same form.
        ID = id.size() > 2 ? static_cast<uint32_t>(std::atol(id.c_str() + 2)) : 0;
        m_type = TypeOf(Attr(m_element, "Type"));
    }
}

CResultItem::~CResultItem() = default;

void CResultItem::CopyFrom(const CResultItem& other)
{
    CKestrinNamedNode::CopyFrom(other);
    // Set again after the base copy, so the item has its own kind whatever the base brought over.
    Kind = kKind;
    m_pDoc = other.m_pDoc;
    // The document is shared but the element is cloned with its children, so renumbering the copy
    // or renaming its group leaves the source's nodes alone. Members are listed one by one in this
    // method, and a new one must be added to the list or copies will lack it.
    m_element = other.m_element ? other.m_element->cloneNode(true) : nullptr;
    m_flag = other.m_flag;
    m_transcriptId = other.m_transcriptId;
    m_transcriptTitle = other.m_transcriptTitle;
    m_transcriptFile = other.m_transcriptFile;
    m_transcriptFileValue = other.m_transcriptFileValue;
    m_location = other.m_location;
    m_start = other.m_start;
    m_end = other.m_end;
    m_value2 = other.m_value2;
    m_firstPage = other.m_firstPage;
    m_lastPage = other.m_lastPage;
    m_firstLine = other.m_firstLine;
    m_lastLine = other.m_lastLine;
    m_firstPos = other.m_firstPos;
    m_lastPos = other.m_lastPos;
    m_type = other.m_type;
    m_searchTerm = other.m_searchTerm;
    m_groupName = other.m_groupName;
    for (int i = 0; i < 3; ++i)
        m_texts[i] = other.m_texts[i];
    // The list has one owner, so it is cloned; a pointer that GetAnnotationIssues gave out for the
    // source stays with the source.
    m_issues = other.m_issues ? other.m_issues->Clone() : nullptr;
    m_date = other.m_date;
    m_transcriptHitTotal = other.m_transcriptHitTotal;
    m_documentHitTotal = other.m_documentHitTotal;
    CResultItemLists::operator=(other);
    m_documentId = other.m_documentId;
    m_documentName = other.m_documentName;
    m_documentTitle = other.m_documentTitle;
    m_documentGuid = other.m_documentGuid;
    m_prefix = other.m_prefix;
    m_exhibitNum = other.m_exhibitNum;
    m_documentType = other.m_documentType;
    m_author = other.m_author;
    m_recipient = other.m_recipient;
    m_batesRange = other.m_batesRange;
    m_pages = other.m_pages;
    m_imageFile = other.m_imageFile;
    m_imageGuid = other.m_imageGuid;
    m_imageFileType = other.m_imageFileType;
    m_imageRect = other.m_imageRect;
    m_scale = other.m_scale;
    m_extraText = other.m_extraText;
    m_extraValue = other.m_extraValue;
    m_marks = other.m_marks;
    m_docHitFileGuid = other.m_docHitFileGuid;
    m_docHitFileNumber = other.m_docHitFileNumber;
}

CKestrinNode* CResultItem::CopyMembers() const
{
    auto* copy = new CResultItem;
    copy->CopyFrom(*this);
    copy->ID = ID;
    return copy;
}

CResultItem* CResultItem::Clone(bool withSiblings, CKestrinNode* newParent) const
{
    return static_cast<CResultItem*>(CKestrinNode::Clone(withSiblings, newParent));
}

// ---- document, transcript and image data ---------------------------------------------------

IXMLDOMNodePtr CResultItem::Child(const char* first, const char* second) const
{
    // A null answer tells the getters to use their member: the item is not XML-backed, has no
    // element, or lacks that child. With a second name the search goes one level deeper, below the
    // first child found.
    if (!IsXmlBacked() || !m_element)
        return nullptr;
    IXMLDOMNodePtr node = Find(m_element, first);
    return second ? Find(node, second) : node;
}

void CResultItem::SetTranscriptInfo(uint32_t id, const std::string& title, const std::string& fileName)
{
    m_transcriptId = id;
    m_transcriptTitle = title;
    m_transcriptFile = fileName;
}

void CResultItem::SetDocument(uint32_t id, const std::string& guid, const std::string& name, const std::string& title)
{
    m_documentId = id;
    m_documentGuid = guid;
    m_documentName = name;
    m_documentTitle = title;
}

uint32_t CResultItem::GetTranscriptId()
{
    // A missing Transcript keeps the stored id, but one that is present without a PID sets it to
    // 0. The other getters that read through Child follow the same rule.
    if (IXMLDOMNodePtr node = Child("Transcript"))
        m_transcriptId = static_cast<uint32_t>(Number(node, "PID"));
    return m_transcriptId;
}

std::string CResultItem::GetTranscriptTitle()
{
    if (IXMLDOMNodePtr node = Child("Transcript", "Title"))
        m_transcriptTitle = Text(node);
    return m_transcriptTitle;
}

std::string CResultItem::GetTranscriptFile()
{
    // The file name is built and not read: GUID "A1" gives "A1.ptx". SetTranscriptInfo, by
    // contrast, stores a complete name.
    if (IXMLDOMNodePtr node = Child("Transcript"))
        m_transcriptFile = Attr(node, "GUID") + ".ptx";
    return m_transcriptFile;
}

uint32_t CResultItem::GetDocumentId()
{
    if (IXMLDOMNodePtr node = Child("Document"))
        m_documentId = static_cast<uint32_t>(Number(node, "PID"));
    return m_documentId;
}

std::string CResultItem::GetDocumentName()
{
    if (IXMLDOMNodePtr node = Child("Document"))
        m_documentName = Attr(node, "Name");
    return m_documentName;
}

std::string CResultItem::GetDocumentTitle()
{
    if (IXMLDOMNodePtr node = Child("Document", "Title"))
        m_documentTitle = Text(node);
    return m_documentTitle;
}

std::string CResultItem::GetDocumentGuid()
{
    if (IXMLDOMNodePtr node = Child("Document"))
        m_documentGuid = Attr(node, "GUID");
    return m_documentGuid;
}

void CResultItem::SetDocumentInfo(const std::string& prefix, const std::string& exhibitNum, const std::string& type,
                                  const std::string& author, const std::string& recipient,
                                  const std::string& batesRange, uint32_t pages)
{
    m_prefix = prefix;
    m_exhibitNum = exhibitNum;
    m_documentType = type;
    m_author = author;
    m_recipient = recipient;
    m_batesRange = batesRange;
    m_pages = pages;
}

void CResultItem::GetDocumentInfo(std::string& prefix, std::string& exhibitNum, std::string& type,
                                  std::string& author, std::string& recipient, std::string& batesRange,
                                  uint32_t& pages)
{
    // The seven values are refreshed together. An attribute the element lacks clears its member,
    // so the answer does not mix XML values with earlier ones.
    if (IXMLDOMNodePtr node = Child("Document")) {
        m_prefix = Attr(node, "Prefix");
        m_exhibitNum = Attr(node, "ExhibitNum");
        m_documentType = Attr(node, "Type");
        m_author = Attr(node, "Author");
        m_recipient = Attr(node, "Recipient");
        m_batesRange = Attr(node, "BatesRange");
        m_pages = static_cast<uint32_t>(Number(node, "Pages"));
    }
    prefix = m_prefix;
    exhibitNum = m_exhibitNum;
    type = m_documentType;
    author = m_author;
    recipient = m_recipient;
    batesRange = m_batesRange;
    pages = m_pages;
}

void CResultItem::SetImageSlice(const std::string& guid, const std::string& fileName, const std::string& fileType,
                                float scale, const RECT& rect)
{
    m_imageGuid = guid;
    m_imageFile = fileName;
    m_imageFileType = fileType;
    m_scale = scale;
    m_imageRect = rect;
}

void CResultItem::AddImageMark(int32_t x, int32_t y, int16_t width, int16_t height, uint32_t colour)
{
    m_marks.push_back(SImageMark{x, y, width, height, colour, 0});
}

void CResultItem::AddGreyImageMark(int32_t x, int32_t y, int16_t width, int16_t height)
{
    // The last field tells the two kinds apart: 1 for a grey mark, 0 for one with its own colour.
    m_marks.push_back(SImageMark{x, y, width, height, 0xA8A8A8, 1});
}

void CResultItem::GetImageSlice(std::string& guid, std::string& fileName, std::string& fileType, float& scale,
                                RECT& rect, const char* folder)
{
    if (IXMLDOMNodePtr slice = Child("Document", "ImageSlice")) {
        // Marks are read while the list is empty; otherwise a second call would append the same
        // marks again. Marks added by a caller beforehand therefore also keep those in the XML
        // from being loaded.
        if (m_marks.empty()) {
            IXMLDOMNodeListPtr children = slice->childNodes();
            for (long i = 0; children && i < children->length(); ++i) {
                IXMLDOMNodePtr mark = children->item(i);
                if (strcasecmp(mark->nodeName().c_str(), "ImageAnnotation") != 0)
                    continue;
                auto x = static_cast<int32_t>(Number(mark, "X")), y = static_cast<int32_t>(Number(mark, "Y"));
                auto w = static_cast<int16_t>(Number(mark, "Width")), h = static_cast<int16_t>(Number(mark, "Height"));
                // Marks of type "Annotation", in any letter case, carry their own colour; other
                // types, or none, are drawn grey.
                if (strcasecmp(Attr(mark, "Type").c_str(), "Annotation") == 0)
                    AddImageMark(x, y, w, h, ParseColour(Attr(mark, "Color")));
                else
                    AddGreyImageMark(x, y, w, h);
            }
        }
        m_imageGuid = Attr(slice, "GUID");
        m_imageFile = Attr(slice, "FileName");
        m_imageFileType = Attr(slice, "FileType");
        float read = static_cast<float>(std::atof(Attr(slice, "Scale").c_str()));
        // A missing or unreadable Scale reads as 0 and becomes 1, since the scale is later used as
        // a divisor.
        m_scale = read != 0 ? read : 1.0f;
        IXMLDOMNodePtr binary = Find(slice, "ImageBinary");
        // The picture goes into the folder only under a plain name, and only as a new file.
        if (folder && *folder && binary && IsPlainFileName(m_imageFile)) {
            // Joined without a separator, so the folder must end in one: "out/" and "p.tif" give
            // "out/p.tif".
            std::string target = std::string(folder) + m_imageFile;
            struct stat st;
            // lstat does not follow a symbolic link, so even a link that points nowhere counts as
            // an existing entry and nothing is written over it.
            if (::lstat(target.c_str(), &st) != 0) {
                std::string text = Text(binary);
                CByteBuffer bytes;
                // The order of the tests is the order of the work: load the text, decode it, then
                // measure the result. A step that fails ends the chain and no file is written.
                if (!text.empty() && bytes.SetText(text.c_str()) && bytes.Base64Decode() && bytes.GetLength() > 0)
                    bytes.WriteNewFile(target.c_str());
            }
        }
    }
    // The location is a child of Document and not of ImageSlice, so the rectangle is refreshed
    // even for an item without a slice.
    if (IXMLDOMNodePtr location = Child("Document", "DocumentLocation"))
        m_imageRect = CornerRect(location);
    guid = m_imageGuid;
    fileName = m_imageFile;
    fileType = m_imageFileType;
    scale = m_scale;
    rect = m_imageRect;
}

// ---- positions -----------------------------------------------------------------------------

uint32_t CResultItem::PointPosition(const IXMLDOMNodePtr& point, bool start, bool spans, bool& found) const
{
    // Resolves one StartPoint or EndPoint. The page comes from the LineID text; the line number
    // comes from the line element or, if it has none, from the nearest numbered sibling, looking
    // backward for a start and forward for an end. The flag becomes true once the LineID leads to
    // a node, so callers can tell a failed lookup from a position without judging the value
    // returned.
    found = false;
    std::string lineId = Attr(point, "LineID");
    long pos = Number(point, "Pos");
    IXMLDOMNodePtr line = NodeFromID(lineId.c_str());
    if (!line)
        return 0;
    found = true;
    long offset = 0;
    std::string number = Attr(line, "Number");
    SiblingWalk walk(line);
    long lineNumber = 0;
    bool resolved = !number.empty();
    while (!resolved) {
        IXMLDOMNodePtr sibling = walk.Step(start);
        if (!sibling) {
            lineNumber = start ? 1 : 25;
            break;
        }
        // A span-aware start counts the text of the lines it steps back over, including the
        // numbered one where it stops: the indent, the byte length of each referenced span, and 1
        // for the line. Position 4, after a line with indent 2 and one span of 10 bytes, becomes 4
        // + 2 + 10 + 1 = 17.
        if (spans && start) {
            offset += Number(sibling, "Indent");
            IXMLDOMNodeListPtr refs = sibling->childNodes();
            for (long i = 0; refs && i < refs->length(); ++i) {
                IXMLDOMNodePtr ref = refs->item(i);
                if (ref->nodeName() != "SpanRef")
                    continue;
                if (IXMLDOMNodePtr span = NodeFromID(Attr(ref, "IDREF").c_str()))
                    offset += static_cast<long>(Text(span).size());
            }
            offset += 1;
        }
        number = Attr(sibling, "Number");
        resolved = !number.empty();
    }
    if (resolved)
        lineNumber = std::atol(number.c_str());
    return Pack(PageOfLineId(lineId), static_cast<uint32_t>(lineNumber), static_cast<uint32_t>(pos + offset));
}

uint32_t CResultItem::GetStart(const IXMLDOMNodePtr& pointElement)
{
    // A point passed in is resolved whatever the item's type; without one, the first hit or
    // annotation of a search or annotation item is used. Where a step finds nothing, the stored
    // start is returned unchanged. A resolved position replaces m_start, also when the point came
    // from the caller.
    IXMLDOMNodePtr point = pointElement;
    if (!point) {
        if (!IsXmlBacked() || (m_type != eSearch && m_type != eAnnotation))
            return m_start;
        IXMLDOMNodePtr hit = Child(m_type == eSearch ? "SearchHit" : "Annotation");
        point = Find(Find(hit, "TranscriptRange"), "StartPoint");
        if (!point)
            return m_start;
    }
    bool found = false;
    uint32_t position = PointPosition(point, true, false, found);
    if (!found)
        return m_start;
    m_start = position;
    return m_start;
}

uint32_t CResultItem::GetStartWithSpans(const IXMLDOMNodePtr& pointElement)
{
    // Without a point this falls back to the plain GetStart, which does not count spans.
    if (!pointElement)
        return GetStart();
    bool found = false;
    uint32_t position = PointPosition(pointElement, true, true, found);
    if (!found)
        return m_start;
    m_start = position;
    return m_start;
}

uint32_t CResultItem::GetEnd()
{
    if (!IsXmlBacked() || (m_type != eSearch && m_type != eAnnotation))
        return m_end;
    IXMLDOMNodePtr hit = Child(m_type == eSearch ? "SearchHit" : "Annotation");
    IXMLDOMNodePtr point = Find(Find(hit, "TranscriptRange"), "EndPoint");
    if (!point)
        return m_end;
    bool found = false;
    // The first flag is false, so an unnumbered line takes the number of a later sibling, the
    // opposite direction from GetStart.
    uint32_t position = PointPosition(point, false, false, found);
    if (found)
        m_end = position;
    return m_end;
}

std::pair<uint32_t, uint32_t> CResultItem::GetLocation()
{
    uint32_t a = GetStart(), b = GetEnd();
    // Packed values compare in reading order, so the pair runs from the earlier to the later
    // position even when the range was stored backward: start 0x00020501 and end 0x00020103 are
    // swapped.
    m_location = a <= b ? std::make_pair(a, b) : std::make_pair(b, a);
    return m_location;
}

// Compares the starts of the item's hits and keeps the earliest, whatever their order in the XML.
// A hit without a StartPoint, or whose line cannot be found, is passed over; if none is usable,
// the three members keep their earlier values. The page is taken from the Number of the line's
// parent, where PointPosition takes it from the LineID text.
uint32_t CResultItem::GetEarliestHitStart(uint32_t& page, uint32_t& line)
{
    if ((m_type == eSearch || m_type == eAnnotation) && IsXmlBacked() && m_element) {
        const char* wanted = m_type == eSearch ? "SearchHit" : "Annotation";
        IXMLDOMNodeListPtr children = m_element->childNodes();
        bool kept = false;
        uint32_t bestPage = 0, bestLine = 0, bestPos = 0;
        for (long i = 0; children && i < children->length(); ++i) {
            IXMLDOMNodePtr hit = children->item(i);
            if (hit->nodeName() != wanted)
                continue;
            IXMLDOMNodePtr point = Find(Find(hit, "TranscriptRange"), "StartPoint");
            if (!point)
                continue;
            IXMLDOMNodePtr lineNode = NodeFromID(Attr(point, "LineID").c_str());
            if (!lineNode)
                continue;
            std::string number = Attr(lineNode, "Number");
            SiblingWalk walk(lineNode);
            while (number.empty()) {
                IXMLDOMNodePtr sibling = walk.Step(true);
                if (!sibling) {
                    // The same default as for a start in PointPosition, so both methods agree on a
                    // page with no numbered line before the hit.
                    number = "1";
                    break;
                }
                number = Attr(sibling, "Number");
            }
            auto p = static_cast<uint32_t>(Number(lineNode->parentNode(), "Number"));
            auto l = static_cast<uint32_t>(std::atol(number.c_str()));
            auto c = static_cast<uint32_t>(Number(point, "Pos"));
            bool smaller = p < bestPage || (p == bestPage && (l < bestLine || (l == bestLine && c < bestPos)));
            // The first usable hit must be taken without comparing, because the best values start
            // at 0 and no unsigned position is smaller than that.
            if (!kept || smaller) {
                bestPage = p;
                bestLine = l;
                bestPos = c;
                kept = true;
            }
        }
        if (kept) {
            m_firstPage = bestPage;
            m_firstLine = bestLine;
            m_firstPos = bestPos;
        }
    }
    page = m_firstPage;
    line = m_firstLine;
    return m_firstPos;
}

// Reads the end of the first hit or annotation and, unlike GetEarliestHitStart, does not look at
// further ones.
uint32_t CResultItem::GetFirstHitEnd(uint32_t& page, uint32_t& line)
{
    if ((m_type == eSearch || m_type == eAnnotation) && IsXmlBacked()) {
        IXMLDOMNodePtr hit = Child(m_type == eSearch ? "SearchHit" : "Annotation");
        IXMLDOMNodePtr point = Find(Find(hit, "TranscriptRange"), "EndPoint");
        IXMLDOMNodePtr lineNode = point ? NodeFromID(Attr(point, "LineID").c_str()) : nullptr;
        IXMLDOMNodePtr pageNode = lineNode ? lineNode->parentNode() : nullptr;
        // Null when the hit, its EndPoint, the line or the line's parent is missing; page, line
        // and position then keep their earlier values together.
        if (pageNode) {
            std::string number = Attr(lineNode, "Number");
            SiblingWalk walk(lineNode);
            while (number.empty()) {
                IXMLDOMNodePtr sibling = walk.Step(false);
                if (!sibling)
                    break; // no default: the line stays as it was
                number = Attr(sibling, "Number");
            }
            m_lastPage = static_cast<uint32_t>(Number(pageNode, "Number"));
            if (!number.empty())
                m_lastLine = static_cast<uint32_t>(std::atol(number.c_str()));
            m_lastPos = static_cast<uint32_t>(Number(point, "Pos"));
        }
    }
    page = m_lastPage;
    line = m_lastLine;
    return m_lastPos;
}

// ---- annotations ---------------------------------------------------------------------------

IXMLDOMNodePtr CResultItem::AnnotationElement(int index) const
{
    // Lets one index serve both kinds of item. The index starts afresh for the second name, so in
    // an item without Annotation children index 0 is the first DocumentAnnotation.
    if (!m_element)
        return nullptr;
    if (IXMLDOMNodePtr node = Find(m_element, "Annotation", index))
        return node;
    return Find(m_element, "DocumentAnnotation", index);
}

int CResultItem::GetAnnotationCount() const
{
    if (IsXmlBacked() && m_element) {
        int n = 0;
        // Raises the index until Find answers null, so the indexes from 0 to n - 1 have each been
        // found by the same lookup that the getters use.
        while (Find(m_element, "Annotation", n))
            ++n;
        return n;
    }
    return CountAnnotations();
}

int CResultItem::GetDocAnnotationCount() const
{
    if (IsXmlBacked() && m_element) {
        int n = 0;
        while (Find(m_element, "DocumentAnnotation", n))
            ++n;
        return n;
    }
    return CountDocAnnotations();
}

uint32_t CResultItem::GetAnnotationPID(int index) const
{
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = Find(m_element, "Annotation", index))
            return static_cast<uint32_t>(Number(node, "PID"));
    // Reached both by an item without XML and by one whose element lacks this annotation. A PID of
    // 0 means that neither source has it.
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetPID() : 0;
}

uint32_t CResultItem::GetDocAnnotationPID(int index) const
{
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = Find(m_element, "DocumentAnnotation", index))
            return static_cast<uint32_t>(Number(node, "PID"));
    CResultDocAnnotation* record = GetDocAnnotationAt(index);
    return record ? record->GetPID() : 0;
}

COleDateTime CResultItem::GetAnnotationDate(int index) const
{
    COleDateTime invalid;
    // Marked invalid so that a caller can tell a missing annotation or date from a real day.
    invalid.SetStatus(COleDateTime::invalid);
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = AnnotationElement(index)) {
            IXMLDOMNodePtr date = Find(node, "DateTime");
            // Once the element exists the records are not asked, so an annotation without a
            // DateTime has an invalid date even if a record holds one.
            if (!date)
                return invalid;
            return COleDateTime(static_cast<int>(Number(date, "Year")), static_cast<int>(Number(date, "Month")),
                                static_cast<int>(Number(date, "Day")), 0, 0, 0);
        }
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetDate() : invalid;
}

std::string CResultItem::GetAnnotationUserName(int index) const
{
    // An element that exists settles the answer: without a UserName child the name is empty, and
    // the stored record is not consulted. The comment and the locator follow the same rule.
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = AnnotationElement(index))
            return Text(Find(node, "UserName"));
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetUserName() : std::string();
}

std::string CResultItem::GetAnnotationComment(int index) const
{
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = AnnotationElement(index))
            return Text(Find(node, "Comment"));
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetComment() : std::string();
}

std::string CResultItem::GetAnnotationLocator(int index) const
{
    if (IsXmlBacked())
        if (IXMLDOMNodePtr node = AnnotationElement(index))
            return Text(Find(Find(node, "Attachment"), "Locator"));
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetLocator() : std::string();
}

// The caller gets a borrowed pointer. For an XML annotation it points to m_issues, which the next
// call that reads an IssueList replaces, so the list must be used or cloned before asking for
// another annotation. For a stored record it points to that record's own list.
CIssueIDList* CResultItem::GetAnnotationIssues(int index)
{
    // Only the element is needed here, not the document.
    if (IXMLDOMNodePtr node = AnnotationElement(index)) {
        IXMLDOMNodePtr list = Find(node, "IssueList");
        if (!list)
            return m_issues.get();
        IXMLDOMNodeListPtr children = list->childNodes();
        if (!children)
            return m_issues.get();
        auto issues = std::make_unique<CIssueIDList>(true);
        for (long i = 0; i < children->length(); ++i) {
            IXMLDOMNodePtr child = children->item(i);
            // Elements only: the white space between them carries no issue.
            if (child->nodeType() == NODE_ELEMENT)
                issues->Add(static_cast<uint32_t>(Number(child, "PID")));
        }
        // The new list is filled before the held one is dropped. An IssueList with no elements
        // gives an empty list, not null.
        m_issues = std::move(issues);
        return m_issues.get();
    }
    // Without an element the item's type decides which of the two record lists the index refers
    // to.
    if (m_type == eDocumentAnnotation) {
        CResultDocAnnotation* record = GetDocAnnotationAt(index);
        return record ? record->GetIssues() : nullptr;
    }
    CResultAnnotation* record = GetAnnotationAt(index);
    return record ? record->GetIssues() : nullptr;
}

CResultAnnotation* CResultItem::GetAnnotation(int index, bool& owned)
{
    // The flag tells who frees the record: false for one that stays in the item's list, true for
    // one built here from XML, which the caller must delete. Stored records come first; if there
    // is at least one, the XML is not read, not even for an index beyond the last record.
    owned = false;
    if (CountAnnotations() > 0)
        return GetAnnotationAt(index);
    if (!IsXmlBacked() || !m_element)
        return nullptr;
    IXMLDOMNodePtr node = Find(m_element, "Annotation", index);
    if (!node)
        return nullptr;
    // A missing range or point leaves its side at 0, as does a LineID that leads to no node.
    uint32_t start = 0, end = 0;
    bool found = false;
    if (IXMLDOMNodePtr range = Find(node, "TranscriptRange")) {
        if (IXMLDOMNodePtr point = Find(range, "StartPoint"))
            start = PointPosition(point, true, false, found);
        if (IXMLDOMNodePtr point = Find(range, "EndPoint"))
            end = PointPosition(point, false, false, found);
    }
    auto* record = new CResultAnnotation;
    record->SetRange(start, end);
    record->SetComment(GetAnnotationComment(index));
    record->SetUserName(GetAnnotationUserName(index));
    record->SetLocator(GetAnnotationLocator(index));
    record->SetDate(GetAnnotationDate(index));
    record->SetPID(GetAnnotationPID(index));
    CIssueIDList* issues = GetAnnotationIssues(index);
    // GetAnnotationIssues answers a list the item owns, so the record needs its own copy to
    // outlast the next call.
    record->SetIssues(issues ? issues->Clone() : nullptr);
    owned = true;
    return record;
}

CResultDocAnnotation* CResultItem::GetDocAnnotation(int index, bool& owned)
{
    // The same ownership rule as in GetAnnotation: true means the caller must delete the record.
    owned = false;
    if (CountDocAnnotations() > 0)
        return GetDocAnnotationAt(index);
    if (!IsXmlBacked() || !m_element)
        return nullptr;
    IXMLDOMNodePtr node = Find(m_element, "DocumentAnnotation", index);
    if (!node)
        return nullptr;
    RECT rect;
    // Without a DocumentLocation the page and file number stay 0 and the GUID stays empty; the
    // record is still built with its comment, user and date.
    uint16_t page = 0, fileNumber = 0;
    std::string fileGuid;
    if (IXMLDOMNodePtr location = Find(node, "DocumentLocation")) {
        rect = CornerRect(location);
        if (IXMLDOMNodePtr pageNum = Find(location, "PageNum"))
            page = static_cast<uint16_t>(std::atol(Text(pageNum).c_str()));
        if (IXMLDOMNodePtr file = Find(location, "ParentFileInfo")) {
            fileGuid = Attr(file, "FileGUID");
            fileNumber = static_cast<uint16_t>(Number(file, "FileNum"));
        }
    }
    auto* record = new CResultDocAnnotation;
    record->SetLocation(page, rect);
    record->SetParentFile(fileGuid, fileNumber);
    record->SetComment(GetAnnotationComment(index));
    record->SetUserName(GetAnnotationUserName(index));
    record->SetLocator(GetAnnotationLocator(index));
    record->SetDate(GetAnnotationDate(index));
    record->SetPID(GetDocAnnotationPID(index));
    CIssueIDList* issues = GetAnnotationIssues(index);
    record->SetIssues(issues ? issues->Clone() : nullptr);
    owned = true;
    return record;
}

// ---- hits ----------------------------------------------------------------------------------

std::string CResultItem::GetSearchTerm()
{
    if (IsXmlBacked() && m_element) {
        // The term comes from the first transcript hit, and a document hit is asked only when
        // there is none. An item with neither keeps the stored term.
        if (IXMLDOMNodePtr hit = Find(m_element, "SearchHit"))
            m_searchTerm = Attr(hit, "Term");
        else if (IXMLDOMNodePtr doc = Find(m_element, "DocumentSearchHit"))
            m_searchTerm = Attr(doc, "Term");
    }
    return m_searchTerm;
}

uint32_t CResultItem::GetTranscriptHitTotal()
{
    // The total is an attribute written on the first hit, not the number of hits below this item,
    // which GetSearchHitCount answers. The document total works the same way.
    if (IXMLDOMNodePtr hit = Child("SearchHit"))
        m_transcriptHitTotal = static_cast<uint32_t>(Number(hit, "TranscriptHits"));
    return m_transcriptHitTotal;
}

uint32_t CResultItem::GetDocumentHitTotal()
{
    if (IXMLDOMNodePtr hit = Child("DocumentSearchHit"))
        m_documentHitTotal = static_cast<uint32_t>(Number(hit, "DocumentHits"));
    return m_documentHitTotal;
}

int CResultItem::GetSearchHitCount() const
{
    return IsXmlBacked() && m_element ? CountNamed(m_element, "SearchHit") : CountTranscriptHits();
}

int CResultItem::GetDocumentSearchHitCount() const
{
    return IsXmlBacked() && m_element ? CountNamed(m_element, "DocumentSearchHit") : CountDocumentHits();
}

uint32_t CResultItem::GetSearchHit(int index, bool spanAware)
{
    if (!IsXmlBacked() || !m_element)
        return GetTranscriptHitAt(index);
    IXMLDOMNodePtr hit = NthNamed(m_element, "SearchHit", index);
    IXMLDOMNodePtr point = Find(Find(hit, "TranscriptRange"), "StartPoint");
    // 0xFFFFFFFF answers an index outside the hits and a hit that has no StartPoint.
    if (!point)
        return 0xFFFFFFFFu;
    return spanAware ? GetStartWithSpans(point) : GetStart(point);
}

bool CResultItem::GetDocumentSearchHit(int index, uint16_t& page, RECT* rect) const
{
    if (!IsXmlBacked() || !m_element)
        return GetDocumentHitAt(index, page, rect);
    IXMLDOMNodePtr hit = NthNamed(m_element, "DocumentSearchHit", index);
    IXMLDOMNodePtr location = Find(hit, "DocumentLocation");
    if (!location)
        return false;
    // The page is written before the corners are checked, so a false answer may still have changed
    // it.
    page = static_cast<uint16_t>(std::atol(Text(Find(location, "PageNum")).c_str()));
    IXMLDOMNodePtr upper = Find(location, "UpperLeft"), lower = Find(location, "LowerRight");
    // Both corners must exist here, because CornerRect would read a missing one as 0 and report a
    // rectangle that the document does not hold.
    if (!upper || !lower)
        return false;
    if (rect)
        *rect = CornerRect(location);
    return true;
}

bool CResultItem::GetDocumentSearchHitRects(std::vector<SPageRect>& list, bool scaled) const
{
    // Cleared first, so the list holds this call's result alone. The return value is true even
    // when nothing was found; an empty list is the sign of that.
    list.clear();
    int count = GetDocumentSearchHitCount();
    for (int i = 0; i < count; ++i) {
        SPageRect entry;
        if (GetDocumentSearchHit(i, entry.page, &entry.rect)) {
            // m_scale is used as it stands. For an XML item GetImageSlice is what reads it, so
            // that call or LoadAll has to come first when scaled rectangles are wanted.
            entry.rect = Scaled(entry.rect, scaled, m_scale);
            // A hit without a usable location is left out, so a place in the list need not equal
            // the hit's index.
            list.push_back(entry);
        }
    }
    return true;
}

void CResultItem::GetDocSearchHitFileInfo(std::string& fileGuid, uint32_t& fileNumber)
{
    if (m_element) {
        IXMLDOMNodeListPtr children = m_element->childNodes();
        for (long i = 0; children && i < children->length(); ++i) {
            IXMLDOMNodePtr hit = children->item(i);
            if (hit->nodeName() != "DocumentSearchHit")
                continue;
            // The documents written here keep the file in the hit's DocumentLocation; a
            // ParentFileInfo directly below the hit is taken first.
            IXMLDOMNodePtr file = Find(hit, "ParentFileInfo");
            if (!file)
                file = Find(Find(hit, "DocumentLocation"), "ParentFileInfo");
            // A hit that names no file is passed over, and the first one that does ends the
            // search. If none does, the values found earlier are returned.
            if (!file)
                continue;
            m_docHitFileGuid = Attr(file, "FileGUID");
            m_docHitFileNumber = static_cast<uint32_t>(std::atoi(Attr(file, "FileNum").c_str()));
            break;
        }
    }
    fileGuid = m_docHitFileGuid;
    fileNumber = m_docHitFileNumber;
}

bool CResultItem::GetDocAnnotationRects(std::vector<SPageRect>& list, bool scaled)
{
    list.clear();
    int count = GetDocAnnotationCount();
    for (int i = 0; i < count; ++i) {
        bool owned = false;
        CResultDocAnnotation* record = GetDocAnnotation(i, owned);
        if (!record)
            continue;
        SPageRect entry;
        record->GetLocation(entry.page, entry.rect);
        // A record built from XML belongs to this loop, while one from the item's list must stay.
        // The page and rectangle have been copied out by then.
        if (owned)
            delete record;
        entry.rect = Scaled(entry.rect, scaled, m_scale);
        list.push_back(entry);
    }
    return true;
}

// ---- group, description and identifiers ----------------------------------------------------

std::string CResultItem::GetGroupName()
{
    if (IXMLDOMNodePtr group = Child("Group"))
        m_groupName = Attr(group, "Name");
    return m_groupName;
}

void CResultItem::SetGroupName(const char* name)
{
    // A null or empty name is ignored, so the group cannot be cleared through this method.
    if (!name || !*name)
        return;
    m_groupName = name;
    // The element has to change with the member, because GetGroupName reads the element again and
    // would bring the old name back.
    if (IXMLDOMNodePtr group = Child("Group"))
        SetExistingAttribute(group, "Name", m_groupName);
}

std::string CResultItem::GetResultDescription() const
{
    if (!IsXmlBacked())
        return std::string();
    // Read from the document's root element and not from the item's own, so items that share a
    // document share the description.
    return Text(Find(GetDocumentElement(), "ResultDescription"));
}

void CResultItem::SetItemNumber(uint32_t number)
{
    ID = number;
    // The element's ids change together with ID, so an item built later from the same element
    // reads the same number.
    if (m_element)
        RenumberIds(m_element, number);
}

void CResultItem::RenumberIds(const IXMLDOMNodePtr& node, uint32_t number)
{
    if (!node)
        return;
    // An iterative walk: a deep document costs no stack.
    std::vector<IXMLDOMNodePtr> stack{node};
    const std::string head = "RI" + std::to_string(number);
    while (!stack.empty()) {
        IXMLDOMNodePtr current = stack.back();
        stack.pop_back();
        if (current->nodeType() != NODE_ELEMENT)
            continue;
        IXMLDOMNamedNodeMapPtr attributes = current->attributes();
        for (long i = 0; attributes && i < attributes->length(); ++i) {
            IXMLDOMNodePtr attribute = attributes->item(i);
            std::string name = attribute->nodeName();
            if (name != "ID" && name != "IDREF" && name != "LineID")
                continue;
            std::string old = attribute->nodeValue();
            size_t dash = old.find('-');
            // What follows the first dash is kept: with number 12, "RI3-Line1207" becomes
            // "RI12-Line1207" and a plain "RI3" becomes "RI12". ID, IDREF and LineID are rewritten
            // alike, so references inside the element still match the ids they name.
            attribute->put_nodeValue(dash == std::string::npos ? head : head + old.substr(dash));
        }
        IXMLDOMNodeListPtr children = current->childNodes();
        // Pushed from last to first, so the children leave the stack in document order.
        for (long i = children ? children->length() - 1 : -1; i >= 0; --i)
            stack.push_back(children->item(i));
    }
}

void CResultItem::UpdateIssue(uint32_t issueId, const CIssueList& issues, ColourText colourText)
{
    // Brings the name and colour that the annotations carry for one issue into line with the issue
    // list. The PIDs stay as they are, so m_issues, which holds ids, needs no update.
    if (!m_element)
        return;
    for (const char* kind : {"Annotation", "DocumentAnnotation"}) {
        // Ends at the first index that Find cannot answer.
        for (int n = 0;; ++n) {
            IXMLDOMNodePtr annotation = Find(m_element, kind, n);
            if (!annotation)
                break;
            IXMLDOMNodePtr list = Find(annotation, "IssueList");
            IXMLDOMNodeListPtr children = list ? list->childNodes() : nullptr;
            for (long i = 0; children && i < children->length(); ++i) {
                IXMLDOMNodePtr issueNode = children->item(i);
                // The node type is tested first, so the white space between issues is not taken
                // for an issue whose PID reads 0.
                if (issueNode->nodeType() != NODE_ELEMENT ||
                    static_cast<uint32_t>(Number(issueNode, "PID")) != issueId)
                    continue;
                CKestrinIssue* issue = issues.FindById(issueId);
                // An id the issue list does not know leaves the old name and colour in the XML.
                if (!issue)
                    continue;
                std::string colour;
                if (colourText)
                    colourText(static_cast<uint32_t>(issue->ColorIndex), colour);
                SetExistingAttribute(issueNode, "Color", colour);
                issueNode->put_text(issue->Name);
            }
        }
    }
}

// ---- loading and comparison ----------------------------------------------------------------

void CResultItem::LoadAll(const char* folder)
{
    // Many of these calls drop their result: what counts is that the getters store the XML value
    // in their members on the way.
    GetTranscriptId();
    GetTranscriptTitle();
    GetTranscriptFile();
    GetAnnotationPID(0);
    GetStart();
    GetEnd();
    uint32_t page = 0, line = 0;
    GetEarliestHitStart(page, line);
    GetFirstHitEnd(page, line);
    // The annotation getters for date, user, comment and locator are const and store nothing, so
    // their results are kept here by hand, and for the first annotation alone.
    m_date = GetAnnotationDate(0);
    m_texts[0] = GetAnnotationUserName(0);
    m_texts[1] = GetAnnotationComment(0);
    m_texts[2] = GetAnnotationLocator(0);
    GetAnnotationIssues(0);
    GetSearchTerm();
    GetTranscriptHitTotal();
    GetSearchHit(0, false);
    GetGroupName();
    std::string a, b, c, d, e, f;
    uint32_t pages = 0;
    GetDocumentInfo(a, b, c, d, e, f, pages);
    GetDocumentId();
    GetDocumentName();
    GetDocumentTitle();
    GetDocumentGuid();
    GetDocumentHitTotal();
    std::string guid, name, type;
    float scale = 1.0f;
    RECT rect;
    // Besides filling the slice members, this writes the embedded picture when a folder is given.
    GetImageSlice(guid, name, type, scale, rect, folder);
}

bool CResultItem::IsSameAs(CResultItem& other)
{
    // Items of different types are unequal whatever they hold. The rest compares through the
    // getters, which may refresh the members of both items, so neither can be const.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case eDocumentAnnotation:
    case eDocumentSearchHit: {
        std::string g1, g2, n, t;
        float s = 1.0f;
        RECT r;
        GetImageSlice(g1, n, t, s, r);
        // Name, type, scale and rectangle go into the same variables as in the call before and are
        // not compared; the two image GUIDs are what counts.
        other.GetImageSlice(g2, n, t, s, r);
        if (g1 != g2 || GetDocumentId() != other.GetDocumentId())
            return false;
        // An annotation has no search term to match, so the term is compared for search hits
        // alone.
        if (m_type == eDocumentSearchHit && GetSearchTerm() != other.GetSearchTerm())
            return false;
        return DocumentHitsEqual(GetDocumentHits(), other.GetDocumentHits());
    }
    case eSearch:
        return GetStart() == other.GetStart() && GetEnd() == other.GetEnd() &&
               GetTranscriptId() == other.GetTranscriptId() && GetSearchTerm() == other.GetSearchTerm() &&
               TranscriptHitsEqual(GetTranscriptHits(), other.GetTranscriptHits());
    default:
        // Takes annotations and items without a known type. In place of the search term it
        // compares m_transcriptFileValue, read straight from both members.
        return GetStart() == other.GetStart() && GetEnd() == other.GetEnd() &&
               GetTranscriptId() == other.GetTranscriptId() && m_transcriptFileValue == other.m_transcriptFileValue &&
               TranscriptHitsEqual(GetTranscriptHits(), other.GetTranscriptHits());
    }
}

} // namespace KestrinConv
