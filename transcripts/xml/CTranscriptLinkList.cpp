/*
 * Keeps the links from transcript passages to exhibits as an XML tree and edits that tree in
 * place. A link edit finds the Transcript element by GUID, changes its TranscriptLink children,
 * calls Changed to mark and save the list, and sends its event last, so listeners run after the
 * save was tried. Adding a link first drops the links its range covers, through
 * RemovePreviousLink. Internal lookups return live nodes of m_pDoc, while GetTranscriptLinks
 * returns a detached clone. With m_bValid false the transcript lookups find nothing, and with an
 * empty m_strFileName nothing is saved.
 */
#include "transcripts/xml/CTranscriptLinkList.h"

#include "foundation/text/CStopWatch.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "transcripts/file/CTXFile.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A template rather than a finished document: the %s line would not parse as XML. It is passed to
// CreateFromString together with kDocType.
const char kListSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n"
                             "%s\r\n"
                             "<TranscriptLinkData>\r\n"
                             "</TranscriptLinkData>\r\n";

const char kDocType[] = "TranscriptLinkList";

// Collects direct children only, in document order, and skips text nodes, which occur between
// elements because lists are loaded with white space kept. The result is a snapshot, so callers
// can remove nodes while looping over it without shifting the remaining entries. A null node gives
// an empty vector, which spares callers a check.
std::vector<IXMLDOMNodePtr> ElementChildren(const IXMLDOMNodePtr& node, const char* name)
{
    std::vector<IXMLDOMNodePtr> out;
    if (!node)
        return out;
    IXMLDOMNodeListPtr children = node->childNodes();
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (child->nodeType() == NODE_ELEMENT && child->nodeName() == name)
            out.push_back(child);
    }
    return out;
}

// A whole decimal number (leading blanks and a sign allowed), as the number tests of a query
// read an attribute; false for anything else.
bool ReadNumber(const CString& text, long long& value)
{
    const char* s = text.str().c_str();
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    if (!*s)
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but never resets it, so a value left by an earlier
    // call would reject a good number.
    errno = 0;
    value = std::strtoll(s, &end, 10);
    if (errno || end == s)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // Anything but blanks after the digits fails the whole text: "12 " reads as 12, "12a" is
    // refused.
    return *end == '\0';
}

// Lenient where ReadNumber is strict: atoi gives 12 for "12a" and 0 for text that does not start
// with a number, so it cannot report bad input.
int Decimal(const CString& text)
{
    return std::atoi(text.str().c_str());
}

// A link without the named point element yields 0, 0, 0 instead of an error.
void ReadPoint(const IXMLDOMNodePtr& link, const char* name, int& page, int& line, int& pos)
{
    IXMLDOMNodePtr point = XMLDoc::FindChildNode(link, name, 0);
    page = point ? Decimal(XMLDoc::GetAttributeValue(point, "Page")) : 0;
    line = point ? Decimal(XMLDoc::GetAttributeValue(point, "Line")) : 0;
    pos = point ? Decimal(XMLDoc::GetAttributeValue(point, "Pos")) : 0;
}

CTranscriptRange LinkRange(const IXMLDOMNodePtr& link)
{
    int sp, sl, sc, ep, el, ec;
    ReadPoint(link, "StartPoint", sp, sl, sc);
    ReadPoint(link, "EndPoint", ep, el, ec);
    CTranscriptRange range;
    range.SetOrdered(CTranscriptPoint(static_cast<unsigned>(sp), static_cast<unsigned>(sl), static_cast<unsigned>(sc)),
                     CTranscriptPoint(static_cast<unsigned>(ep), static_cast<unsigned>(el), static_cast<unsigned>(ec)));
    return range;
}

// Page, line and column of both ends as the query of exact points compares them.
bool SamePoints(const IXMLDOMNodePtr& link, const CTranscriptRange& range)
{
    IXMLDOMNodePtr start = XMLDoc::FindChildNode(link, "StartPoint", 0);
    IXMLDOMNodePtr end = XMLDoc::FindChildNode(link, "EndPoint", 0);
    if (!start || !end)
        return false;
    // Uses the strict ReadNumber, so an attribute such as "12a" fails the match here although
    // LinkRange would read it as 12.
    auto exact = [](const IXMLDOMNodePtr& node, const char* name, unsigned want) {
        long long v;
        return ReadNumber(XMLDoc::GetAttributeValue(node, name), v) && v == static_cast<long long>(want);
    };
    const CTranscriptPoint& a = range.GetStart();
    const CTranscriptPoint& b = range.GetEnd();
    return exact(start, "Page", a.GetPage()) && exact(start, "Line", a.GetLine()) && exact(start, "Pos", a.GetColumn()) &&
           exact(end, "Page", b.GetPage()) && exact(end, "Line", b.GetLine()) && exact(end, "Pos", b.GetColumn());
}

