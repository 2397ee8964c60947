/*
 * Turns the Document element of an aux data XML tree into a CPexAuxData record. ReadAuxDataFromDOM
 * takes the GUID, then walks a table of sections, calls those whose flag bit is set and stops at
 * the first that fails; key facts come last and need no flag. The sections share the record, and
 * annotations take their issues from the map the fields section fills, so the table's order
 * matters. Pages and Annotations must exist once asked for, while the other lists may be missing.
 * Small helpers turn attributes and text into numbers and dates.
 */
#include "exhibits/pex/CPEXAuxDataParserXML.h"

#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <vector>

namespace {
// Calls are nested in places, as for "File" under "Ocr", so node is null here whenever the outer
// element is missing.
IXMLDOMNodePtr Child(const IXMLDOMNodePtr& node, const char* name)
{
    return XMLDoc::FindChildNode(node, name, 0);
}

// The child elements of a list element, in document order: the writer's line ends and
// indentation between them are no entries.
std::vector<IXMLDOMNodePtr> ChildElements(const IXMLDOMNodePtr& node)
{
    std::vector<IXMLDOMNodePtr> out;
    // A null node gives an empty list, so callers see a missing list element and an empty one
    // alike.
    IXMLDOMNodeListPtr children = node ? node->childNodes() : nullptr;
    for (long i = 0; children && i < children->length(); ++i)
        if (IXMLDOMNodePtr child = children->item(i); child && child->nodeType() == NODE_ELEMENT)
            out.push_back(child);
    return out;
}

CString Text(const IXMLDOMNodePtr& node)
{
    return XMLDoc::GetNodeText(node);
}

CString Attribute(const IXMLDOMNodePtr& node, const char* name)
{
    return XMLDoc::GetAttributeValue(node, name);
}

// Empty attribute text gives 0. A caller that needs another default must ask HasAttribute first,
// as ReadAuxDataPages does for "Pages".
int32_t Number(const IXMLDOMNodePtr& node, const char* name)
{
    return CPEXAuxDataParserXML::ReadNumber(Attribute(node, name));
}

// The number after the writer's three-letter prefix ("Iss007", "p12"); 0 when there is none.
int32_t NumberAfter(const CString& text, int skip)
{
    // The length is tested before the pointer moves past the prefix, so "Iss" with skip 3 gives 0.
    // "Iss007" with skip 3 leaves "007", which gives 7. The prefix itself is not compared.
    return text.GetLength() > skip ? CPEXAuxDataParserXML::ReadNumber(text.GetString() + skip) : 0;
}

// Valid only when the parts make a date and the date gives the same parts back.
COleDateTime DateFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    // The parts are cut to 16 bits, the width of the SYSTEMTIME fields they are compared with
    // below; -1 becomes 65535, which matches no month or day.
    const int parts[6] = {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day),
                          static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), static_cast<uint16_t>(second)};
    COleDateTime date;
    if (date.SetDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]) != 0) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st) || st.wYear != parts[0] || st.wMonth != parts[1] || st.wDay != parts[2] ||
        st.wHour != parts[3] || st.wMinute != parts[4] || st.wSecond != parts[5])
        date.SetStatus(COleDateTime::invalid);
    return date;
}