// The raw point of a link's end as an unsigned packed value; false when it has none.
bool RawPoint(const IXMLDOMNodePtr& link, const char* name, uint32_t& value)
{
    IXMLDOMNodePtr point = XMLDoc::FindChildNode(link, name, 0);
    long long v;
    // Accepts both the signed and the unsigned spelling of a 32-bit value, and the cast maps them
    // to the same number: "-2147483648" and "2147483648" both become 2147483648, which is page
    // 32768 in the upper 16 bits.
    if (!point || !ReadNumber(XMLDoc::GetAttributeValue(point, "RawPoint"), v) || v < INT32_MIN || v > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

std::string Normalised(const char* text)
{
    QVFC::LString out;
    QVFC::CollapseWhiteSpace(out, text);
    return std::string(out.c_str());
}

} // namespace

void LogRange(const char* prefix, const CTranscriptRange& range)
{
    // Leaves before the text is built, since this runs for each candidate link of a selection.
    if (!CXLogEnabled(CXLOG_DEBUG))
        return;
    const CTranscriptPoint& s = range.GetStart();
    const CTranscriptPoint& e = range.GetEnd();
    std::string text = std::string(prefix) + "Raw = " + std::to_string(s.GetPacked()) + "-" +
                       std::to_string(e.GetPacked()) + " PageLinePos = " + std::to_string(s.GetPage()) + ":" +
                       std::to_string(s.GetLine()) + ":" + std::to_string(s.GetColumn()) + " -  " +
                       std::to_string(e.GetPage()) + ":" + std::to_string(e.GetLine()) + ":" +
                       std::to_string(e.GetColumn());
    CXLOG_REPORT(CXLOG_DEBUG, text);
}

const char* CTranscriptLinkList::Skeleton()
{
    return kListSkeleton;
}

CTranscriptLinkList::CTranscriptLinkList()
{
    m_bValid = CreateFromString(kListSkeleton, kDocType);
    // With no file name SaveToFile returns false and the destructor skips saving, so this list
    // stays in memory.
    m_strFileName = CString();
}

CTranscriptLinkList::CTranscriptLinkList(const char* path)
{
    m_bModified = false;
    m_strFileName = path ? path : "";
    m_bValid = Load(path, true);
    // A prefix test on the document kind. It has to follow the assignment of m_bValid, because
    // MigrateRawPoints reads through Transcripts, which returns nothing while the list is invalid.
    if (m_bValid && m_strDocKind.str().rfind(kDocType, 0) == 0)
        MigrateRawPoints();
    RegisterEvents();
}

CTranscriptLinkList::CTranscriptLinkList(const CTranscriptLinkList& other) : CBundleXMLDoc(), CEventProducer()
{
    *this = other;
}

// Copies the document pointer, not the tree, so both lists then edit the same nodes. Event
// registrations are not carried over.
CTranscriptLinkList& CTranscriptLinkList::operator=(const CTranscriptLinkList& other)
{
    if (this == &other)
        return *this;
    m_strFileName = other.m_strFileName;
    m_bValid = other.m_bValid;
    m_pDoc = other.m_pDoc;
    m_bModified = other.m_bModified;
    m_strDocKind = other.m_strDocKind;
    return *this;
}

CTranscriptLinkList::~CTranscriptLinkList()
{
    if (m_bModified && !m_strFileName.IsEmpty())
        SaveToFile();
    UnregisterAll();
}

void CTranscriptLinkList::RegisterEvents()
{
    // Skips numbers the hub already knows, as another open list may have registered them.
    for (int number : {TLE_LINK_ADDED, TLE_LINKS_ADDED, TLE_LINK_REMOVED, TLE_EXHIBIT_LINKS_REMOVED})
        if (!CEventHub::GetInstance().IsRegistered(kTranscriptLinkEventClass + number))
            RegisterEvent(kTranscriptLinkEventClass, number);
}

void CTranscriptLinkList::MigrateRawPoints()
{
    std::vector<IXMLDOMNodePtr> links, withPage;
    for (const IXMLDOMNodePtr& transcript : Transcripts())
        for (const IXMLDOMNodePtr& link : ElementChildren(transcript, "TranscriptLink"))
            links.push_back(link);
    for (const IXMLDOMNodePtr& link : links) {
        IXMLDOMNodePtr start = FindChildNode(link, "StartPoint", 0);
        long long v;
        // One link with a raw start point of 0 or more ends the whole migration, even if links
        // before it were already collected: the file is then taken as having raw points
        // throughout. Nothing has been changed by this time, because writing starts after the
        // loop.
        if (start && ReadNumber(GetAttributeValue(start, "RawPoint"), v) && v >= 0)
            return; // already carries raw points
        // Links whose start page is not a whole number of 0 or more are left as they are.
        if (start && ReadNumber(GetAttributeValue(start, "Page"), v) && v >= 0)
            withPage.push_back(link);
    }
    // In memory only: opening a list never writes it; the points go to the file with its next
    // save.
    for (auto it = withPage.rbegin(); it != withPage.rend(); ++it) {
        CTranscriptLink link(m_pDoc, *it);
        link.SetStartPoint(link.GetStartPoint());
        link.SetEndPoint(link.GetEndPoint());
    }
}

std::vector<IXMLDOMNodePtr> CTranscriptLinkList::Transcripts() const
{
    return m_bValid ? ElementChildren(GetDocumentElement(), "Transcript") : std::vector<IXMLDOMNodePtr>();
}

// Returns the live element, so changes to it change the list. The comparison is exact and
// case-sensitive. If two transcripts share a GUID, the first in document order wins, and one
// without the attribute never matches.
IXMLDOMNodePtr CTranscriptLinkList::TranscriptElement(const std::string& guid) const
{
    IXMLDOMNodePtr root = m_bValid ? GetDocumentElement() : nullptr;
    if (!root || root->nodeName() != "TranscriptLinkData")
        return nullptr;
    for (const IXMLDOMNodePtr& transcript : Transcripts())
        if (HasAttribute(transcript, "GUID") && GetAttributeValue(transcript, "GUID").str() == guid)
            return transcript;
    return nullptr;
}

// Looks through all transcripts, not just the edited one. Callers must remove the link first, or
// it would count as a remaining one.
bool CTranscriptLinkList::ExhibitStillLinked(const std::string& exhibitID) const
{
    IXMLDOMNodePtr root = GetDocumentElement();
    if (!root || root->nodeName() != "TranscriptLinkData")
        return false;
    for (const IXMLDOMNodePtr& transcript : Transcripts())
        for (const IXMLDOMNodePtr& link : ElementChildren(transcript, "TranscriptLink"))
            if (HasAttribute(link, "ExhibitID") && GetAttributeValue(link, "ExhibitID").str() == exhibitID)
                return true;
    return false;
}

void CTranscriptLinkList::Changed()
{
    // Set before saving, and the save result is dropped: if the save fails and the flag stays set,
    // the destructor tries again.
    m_bModified = true;
    SaveToFile();
}

int CTranscriptLinkList::GetTranscriptCount() const
{
    return static_cast<int>(Transcripts().size());
}

CTranscriptLinks* CTranscriptLinkList::GetTranscript(int index) const
{
    return NewCopyOfElementAt<CTranscriptLinks>(m_pDoc, Transcripts(), index);
}

std::shared_ptr<CTranscriptLinks> CTranscriptLinkList::GetTranscriptPtr(int index) const
{
    return std::shared_ptr<CTranscriptLinks>(GetTranscript(index));
}

CTranscriptLinks* CTranscriptLinkList::GetTranscriptLinks(const char* guid) const
{
    IXMLDOMNodePtr transcript = TranscriptElement(guid ? guid : "");
    // The caller owns the new object. It wraps a deep clone, so editing it leaves the list
    // untouched.
    return transcript ? new CTranscriptLinks(m_pDoc, transcript->cloneNode(true)) : nullptr;
}

bool CTranscriptLinkList::AddTranscript(const CTranscriptLinks& links)
{
    IXMLDOMNodePtr root = m_bValid ? GetDocumentElement() : nullptr;
    if (!root || !links.IsValid())
        return false;
    try {
        IXMLDOMNodePtr source = links.GetElement();
        // A node can only be appended within its own document, so one from another document is
        // imported and one from this document is cloned. Either way the caller's element stays
        // where it is.
        IXMLDOMNodePtr copy =
            source->Holder() == root->Holder() ? source->cloneNode(true) : m_pDoc->importNode(source, true);
        root->appendChild(copy);
    } catch (const CXmlDomError&) {
        return false;
    }
    return true;
}

bool CTranscriptLinkList::RemoveTranscript(const CTranscriptLinks& links)
{
    // Looks the element up again by GUID, because the object passed in may wrap a clone that is
    // not a child of this root.
    IXMLDOMNodePtr transcript = TranscriptElement(links.GetGUID().str());
    if (!transcript)
        return false;
    try {
        GetDocumentElement()->removeChild(transcript);
    } catch (const CXmlDomError&) {
        return false;
    }
    return true;
}

bool CTranscriptLinkList::AppendLink(const IXMLDOMNodePtr& transcript, const std::string& exhibitID,
                                     const CTranscriptRange& range)
{
    // The link is built on its own and then imported into this document. Saving and announcing are
    // left to the caller, which lets AddLinks do both once for a whole batch.
    CTranscriptLink link;
    if (!link.IsValid())
        return false;
    link.SetAction("Referenced");
    link.SetStartPoint(range.GetStart());
    link.SetEndPoint(range.GetEnd());
    link.SetExhibitID(exhibitID.c_str());
    try {
        transcript->appendChild(m_pDoc->importNode(link.GetElement(), true));
    } catch (const CXmlDomError&) {
        return false;
    }
    return true;
}

bool CTranscriptLinkList::AddLink(const SIdAndName& transcript, const SIdAndName& exhibit,
                                  const CTranscriptRange& range)
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    if (!element)
        return false;
    // Must run before the append: the new link lies within its own range, ends included, and would
    // be removed again. Each link dropped here is saved and announced separately, ahead of the
    // event for the new link.
    RemovePreviousLink(transcript, range);
    if (!AppendLink(element, exhibit.m_strName, range))
        return false;
    Changed();
    CPubLinkEvent event(TLE_LINK_ADDED, transcript, exhibit, range);
    SendEvent(event);
    return true;
}

int CTranscriptLinkList::AddLinks(const SIdAndName& transcript, const SIdAndName& exhibit,
                                  const std::vector<CTranscriptRange>& ranges)
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    if (!element)
        return 0;
    int added = 0;
    for (const CTranscriptRange& range : ranges) {
        // Runs per range, so a later range that covers an earlier one of the same call replaces
        // its link. The result counts links appended, not links left: 1:1:0-1:5:0 followed by
        // 1:1:0-1:9:0 returns 2 but leaves one.
        RemovePreviousLink(transcript, range);
        if (!AppendLink(element, exhibit.m_strName, range))
            return added;
        ++added;
    }
    Changed();
    CMultiPubLinkEvent event(TLE_LINKS_ADDED, transcript, exhibit, ranges);
    SendEvent(event);
    return added;
}

bool CTranscriptLinkList::FindExhibitForRange(const SIdAndName& transcript, const CTranscriptRange& range,
                                              CString& exhibitID) const
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    // An unknown transcript gives a null element and thus no links. The first exact match wins,
    // and exhibitID is left unchanged when there is none.
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink"))
        if (SamePoints(link, range)) {
            exhibitID = GetAttributeValue(link, "ExhibitID");
            return true;
        }
    return false;
}

int CTranscriptLinkList::CountExhibitLinks(const SIdAndName& transcript, const SIdAndName& exhibit) const
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    int count = 0;
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink"))
        count += HasAttribute(link, "ExhibitID") && GetAttributeValue(link, "ExhibitID").str() == exhibit.m_strName;
    return count;
}