// The flag seconds picks the format: document dates carry seconds, while note dates end with the
// minute and keep second 0.
COleDateTime DateFromText(const CString& text, bool seconds)
{
    // sscanf stops at the first mismatch and leaves the remaining parts 0. "2020-5-6" thus means
    // midnight of that day, while an empty text leaves month 0 and comes back as an invalid date.
    int p[6] = {0, 0, 0, 0, 0, 0};
    if (seconds)
        std::sscanf(text, "%d-%d-%d %d:%02d:%02d", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
    else
        std::sscanf(text, "%d-%d-%d %d:%02d", &p[0], &p[1], &p[2], &p[3], &p[4]);
    return DateFromParts(p[0], p[1], p[2], p[3], p[4], p[5]);
}

// Year, Month, Day, Hour, Minute and Second attributes; false when year, month or day is 0.
bool AttributeDate(const IXMLDOMNodePtr& node, COleDateTime& out)
{
    const int32_t year = Number(node, "Year"), month = Number(node, "Month"), day = Number(node, "Day");
    if (year == 0 || month == 0 || day == 0)
        return false;
    // True does not promise a valid date: month 13 passes the test for 0, and out then holds a
    // date marked invalid. Hour, minute and second may be 0.
    out = DateFromParts(year, month, day, Number(node, "Hour"), Number(node, "Minute"), Number(node, "Second"));
    return true;
}

// The note as the writer was given it: the line end and three blanks before it and the line
// end after it are the writer's, and the parser has turned CR LF into LF.
CString NoteText(const IXMLDOMNodePtr& node)
{
    std::string text = Text(node).GetString();
    // Just the writer's own indentation goes: five characters with CR LF, four with LF alone. From
    // a line feed and five blanks, two blanks stay as part of the note.
    if (text.rfind("\r\n   ", 0) == 0)
        text.erase(0, 5);
    else if (text.rfind("\n   ", 0) == 0)
        text.erase(0, 4);
    // At most one line end is removed, so a note that itself ends with a line feed keeps it.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.erase(text.size() - 2);
    else if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// A missing element leaves out as it was; one that is present overwrites it.
void ReadText(const IXMLDOMNodePtr& document, const char* name, CString& out)
{
    if (IXMLDOMNodePtr node = Child(document, name))
        out = Text(node);
}
} // namespace

// Reads leading blanks, one optional sign and the digits up to the first other character: "12ab"
// gives 12, while "abc" and null give 0. Values outside 32 bits are held at the nearest limit
// instead of wrapping.
int32_t CPEXAuxDataParserXML::ReadNumber(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Capping after every digit keeps the next multiplication far inside 64 bits, however long
        // the text is. The cap lies one above the largest int32_t so that -2147483648 can still be
        // reached; for a positive number the test after the loop takes that one off, so
        // "99999999999" gives 2147483647.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int32_t>(value);
}

// On false, the record keeps what was read up to that point; nothing is rolled back. It is best
// given a new record, because dates and key facts are appended to what is there, while pages,
// attachments, links and annotations refuse to add to filled lists.
bool CPEXAuxDataParserXML::ReadAuxDataFromDOM(XMLDoc& doc, unsigned long flags, CPexAuxData* data) const
{
    CXLogPPDebug("bool CPEXAuxDataParserXML::ReadAuxDataFromDOM(XMLDoc &,unsigned long,CPexAuxData *)");
    if (!data)
        return false;
    IXMLDOMNodePtr root = doc.GetDocumentElement();
    if (!root)
        return false;
    IXMLDOMNodePtr document = Child(root, "Document");
    if (!document)
        return false;
    data->m_strGUID = Attribute(document, "GUID");
    using Section = bool (CPEXAuxDataParserXML::*)(XMLDoc&, const IXMLDOMNodePtr&, CPexAuxData&) const;
    // Fields must come before annotations: ReadAnnotationIssues looks up each reference in
    // m_mapIssues, which ReadAuxDataMeta fills. If a new record is read with eAnnotations but
    // without eFields, the annotations therefore have no issues. eAnnotations stands twice because
    // the same flag also covers the custom property definitions.
    static constexpr std::pair<unsigned long, Section> sections[] = {
        {eFields, &CPEXAuxDataParserXML::ReadAuxDataMeta},
        {eOcr, &CPEXAuxDataParserXML::ReadAuxDataOcr},
        {eRtf, &CPEXAuxDataParserXML::ReadAuxDataRTF},
        {ePages, &CPEXAuxDataParserXML::ReadAuxDataPages},
        {eAttachments, &CPEXAuxDataParserXML::ReadAuxDataAttachments},
        {eLinks, &CPEXAuxDataParserXML::ReadAuxDataLinks},
        {eAnnotations, &CPEXAuxDataParserXML::ReadAuxDataAnnotations},
        {eAnnotations, &CPEXAuxDataParserXML::ReadAuxDataCustProps},
    };
    for (const auto& [bit, section] : sections)
        if ((flags & bit) && !(this->*section)(doc, document, *data))
            return false;
    return ReadAuxDataKeyFacts(doc, document, *data);
}

// Has no failing path, so it cannot keep later sections from being read. Missing elements leave
// their members as they were, except for the image flag, data type and version, which are set in
// each call.
bool CPEXAuxDataParserXML::ReadAuxDataMeta(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const
{
    CXLogPPDebug("bool CPEXAuxDataParserXML::ReadAuxDataMeta(XMLDoc &,IXMLDOMNodePtr,CPexAuxData &)");
    ReadText(document, "Name", data.m_strName);
    ReadText(document, "Description", data.m_strDescription);
    if (IXMLDOMNodePtr exhibit = Child(document, "Exhibit")) {
        data.m_strExhibitPrefix = Attribute(exhibit, "Prefix");
        data.m_strExhibitNumber = Attribute(exhibit, "Number");
    }
    if (IXMLDOMNodePtr bates = Child(document, "Bates")) {
        data.m_strBatesStart = Attribute(bates, "Start");
        data.m_strBatesEnd = Attribute(bates, "End");
    }
    ReadText(document, "Type", data.m_strType);
    ReadText(document, "Author", data.m_strAuthor);
    ReadText(document, "Recipient", data.m_strRecipient);
    ReadText(document, "CC", data.m_strCC);
    ReadText(document, "BCC", data.m_strBCC);
    ReadText(document, "Custodian", data.m_strCustodian);

    // An entry whose Date cannot be read is still added, with a date marked invalid, so the list
    // gets one item per element.
    for (const IXMLDOMNodePtr& date : ChildElements(Child(document, "DocLevelDates")))
        data.m_listDates.emplace_back(Number(date, "Type"), DateFromText(Attribute(date, "Date"), true),
                                      Number(date, "TimeSet") != 0);
    // The key is a running number from 0 in document order, not the issue's ID: a first issue
    // "Iss007" gets key 0 and number 7. Two issues with the same ID therefore both stay in the
    // map.
    uint32_t key = 0;
    for (const IXMLDOMNodePtr& issue : ChildElements(Child(document, "Issues")))
        data.m_mapIssues[key++] = CPexItemIssue(NumberAfter(Attribute(issue, "ID"), 3), Attribute(issue, "Color"),
                                                Text(issue), Attribute(issue, "Number"));
    // Category is looked at only when DocLevelIssues is missing; an empty DocLevelIssues still
    // takes precedence.
    if (IXMLDOMNodePtr issues = Child(document, "DocLevelIssues")) {
        for (const IXMLDOMNodePtr& issue : ChildElements(issues))
            data.m_listDocLevelIssues.push_back(Text(issue));
    } else if (IXMLDOMNodePtr category = Child(document, "Category")) {
        data.AddDocLevelIssue(Text(category));
    }
    // Comments stands in for the notes in the same way, only when DocLevelNotes is missing. The
    // key starts again at 0 because notes have a map of their own.
    if (IXMLDOMNodePtr notes = Child(document, "DocLevelNotes")) {
        key = 0;
        for (const IXMLDOMNodePtr& note : ChildElements(notes))
            data.m_mapNotes[key++] =
                CPexItemNote(NoteText(note), Attribute(note, "Author"), DateFromText(Attribute(note, "CreateDate"), false),
                             DateFromText(Attribute(note, "ModifyDate"), false));
    } else if (IXMLDOMNodePtr comments = Child(document, "Comments")) {
        data.AddNote(Text(comments));
    }
    if (IXMLDOMNodePtr dateTime = Child(document, "DateTime")) {
        COleDateTime date;
        if (AttributeDate(dateTime, date))
            data.SetDateTime(&date);
    }
    if (IXMLDOMNodePtr node = Child(document, "IsDatesTimeSet"))
        data.m_bIsDatesTimeSet = ReadNumber(Text(node)) != 0;
    IXMLDOMNodePtr format = Child(document, "DataFormat");
    // Only the text "Text", in upper or lower case, makes this false; a missing DataFormat or
    // another value counts as an image.
    data.m_bIsImage = !(format && strcasecmp(Text(format), "Text") == 0);
    // Set first, so that a missing or unknown DataType leaves eDocument.
    data.m_nDataType = CPexAuxData::eDocument;
    if (IXMLDOMNodePtr type = Child(document, "DataType")) {
        const CString text = Text(type);
        if (strcasecmp(text, "Pleading") == 0)
            data.m_nDataType = CPexAuxData::ePleading;
        else if (strcasecmp(text, "Research") == 0)
            data.m_nDataType = CPexAuxData::eResearch;
        else if (strcasecmp(text, "Outline") == 0)
            data.m_nDataType = CPexAuxData::eOutline;
    }
    IXMLDOMNodePtr version = Child(document, "AuxDataVersion");
    data.m_nAuxDataVersion = version ? ReadNumber(Text(version)) : 0;
    if (IXMLDOMNodePtr node = Child(document, "IsVorbex"))
        data.m_bIsVorbex = ReadNumber(Text(node)) != 0;
    // The VX elements below are read only for a record with this flag; when IsVorbex is missing,
    // the value the record already had decides.
    if (!data.m_bIsVorbex)
        return true;
    if (IXMLDOMNodePtr node = Child(document, "VXPellavoId"))
        data.m_nVXPellavoId = ReadNumber(Text(node));
    ReadText(document, "VXResearchEvent", data.m_strVXResearchEvent);
    ReadText(document, "VXDatabase", data.m_strVXDatabase);
    ReadText(document, "VXResultType", data.m_strVXResultType);
    ReadText(document, "VXXMLVersion", data.m_strVXXMLVersion);
    ReadText(document, "VXMatterNumber", data.m_strVXMatterNumber);
    ReadText(document, "VXCopyWithReferenceTitle", data.m_strVXCopyWithReferenceTitle);
    ReadText(document, "VXCopyWithReferenceData", data.m_strVXCopyWithReferenceData);
    ReadText(document, "VXPellavoUpdateString", data.m_strVXPellavoUpdateString);
    ReadText(document, "VXPersistentURL", data.m_strVXPersistentURL);
    ReadText(document, "VXPellavoURL", data.m_strVXPellavoURL);
    COleDateTime date;
    if (AttributeDate(Child(document, "VXRequestDate"), date))
        data.SetVXRequestDate(&date);
    // A false result leaves date untouched, still holding the request date if there was one, so
    // the setter may run only on true.
    if (AttributeDate(Child(document, "VXPellavoUpdateDate"), date))
        data.SetVXPellavoUpdateDate(&date);
    return true;
}

namespace {
// False means that the named element or its File is missing, and out is then unchanged.
bool ReadFileReference(const IXMLDOMNodePtr& document, const char* name, CPexAuxDataFile& out)
{
    IXMLDOMNodePtr file = Child(Child(document, name), "File");
    if (!file)
        return false;
    out = CPexAuxDataFile(Attribute(file, "ID"), Text(file));
    return true;
}
} // namespace

bool CPEXAuxDataParserXML::ReadAuxDataOcr(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const
{
    CXLogPPDebug("bool CPEXAuxDataParserXML::ReadAuxDataOcr(XMLDoc &,IXMLDOMNodePtr,CPexAuxData &)");
    CPexAuxDataFile file;
    if (ReadFileReference(document, "Ocr", file)) {
        data.SetOcrFile(&file);
        // Presence is judged by the ID: a File with an empty ID is stored, yet the record counts
        // as having no OCR. Without a File, neither the reference nor the flag changes, and the
        // section still succeeds.
        data.m_bHasOcr = !file.m_strID.IsEmpty();
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataRTF(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const
{
    CPexAuxDataFile file;
    // Follows the same rule as the OCR reference: the ID decides the flag, and a missing File is
    // no error.
    if (ReadFileReference(document, "RTF", file)) {
        data.SetRTFFile(&file);
        data.m_bHasRTF = !file.m_strID.IsEmpty();
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataPages(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const
{
    CXLogPPDebug("bool CPEXAuxDataParserXML::ReadAuxDataPages(XMLDoc &,IXMLDOMNodePtr,CPexAuxData &)");
    IXMLDOMNodePtr pages = Child(document, "Pages");
    // A missing Pages element fails the whole read, while an empty one is accepted and adds
    // nothing.
    if (!pages)
        return false;
    const std::vector<IXMLDOMNodePtr> children = ChildElements(pages);
    if (children.empty())
        return true;
    // Pages are never added to a record that already has some; the count and the array are
    // separate members, so both are tested.
    if (data.m_nPageCount != 0 || !data.m_ppPages.empty())
        return false;
    data.m_ppPages.reserve(children.size());
    data.m_mapDocumentPages.clear();
    for (const IXMLDOMNodePtr& child : children) {
        // Each page lies on the heap, so the address given to MapDocumentPages stays good when the
        // vector changes. The count is raised together with the push, so a return in mid-loop
        // still leaves the two equal.
        data.m_ppPages.push_back(std::make_unique<CPexAuxDataPage>());
        CPexAuxDataPage& page = *data.m_ppPages.back();
        ++data.m_nPageCount;
        page.m_nNumber = Number(child, "Number");
        page.m_strType = Attribute(child, "Type");
        // One entry can stand for several document pages: "3" makes it cover three. Without the
        // attribute it covers one, but an attribute that holds no number gives 0.
        page.m_nPages = XMLDoc::HasAttribute(child, "Pages") ? Number(child, "Pages") : 1;
        // A total past 32 bits names pages no document has.
        if (!data.MapDocumentPages(&page, page.m_nPages))
            return false;
        ReadText(child, "Original", page.m_strOriginal);
        if (IXMLDOMNodePtr file = Child(child, "File"))
            page.m_file = CPexAuxDataFile(Attribute(file, "ID"), Text(file));
        if (IXMLDOMNodePtr dpi = Child(child, "NativeDPI"))
            page.m_nNativeDPI = ReadNumber(Text(dpi));
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataAttachments(XMLDoc& doc, const IXMLDOMNodePtr& document,
                                                  CPexAuxData& data) const
{
    // A missing Attachments element is read as an empty list and succeeds.
    const std::vector<IXMLDOMNodePtr> children = ChildElements(Child(document, "Attachments"));
    if (children.empty())
        return true;
    // Reached only when there is something to add, so a filled record passes if the document has
    // no attachments.
    if (data.m_nAttachmentCount != 0 || !data.m_ppAttachments.empty())
        return false;
    data.m_ppAttachments.reserve(children.size());
    for (const IXMLDOMNodePtr& child : children) {
        data.m_ppAttachments.push_back(std::make_unique<CPexAuxDataFile>(Attribute(child, "ID"), Text(child)));
        ++data.m_nAttachmentCount;
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataLinks(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const
{
    const std::vector<IXMLDOMNodePtr> children = ChildElements(Child(document, "Links"));
    if (children.empty())
        return true;
    if (data.m_nLinkCount != 0 || !data.m_ppLinks.empty())
        return false;
    data.m_ppLinks.reserve(children.size());
    // A missing point element leaves the point as it was constructed. Page is kept in 16 bits,
    // line and position in 8, so 255 is the largest line that keeps its value.
    auto point = [](const IXMLDOMNodePtr& node, CPexAuxDataTxLinkPoint& p) {
        if (node)
            p.Set(static_cast<uint16_t>(Number(node, "Page")), static_cast<uint8_t>(Number(node, "Line")),
                  static_cast<uint8_t>(Number(node, "Pos")));
    };
    for (const IXMLDOMNodePtr& child : children) {
        data.m_ppLinks.push_back(std::make_unique<CPexAuxDataTxLink>());
        CPexAuxDataTxLink& link = *data.m_ppLinks.back();
        // Raised with the push, so that count and array agree at each step.
        ++data.m_nLinkCount;
        link.m_strID = Attribute(child, "ID");
        link.m_strAction = Attribute(child, "Action");
        point(Child(child, "StartPoint"), link.m_ptStart);
        point(Child(child, "EndPoint"), link.m_ptEnd);
        ReadText(child, "Title", link.m_strTitle);
        ReadText(child, "Text", link.m_strText);
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataAnnotations(XMLDoc& doc, const IXMLDOMNodePtr& document,
                                                  CPexAuxData& data) const
{
    // Like Pages, this element must be present once its flag is set, even if it is empty.
    IXMLDOMNodePtr annotations = Child(document, "Annotations");
    if (!annotations)
        return false;
    const std::vector<IXMLDOMNodePtr> children = ChildElements(annotations);
    if (children.empty())
        return true;
    if (data.m_nAnnotationCount != 0 || !data.m_ppAnnotations.empty())
        return false;
    data.m_ppAnnotations.reserve(children.size());
    for (const IXMLDOMNodePtr& child : children) {
        data.m_ppAnnotations.push_back(std::make_unique<CPexAuxDataAnnotation>());
        CPexAuxDataAnnotation& a = *data.m_ppAnnotations.back();
        ++data.m_nAnnotationCount;
        // The page attribute has a one-letter prefix: "p12" gives 12, and a bare "p" gives 0.
        a.m_nPage = NumberAfter(Attribute(child, "Page"), 1);
        a.m_nX1 = Number(child, "X1");
        a.m_nY1 = Number(child, "Y1");
        a.m_nX2 = Number(child, "X2");
        a.m_nY2 = Number(child, "Y2");
        if (IXMLDOMNodePtr dateTime = Child(child, "DateTime")) {
            COleDateTime date;
            // The flag says only that year, month and day were not 0; the date itself can still be
            // marked invalid.
            if (AttributeDate(dateTime, date)) {
                a.m_bHasDateTime = true;
                a.m_dtDateTime = date;
            }
        }
        // Without a Flags element the three members keep the values the annotation was constructed
        // with.
        if (IXMLDOMNodePtr flags = Child(child, "Flags")) {
            a.m_bFollowUp = strcasecmp(Attribute(flags, "FollowUp"), "Yes") == 0;
            a.m_wImportance = static_cast<uint16_t>(Number(flags, "Importance"));
            a.m_wWeight = static_cast<uint16_t>(Number(flags, "Weight"));
        }
        if (IXMLDOMNodePtr comment = Child(child, "Comment"))
            a.m_strComment = XMLDoc::GetTextContent(comment);
        if (IXMLDOMNodePtr locator = Child(Child(child, "Attachment"), "Locator"))
            a.m_strAttachmentLocator = Text(locator);
        // The result is not needed: it is false only for an annotation that already holds issues,
        // and this one was just made.
        ReadAnnotationIssues(child, data, a);
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAnnotationIssues(const IXMLDOMNodePtr& annotationNode, const CPexAuxData& data,
                                                CPexAuxDataAnnotation& annotation) const
{
    const std::vector<IXMLDOMNodePtr> children = ChildElements(Child(annotationNode, "IssueList"));
    if (children.empty())
        return true;
    if (annotation.m_nIssueCount != 0 || !annotation.m_ppIssues.empty())
        return false;
    // An upper bound, since references that match no issue add nothing.
    annotation.m_ppIssues.reserve(children.size());
    for (const IXMLDOMNodePtr& child : children) {
        const int32_t id = NumberAfter(Attribute(child, "IDREF"), 3);
        // The map is keyed by position, not by ID, so each reference is searched for from the
        // start and the first match ends the search. With three references of which one is
        // unknown, m_nIssueCount ends at 2.
        for (const auto& [key, issue] : data.m_mapIssues) {
            if (issue.m_nID != id)
                continue;
            // The annotation gets its own copy of number, color and name, so it does not point
            // into m_mapIssues.
            auto reference = std::make_unique<CPexAuxDataIssue>();
            reference->m_nID = issue.m_nID;
            reference->m_strColor = issue.m_strColor;
            reference->m_strName = issue.m_strName;
            annotation.m_ppIssues.push_back(std::move(reference));
            ++annotation.m_nIssueCount;
            break;
        }
    }
    return true;
}

bool CPEXAuxDataParserXML::ReadAuxDataCustProps(XMLDoc& doc, const IXMLDOMNodePtr& document,
                                                CPexAuxData& data) const
{
    // A record without property definitions skips this step and succeeds; otherwise the result of
    // ReadXML decides whether the whole read goes on.
    return !data.m_spCustPropDefs || data.m_spCustPropDefs->ReadXML(&doc, document);
}

bool CPEXAuxDataParserXML::ReadAuxDataKeyFacts(XMLDoc& doc, const IXMLDOMNodePtr& document,
                                               CPexAuxData& data) const
{
    // Facts are appended in document order, and a missing KeyFacts element adds none, so this last
    // step does not fail.
    for (const IXMLDOMNodePtr& fact : ChildElements(Child(document, "KeyFacts")))
        data.m_vecKeyFacts.emplace_back(Number(fact, "ID"), Attribute(fact, "Title"));
    return true;
}