bool CTranscriptLinkList::RemoveLink(const SIdAndName& transcript, const SIdAndName& exhibit,
                                     const CTranscriptRange& range)
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink")) {
        if (!HasAttribute(link, "ExhibitID") || GetAttributeValue(link, "ExhibitID").str() != exhibit.m_strName ||
            !SamePoints(link, range))
            continue;
        try {
            element->removeChild(link);
        } catch (const CXmlDomError&) {
            return false;
        }
        Changed();
        CPubLinkEvent event(TLE_LINK_REMOVED, transcript, exhibit, range);
        // 1 means that no transcript links the exhibit any more. It is worked out after the
        // removal, and the loop ends with this first match, so a duplicate link would remain and
        // keep the flag at 0.
        event.exhibitFlag = ExhibitStillLinked(exhibit.m_strName) ? 0 : 1;
        SendEvent(event);
        return true;
    }
    return false;
}

int CTranscriptLinkList::RemoveExhibitLinks(const SIdAndName& transcript, const SIdAndName& exhibit)
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    if (!element)
        return 0;
    int removed = 0;
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink")) {
        if (!HasAttribute(link, "ExhibitID") || GetAttributeValue(link, "ExhibitID").str() != exhibit.m_strName)
            continue;
        try {
            element->removeChild(link);
        } catch (const CXmlDomError&) {
            return removed;
        }
        ++removed;
    }
    Changed();
    // One event stands for all the removed links and carries no ranges. It is sent, and the list
    // saved, even when no link matched.
    CMultiPubLinkEvent event(TLE_EXHIBIT_LINKS_REMOVED, transcript, exhibit, std::vector<CTranscriptRange>());
    SendEvent(event);
    return removed;
}

int CTranscriptLinkList::RemoveLinksByText(const SIdAndName& transcript, const char* text, CTXFile& file)
{
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    if (!element)
        return 0;
    std::string wanted = Normalised(text);
    // Takes off at most one quotation mark at each end, so a quoted selection matches the plain
    // text. The linked text keeps its own marks.
    if (!wanted.empty() && wanted.front() == '"')
        wanted.erase(0, 1);
    if (!wanted.empty() && wanted.back() == '"')
        wanted.pop_back();
    std::vector<CPubLinkEvent> events;
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink")) {
        int sp, sl, sc, ep, el, ec;
        ReadPoint(link, "StartPoint", sp, sl, sc);
        ReadPoint(link, "EndPoint", ep, el, ec);
        // The text is read up to the column before the stored end, so 12 becomes 11. A stored 0
        // would become -1 and is passed as 255 instead.
        ec = ec == 0 ? 255 : ec - 1;
        std::string linked;
        file.GetTextBetween(linked, sp, sl, sc, ep, el, ec, false, false);
        if (Normalised(linked.c_str()) != wanted)
            continue;
        std::string exhibitID = GetAttributeValue(link, "ExhibitID").str();
        try {
            element->removeChild(link);
        } catch (const CXmlDomError&) {
            continue;
        }
        CPubLinkEvent event(TLE_LINK_REMOVED, transcript, SIdAndName(0, exhibitID), LinkRange(link));
        // Provisional. Events are held back until all matching links are gone and the list is
        // saved. Then the last one alone gets its flag from ExhibitStillLinked, and the others
        // keep 0.
        event.exhibitFlag = 0;
        events.push_back(event);
    }
    Changed();
    if (!events.empty())
        events.back().exhibitFlag = ExhibitStillLinked(events.back().m_exhibit.m_strName) ? 0 : 1;
    for (CPubLinkEvent& event : events)
        SendEvent(event);
    return static_cast<int>(events.size());
}

bool CTranscriptLinkList::RemovePreviousLink(const SIdAndName& transcript, const CTranscriptRange& range)
{
    QVFC::CStopWatch watch("CTranscriptLinkList::RemovePreviousLink", true);
    LogRange("Selected link range: ", range);
    IXMLDOMNodePtr element = TranscriptElement(transcript.m_strName);
    if (!element)
        return false;
    // Read once per call. When set, it skips the raw point filter below, so links without raw
    // points are examined too; the containment test still applies.
    bool all = IsCheckAllLinks();
    std::vector<IXMLDOMNodePtr> candidates;
    for (const IXMLDOMNodePtr& link : ElementChildren(element, "TranscriptLink")) {
        // A coarse overlap test that containment then narrows. For a selection 1:5:0-1:10:0,
        // packed 66816-68096, a link 1:8:0-1:12:0, packed 67584-68608, passes here but is kept
        // later, because its end lies beyond the selection.
        uint32_t start, end;
        // Packed points compare unsigned: pages from 32768 on are negative in the file.
        if (all || (RawPoint(link, "StartPoint", start) && RawPoint(link, "EndPoint", end) &&
                    start <= range.GetEnd().GetPacked() && end >= range.GetStart().GetPacked()))
            candidates.push_back(link);
    }
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        std::string exhibitID = GetAttributeValue(*it, "ExhibitID").str();
        CTranscriptRange linked = LinkRange(*it);
        LogRange("Contained link range: ", linked);
        if (!range.ContainsInclusive(linked))
            continue;
        try {
            element->removeChild(*it);
        } catch (const CXmlDomError&) {
            continue;
        }
        Changed();
        CPubLinkEvent event(TLE_LINK_REMOVED, transcript, SIdAndName(0, exhibitID), linked);
        // Worked out anew after each removal: if the selection covers the last two links of an
        // exhibit, the first event carries 0 and the second 1.
        event.exhibitFlag = ExhibitStillLinked(exhibitID) ? 0 : 1;
        SendEvent(event);
    }
    // True means the transcript was found, not that a link was removed.
    return true;
}

bool CTranscriptLinkList::SaveToFile()
{
    if (!m_bValid || m_strFileName.IsEmpty())
        return false;
    return SaveAtomic(m_strFileName.str().c_str());
}

bool CTranscriptLinkList::IsCheckAllLinks()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Talmer Dravon\\FindAndLink", 0, KEY_READ | KEY_WRITE,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExA(key, "CheckAllLinks", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing key or value counts as off. The type and size checks keep a short value of another
    // type from being taken for a number.
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value != 0;
}
