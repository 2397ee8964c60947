// CContentsResult's writing: Save (the loaded DOM document, a skeleton completed through the
// DOM, or the document written as text from the items and loaded back), the report file, and the
// text writer's header, items, footer and sub-writers. The text is ASCII: EscapeXmlText writes
// every character beyond it as a character reference, so the prolog names no encoding.
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/results/CTranscriptSource.h"
#include "kestrinconverter/results/ResultWriter.h"
#include "kestrinconverter/support/CByteBuffer.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/tables/CIssueDataSet.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "kestrinconverter/tables/IssueColours.h"
#include "fileutil/text/CWriterExXml.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/MsFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace KestrinConv {

namespace {

// WriteHeader repeats this name as a literal in the DOCTYPE line, so both must change together.
// Otherwise the documents would name a DTD other than the one SaveChanged copies beside them.
const char* const kResultDtd = "result2002_10_23.dtd";
const char* const kResultStyleSheet = "result.xsl";

// Used for attribute values and simple elements. Runs of blanks stay plain blanks here; text whose
// blanks must keep their place goes through WriteEscaped instead.
std::string Escaped(const std::string& text) { return EscapeXmlText(CString(text)).GetString(); }

void Put(CXmlStream& stream, const std::string& text) { stream.WriteString(text.c_str()); }

// The CXmlStore the transcript XML writer writes to, over the result writer's stream.
class StreamStore : public CXmlStore {
public:
    explicit StreamStore(CXmlStream& stream) : m_stream(stream) {}
    bool Write(const char* data, size_t length) override
    {
        // The stream takes zero-terminated text: a zero inside the data is left out.
        std::string text(data, length);
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        return m_stream.WriteString(text.c_str());
    }
    bool WriteString(const char* text) override { return m_stream.WriteString(text); }
    bool PutChar(int c) override
    {
        m_stream.WriteChar(static_cast<char>(c));
        return true;
    }

private:
    // Borrowed, not owned: the stream must outlive the store. The writers below create the store
    // as a local and drop it before they return.
    CXmlStream& m_stream;
};

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The file copied to a target that must not exist yet, never through a link.
void CopyNewFile(const std::string& from, const std::string& to)
{
    // A failed read or write is not reported, so the caller carries on with the save even when the
    // target was not created.
    CByteBuffer bytes(4096);
    if (bytes.ReadFile(from.c_str(), false))
        bytes.WriteNewFile(to.c_str());
}

bool EnsureFolder(const std::string& folder)
{
    // The error_code overloads keep file system errors from being thrown. Success is judged by
    // asking again whether the folder exists, not by the result of create_directories, which is
    // also false when nothing new had to be created.
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

std::string WithoutSeparator(std::string path)
{
    // The size test keeps a lone separator, so "/a/b//" becomes "/a/b" while "/" stays "/" instead
    // of turning into an empty path.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

const char* TypeText(int32_t type)
{
    switch (type) {
    case CResultItem::eSearch: return "Search";
    case CResultItem::eAnnotation: return "Annotation";
    case CResultItem::eDocumentAnnotation: return "DocumentAnnotation";
    case CResultItem::eDocumentSearchHit: return "DocumentSearchHit";
    default: return "None";
    }
}

// A record of the item: the item's own, or one built for the call and deleted with the scope.
template <class Record> struct RecordRef {
    Record* record = nullptr;
    bool owned = false;
    RecordRef() = default;
    // Copying is barred because two copies with the owned flag set would both delete the same
    // record.
    RecordRef(const RecordRef&) = delete;
    RecordRef& operator=(const RecordRef&) = delete;
    ~RecordRef()
    {
        if (owned)
            delete record;
    }
};

} // namespace

// ---- the line form ---------------------------------------------------------------------------

void CContentsResult::WriteLine(CXmlStream& stream, const std::string& text)
{
    // The depth is shared by all the writers and moves in steps of two. Each one that raises it
    // must lower it again by the same amount, or the lines that follow are indented wrongly.
    WriteIndent(stream, static_cast<int32_t>(m_writerDepth));
    Put(stream, text);
    stream.WriteString("\r\n");
}

// A negative length means the text is zero-terminated, and a null text counts as empty. The
// "&nbsp;" entity written here is not one that XML predefines, so a document containing it relies
// on its DTD to declare it.
void CContentsResult::WriteEscaped(CXmlStore& store, const char* text, int length)
{
    std::string part(text ? text : "", text ? (length < 0 ? std::strlen(text) : static_cast<size_t>(length)) : 0);
    const std::string escaped = Escaped(part);
    // The second and every later blank of a run of blanks keep their place as "&nbsp;".
    std::string out;
    out.reserve(escaped.size());
    bool blank = false;
    for (char c : escaped) {
        if (c == ' ' && blank)
            out += "&nbsp;";
        else
            out += c;
        // Taken from the character read, not from what was written, so the run goes on after a
        // replacement: "a", three blanks, "b" comes out with one plain blank followed by two
        // entities.
        blank = c == ' ';
    }
    store.Write(out.data(), out.size());
}

// ---- header and footer -----------------------------------------------------------------------

bool CContentsResult::WriteHeader(CXmlStream& stream, const std::string& projectGuid)
{
    // Set rather than added to, so no depth from earlier writing carries over. The header lines
    // bring their own literal blanks; 2 is the depth of the ResultSet element, which WriteItems
    // and WriteFooter start from.
    m_writerDepth = 2;
    stream.WriteString("<?xml version=\"1.0\" standalone=\"no\" ?>\r\n");
    stream.WriteString("<!DOCTYPE ReportResult SYSTEM \"result2002_10_23.dtd\" >\r\n");
    Put(stream, FormatString("<ReportResult PID=\"%lu\" GUID=\"%s\">\r\n", static_cast<unsigned long>(ID),
                             Escaped(FileBase).c_str()));
    Put(stream, FormatString("  <Project GUID=\"%s\"/>\r\n", Escaped(projectGuid).c_str()));
    Put(stream, FormatString("  <Report PID=\"%lu\"/>\r\n", static_cast<unsigned long>(m_ownerId)));
    Put(stream, "  <ResultDescription>" + Escaped(m_description) + "</ResultDescription>\r\n");
    const std::string comment = GetComment();
    if (!comment.empty())
        Put(stream, "  <ResultComment>" + Escaped(comment) + "</ResultComment>\r\n");
    stream.WriteString("  <ResultSet>\r\n");
    return true;
}

bool CContentsResult::WriteFooter(CXmlStream& stream)
{
    // Expects the depth that WriteHeader set: ResultSet closes at 2 and ReportResult at 0. An
    // unbalanced step in any item writer would show up here.
    WriteLine(stream, "</ResultSet>");
    m_writerDepth -= 2;
    WriteLine(stream, "</ReportResult>");
    return true;
}

// ---- sub-writers -----------------------------------------------------------------------------

void CContentsResult::WriteDateTime(CXmlStream& stream, const COleDateTime& date)
{
    // A date that is not valid, or whose year is 0, leaves the whole element out instead of
    // writing one with meaningless numbers.
    if (date.GetStatus() != COleDateTime::valid || date.GetYear() == 0)
        return;
    // The caller leaves the depth at that of the enclosing element. This method and the
    // sub-writers after it step in for their own lines and step back out before returning.
    m_writerDepth += 2;
    WriteLine(stream,
              FormatString("<DateTime Year=\"%d\" Month=\"%d\" Day=\"%d\" Hour=\"%d\" Minute=\"%d\" Second=\"%d\"/>",
                           date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
                           date.GetSecond()));
    m_writerDepth -= 2;
}

void CContentsResult::WriteUserName(CXmlStream& stream, const std::string& name)
{
    if (name.empty())
        return;
    m_writerDepth += 2;
    WriteLine(stream, "<UserName>" + Escaped(name) + "</UserName>");
    m_writerDepth -= 2;
}

void CContentsResult::WriteGroup(CXmlStream& stream, const std::string& name)
{
    if (name.empty())
        return;
    m_writerDepth += 2;
    WriteLine(stream, "<Group Name=\"" + Escaped(name) + "\"/>");
    m_writerDepth -= 2;
}

// Comments and locators are escaped as transcript text is: runs of blanks keep their length.
void CContentsResult::WriteComment(CXmlStream& stream, const std::string& text)
{
    if (text.empty())
        return;
    m_writerDepth += 2;
    WriteIndent(stream, static_cast<int32_t>(m_writerDepth));
    // WriteEscaped writes to a CXmlStore, so the stream is wrapped for it. The wrapper holds
    // nothing back, which lets the tags go straight to the stream and still land in the right
    // order around the text.
    StreamStore store(stream);
    stream.WriteString("<Comment>");
    WriteEscaped(store, text.c_str(), static_cast<int>(text.size()));
    stream.WriteString("</Comment>\r\n");
    m_writerDepth -= 2;
}

void CContentsResult::WriteAttachment(CXmlStream& stream, const std::string& text)
{
    if (text.empty())
        return;
    m_writerDepth += 2;
    WriteIndent(stream, static_cast<int32_t>(m_writerDepth));
    StreamStore store(stream);
    stream.WriteString("<Attachment><Locator>");
    WriteEscaped(store, text.c_str(), static_cast<int>(text.size()));
    stream.WriteString("</Locator></Attachment>\r\n");
    m_writerDepth -= 2;
}

void CContentsResult::WriteIssueList(CXmlStream& stream, const CIssueIDList* ids, const CResultIssues& issues,
                                     const std::string& groupName)
{
    // A null or empty list writes nothing. Ids that are not in the issues map are skipped later
    // on, so a list holding only unknown ids still gives an IssueList element, with no Issue
    // inside.
    if (!ids || ids->GetCount() == 0)
        return;
    m_writerDepth += 2;
    WriteLine(stream, "<IssueList>");
    m_writerDepth += 2;
    // Ids already listed, which both passes check. With ids 5, 9, 7 and a group named like issue
    // 9, the first pass writes 9 and the second writes 5 and 7. An id that occurs twice in the
    // list is also written once.
    std::set<uint32_t> written;
    auto write = [&](uint32_t id, const CKestrinIssue& issue) {
        std::string colour;
        FormatIssueColour(static_cast<uint32_t>(issue.ColorIndex), colour);
        WriteLine(stream, FormatString("<Issue PID=\"%lu\" Color=\"%s\">", static_cast<unsigned long>(id),
                                       Escaped(colour).c_str()) +
                              Escaped(issue.Name) + "</Issue>");
        written.insert(id);
    };
    // The issue the item is grouped by comes first; every issue is listed once.
    if (!groupName.empty())
        for (uint32_t id : ids->GetIds())
            if (auto issue = issues.find(id); issue != issues.end() && !written.count(id) &&
                                              ado::CompareCaseBlind(issue->second.Name, groupName) == 0)
                write(id, issue->second);
    for (uint32_t id : ids->GetIds())
        if (auto issue = issues.find(id); issue != issues.end() && !written.count(id))
            write(id, issue->second);
    m_writerDepth -= 2;
    WriteLine(stream, "</IssueList>");
    m_writerDepth -= 2;
}

void CContentsResult::WriteTranscriptRange(CXmlStream& stream, CTranscriptSource* reader, uint32_t start,
                                           uint32_t end, CResultItem* item)
{
    (void)item;
    m_writerDepth += 2;
    WriteLine(stream, "<TranscriptRange>");
    m_writerDepth += 2;
    // A position is packed into 32 bits: the upper 16, the next 8 and the lowest 8 are passed on
    // as three numbers. For 0x000C0503 these are 12, 5 and 3. Both variables are used again for
    // the end point.
    int32_t line = 0, column = 0;
    TranscriptPositionToLine(reader, start >> 16, (start >> 8) & 0xFF, start & 0xFF, line, column);
    WriteLine(stream, FormatString("<StartPoint LineID=\"%sLine%u%02d\" Pos=\"%d\"/>", m_lineIdPrefix.c_str(),
                                   start >> 16, line, column));
    TranscriptPositionToLine(reader, end >> 16, (end >> 8) & 0xFF, end & 0xFF, line, column);
    WriteLine(stream, FormatString("<EndPoint LineID=\"%sLine%u%02d\" Pos=\"%d\"/>", m_lineIdPrefix.c_str(), end >> 16,
                                   line, column));
    m_writerDepth -= 2;
    WriteLine(stream, "</TranscriptRange>");
    m_writerDepth -= 2;
}

void CContentsResult::WriteDocumentLocation(CXmlStream& stream, uint32_t page, const RECT& rect,
                                            const std::string& fileGuid, uint32_t fileNumber)
{
    m_writerDepth += 2;
    WriteLine(stream, "<DocumentLocation>");
    m_writerDepth += 2;
    WriteLine(stream, FormatString("<PageNum>%lu</PageNum>", static_cast<unsigned long>(page)));
    // The rectangle is written as its two corners, whereas WriteImageSlice turns its rectangle
    // into a width and a height.
    WriteLine(stream, FormatString("<UpperLeft X=\"%ld\" Y=\"%ld\"/>", static_cast<long>(rect.left),
                                   static_cast<long>(rect.top)));
    WriteLine(stream, FormatString("<LowerRight X=\"%ld\" Y=\"%ld\"/>", static_cast<long>(rect.right),
                                   static_cast<long>(rect.bottom)));
    WriteLine(stream, FormatString("<ParentFileInfo FileGUID=\"%s\" FileNum=\"%lu\"/>", Escaped(fileGuid).c_str(),
                                   static_cast<unsigned long>(fileNumber)));
    m_writerDepth -= 2;
    WriteLine(stream, "</DocumentLocation>");
    m_writerDepth -= 2;
}

void CContentsResult::WriteImageSlice(CXmlStream& stream, CResultItem* item)
{
    if (!item)
        return;
    std::string guid, fileName, fileType;
    float scale = 1.0f;
    RECT rect;
    item->GetImageSlice(guid, fileName, fileType, scale, rect);
    m_writerDepth += 2;
    // The scale has six decimals and is padded to at least eight characters, so 1 is written as
    // "1.000000". The size is the difference of the edges: left 10, right 110, top 20 and bottom
    // 70 give a width of 100 and a height of 50.
    WriteLine(stream,
              FormatString("<ImageSlice GUID=\"%s\" FileName=\"%s\" FileType=\"%s\" Scale=\"%8f\" Width=\"%ld\" "
                           "Height=\"%ld\">",
                           Escaped(guid).c_str(), Escaped(fileName).c_str(), Escaped(fileType).c_str(),
                           static_cast<double>(scale), static_cast<long>(rect.right - rect.left),
                           static_cast<long>(rect.bottom - rect.top)));
    m_writerDepth += 2;
    // The picture is read only from the results folder, under a plain file name.
    if (m_writerFlag && !m_folder.empty() && IsPlainFileName(fileName) && Exists(m_folder + fileName)) {
        CByteBuffer bytes(128);
        // If the file cannot be read or encoded, just the ImageBinary element is left out; the
        // placeholder text and the marks below are written in either case.
        if (bytes.ReadFile((m_folder + fileName).c_str(), false) && bytes.Base64Encode()) {
            WriteIndent(stream, static_cast<int32_t>(m_writerDepth));
            stream.WriteString("<ImageBinary EncodingType=\"BASE64\">");
            const char* text = bytes.GetText();
            stream.WriteString(text);
            // The codec ends a full last line with its line end already.
            size_t n = std::strlen(text);
            // The length test comes first because text + n - 2 would point before the start of a
            // text shorter than two characters.
            if (n < 2 || std::strcmp(text + n - 2, "\r\n") != 0)
                stream.WriteString("\r\n");
            WriteLine(stream, "</ImageBinary>");
        }
    }
    WriteLine(stream, "<Text><Line>[Image]</Line></Text>");
    for (const SImageMark& mark : item->GetImageMarks()) {
        // The part of a mark left of or above the picture is cut off.
        long width = static_cast<uint16_t>(mark.width), height = static_cast<uint16_t>(mark.height);
        // A mark at x -5 with width 20 is written with X 0 and width 15. One at x -30 lies wholly
        // outside, and the lower bound makes its width 0 instead of -10. Marks reaching past the
        // right or bottom edge are not cut.
        if (mark.x < 0)
            width = std::max(0L, width + mark.x);
        if (mark.y < 0)
            height = std::max(0L, height + mark.y);
        // The lowest byte of the colour is written first, so 0x00112233 becomes "#332211". A flag
        // of 1 makes the mark a SearchHit, and any other value an Annotation.
        WriteLine(
            stream,
            FormatString("<ImageAnnotation X=\"%lu\" Y=\"%lu\" Width=\"%lu\" Height=\"%lu\" Color=\"#%02X%02X%02X\" "
                         "Type=\"%s\"/>",
                         static_cast<unsigned long>(std::max(0, mark.x)),
                         static_cast<unsigned long>(std::max(0, mark.y)), static_cast<unsigned long>(width),
                         static_cast<unsigned long>(height), mark.colour & 0xFF, (mark.colour >> 8) & 0xFF,
                         (mark.colour >> 16) & 0xFF, mark.flag == 1 ? "SearchHit" : "Annotation"));
    }
    m_writerDepth -= 2;
    WriteLine(stream, "</ImageSlice>");
    m_writerDepth -= 2;
}

// ---- items -----------------------------------------------------------------------------------

void CContentsResult::WriteDocumentItem(CXmlStream& stream, CResultItem& item, const CResultIssues& issues)
{
    const std::string group = item.GetGroupName();
    // The last location written, for the document's own DocumentLocation.
    uint32_t lastPage = 0, lastFileNumber = 0;
    // Both loops overwrite these three values, the hits after the annotations. The document thus
    // takes the page and file of its last written hit, or of its last written annotation if there
    // was no hit. With neither, page 0, file number 0 and an empty GUID remain.
    std::string lastFileGuid;
    m_writerDepth += 2;
    for (int i = 0, count = item.GetDocAnnotationCount(); i < count; ++i) {
        // Declared inside the loop so that a record built for this call is deleted at the end of
        // each pass, also when the pass is cut short by continue. The reference taken from it
        // below is valid only within the pass.
        RecordRef<CResultDocAnnotation> ref;
        ref.record = item.GetDocAnnotation(i, ref.owned);
        if (!ref.record)
            continue;
        const CResultDocAnnotation& a = *ref.record;
        WriteLine(stream, FormatString("<DocumentAnnotation PID=\"%lu\">", static_cast<unsigned long>(a.GetPID())));
        WriteDateTime(stream, a.GetDate());
        WriteIssueList(stream, a.GetIssues(), issues, group);
        WriteUserName(stream, a.GetUserName());
        WriteComment(stream, a.GetComment());
        WriteAttachment(stream, a.GetLocator());
        uint16_t page = 0, fileNumber = 0;
        RECT rect;
        a.GetLocation(page, rect);
        a.GetParentFile(lastFileGuid, fileNumber);
        lastPage = page;
        lastFileNumber = fileNumber;
        WriteDocumentLocation(stream, lastPage, rect, lastFileGuid, lastFileNumber);
        WriteLine(stream, "</DocumentAnnotation>");
    }
    const std::string term = Escaped(item.GetSearchTerm());
    // The total comes from the item and is repeated on every hit. It is not a count of the
    // elements written, so a hit skipped in the loop does not lower it.
    const uint32_t hitTotal = item.GetDocumentHitTotal();
    for (int i = 0, count = item.GetDocumentSearchHitCount(); i < count; ++i) {
        uint16_t page = 0;
        RECT rect;
        if (!item.GetDocumentSearchHit(i, page, &rect))
            continue;
        WriteLine(stream, FormatString("<DocumentSearchHit Term=\"%s\" DocumentHits=\"%lu\">", term.c_str(),
                                       static_cast<unsigned long>(hitTotal)));
        item.GetDocSearchHitFileInfo(lastFileGuid, lastFileNumber);
        lastPage = page;
        WriteDocumentLocation(stream, lastPage, rect, lastFileGuid, lastFileNumber);
        WriteLine(stream, "</DocumentSearchHit>");
    }
    // WriteGroup steps in by itself, so the depth first returns to that of the ResultItem. The
    // Group element then stands level with the annotations and hits before it.
    m_writerDepth -= 2;
    WriteGroup(stream, group);

    std::string prefix, exhibitNum, type, author, recipient, batesRange;
    uint32_t pages = 0;
    item.GetDocumentInfo(prefix, exhibitNum, type, author, recipient, batesRange, pages);
    const std::string title = Escaped(item.GetDocumentTitle());
    std::string tag =
        FormatString("<Document PID=\"%lu\" GUID=\"%s\"", static_cast<unsigned long>(item.GetDocumentId()),
                     Escaped(item.GetDocumentGuid()).c_str());
    // Takes raw text and escapes it, so text that is already escaped must not be passed in. This
    // is why the title is appended by hand further down. An empty value leaves its attribute out,
    // as a page count of 0 does.
    auto optional = [&tag](const char* name, const std::string& value) {
        if (!value.empty())
            tag += std::string(" ") + name + "=\"" + Escaped(value) + "\"";
    };
    optional("Prefix", prefix);
    optional("ExhibitNum", exhibitNum);
    optional("Type", type);
    optional("Author", author);
    optional("Name", item.GetDocumentName());
    optional("Recipient", recipient);
    if (pages > 0)
        tag += FormatString(" Pages=\"%lu\"", static_cast<unsigned long>(pages));
    optional("BatesRange", batesRange);
    if (!title.empty())
        tag += " FullTitle=\"" + title + "\""; // escaped once, as the title line is
    m_writerDepth += 2;
    WriteLine(stream, tag + ">");
    m_writerDepth += 2;
    WriteLine(stream, "<Title>" + title + "</Title>");
    // Back to the depth of the Document element, since the image slice and the location that
    // follow each step in on their own.
    m_writerDepth -= 2;
    WriteImageSlice(stream, &item);
    std::string guid, fileName, fileType;
    float scale = 1.0f;
    RECT slice;
    item.GetImageSlice(guid, fileName, fileType, scale, slice);
    // Page and file are those left by the loops above, but the rectangle is that of the item's
    // image slice, not of any single annotation or hit.
    WriteDocumentLocation(stream, lastPage, slice, lastFileGuid, lastFileNumber);
    WriteLine(stream, "</Document>");
    m_writerDepth -= 2;
}

void CContentsResult::WriteTranscriptItem(CXmlStream& stream, CResultItem& item, const CResultIssues& issues,
                                          CTranscriptSource& source, std::string& sourcePath)
{
    const std::string fileName = item.GetTranscriptFile();
    // Only a plain file name in the case's transcripts folder is opened; an item whose
    // transcript cannot be read keeps its points as stored and an empty excerpt. Items of one
    // transcript share its reader and the pages it has decoded.
    const std::string path = CTranscriptSource::TranscriptPath(m_folder, fileName);
    // Only the latest transcript is kept open: items in the order A, A, B, A open A, then B, then
    // A again. A path that failed to open is tried again for the next item, because the source is
    // still not open.
    if (path != sourcePath || !source.IsOpen()) {
        sourcePath = path;
        source.Open(path);
    }
    // Null stands for an unreadable transcript in the rest of the method. It is handed on to the
    // range and hit-end helpers, and further down it selects the empty Layout and Text elements
    // instead of the excerpt.
    CTranscriptSource* reader = source.IsOpen() ? &source : nullptr;
    const std::string group = item.GetGroupName();

    m_writerDepth += 2;
    for (int i = 0, count = item.GetAnnotationCount(); i < count; ++i) {
        // Holds the record for one pass only, as in WriteDocumentItem; a missing record is skipped
        // without leaving an opened element behind.
        RecordRef<CResultAnnotation> ref;
        ref.record = item.GetAnnotation(i, ref.owned);
        if (!ref.record)
            continue;
        const CResultAnnotation& a = *ref.record;
        WriteLine(stream, FormatString("<Annotation PID=\"%lu\">", static_cast<unsigned long>(a.GetPID())));
        WriteDateTime(stream, a.GetDate());
        WriteTranscriptRange(stream, reader, a.GetStart(), a.GetEnd(), &item);
        WriteIssueList(stream, a.GetIssues(), issues, group);
        WriteUserName(stream, a.GetUserName());
        WriteComment(stream, a.GetComment());
        WriteAttachment(stream, a.GetLocator());
        WriteLine(stream, "</Annotation>");
    }
    m_writerDepth -= 2;
    WriteGroup(stream, group);

    m_writerDepth += 2;
    // Two forms of the term are needed. The escaped one goes into the attribute, while
    // TranscriptHitEnd gets the stored one to find where the hit ends. Escaping can lengthen the
    // term, so the escaped form would no longer match the transcript's own text.
    const std::string storedTerm = item.GetSearchTerm();
    const std::string term = Escaped(storedTerm);
    const uint32_t hitTotal = item.GetTranscriptHitTotal();
    for (int i = 0, count = item.GetSearchHitCount(); i < count; ++i) {
        const uint32_t hit = item.GetSearchHit(i, false);
        if (hit == 0xFFFFFFFFu)
            continue; // a hit without its range
        WriteLine(stream, FormatString("<SearchHit Term=\"%s\" TranscriptHits=\"%lu\">", term.c_str(),
                                       static_cast<unsigned long>(hitTotal)));
        WriteTranscriptRange(stream, reader, hit, TranscriptHitEnd(reader, hit, storedTerm), &item);
        WriteLine(stream, "</SearchHit>");
    }

    // Cuts the last four characters whatever they are, so "A1B2.ext" gives "A1B2". For a name
    // shorter than four characters the subtraction would wrap around and substr would return the
    // whole name; the test gives an empty GUID instead.
    const std::string guid = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    WriteLine(stream, FormatString("<Transcript PID=\"%lu\" GUID=\"%s\">",
                                   static_cast<unsigned long>(item.GetTranscriptId()), Escaped(guid).c_str()));
    m_writerDepth += 2;
    StreamStore store(stream);
    WriteIndent(stream, static_cast<int32_t>(m_writerDepth));
    stream.WriteString("<Title>");
    // Goes through WriteEscaped, so runs of blanks in a transcript title keep their length; the
    // title of a document item is escaped without that.
    const std::string title = item.GetTranscriptTitle();
    WriteEscaped(store, title.c_str(), static_cast<int>(title.size()));
    stream.WriteString("</Title>\r\n");
    if (reader) {
        // The excerpt covers the item's own location, which is read separately from the ranges of
        // the annotations and hits written above.
        const auto [start, end] = item.GetLocation();
        WriteBody(store, static_cast<int>(m_writerDepth), reader->GetFile(), CTranscriptPoint(start),
                  CTranscriptPoint(end));
    } else {
        WriteLine(stream, "<Layout>");
        WriteLine(stream, "</Layout>");
        WriteLine(stream, "<Text>");
        WriteLine(stream, "</Text>");
    }
    m_writerDepth -= 2;
    WriteLine(stream, "</Transcript>");
    m_writerDepth -= 2;
}

bool CContentsResult::WriteItems(CXmlStream& stream, CKestrinQueryDatabase& database)
{
    // Without the case's issues no item is written, and the document is not taken for whole:
    // a save that wrote it would load back a result without its items.
    CResultIssues issues;
    {
        // The data set lives only in this block; afterwards the item writers use the copies in the
        // map. A table that opens but is empty is no failure: the map stays empty and the items
        // are written, with no issue id finding a match.
        CIssueDataSet set(&database);
        if (!set.Open())
            return false;
        // Read once in id order, then found by id without a statement of their own.
        for (bool more = !set.IsEmpty() && set.MoveFirst(); more && !set.IsEOF(); more = set.MoveNext())
            set.CopyOut(issues[set.RowId]);
    }
    CTranscriptSource source;
    // Kept outside the loop together with the source, since both carry over from item to item. It
    // names the last path tried, whether or not that path could be opened.
    std::string sourcePath;
    for (CResultItem* item : GetItems()) {
        // Must be set before the item is written, because WriteTranscriptRange puts it in front of
        // each line id. Item 7 gets "RI7-", matching its element's ID "RI7", which keeps the line
        // ids of differently numbered items apart.
        m_lineIdPrefix = FormatString("RI%lu-", static_cast<unsigned long>(item->GetItemNumber()));
        m_writerDepth += 2;
        WriteLine(stream, FormatString("<ResultItem ID=\"RI%lu\" Type=\"%s\">",
                                       static_cast<unsigned long>(item->GetItemNumber()), TypeText(item->GetType())));
        // Every type other than these two is written as a transcript item, including values that
        // TypeText can only name "None".
        if (item->GetType() == CResultItem::eDocumentAnnotation || item->GetType() == CResultItem::eDocumentSearchHit)
            WriteDocumentItem(stream, *item, issues);
        else
            WriteTranscriptItem(stream, *item, issues, source, sourcePath);
        WriteLine(stream, "</ResultItem>");
        m_writerDepth -= 2;
    }
    return true;
}

// ---- files -----------------------------------------------------------------------------------

bool CContentsResult::WriteDocumentText(const std::string& path, CKestrinQueryDatabase* database,
                                        const std::string& projectGuid)
{
    // Without a database the item step is passed over and the result is a skeleton with an empty
    // ResultSet, which SaveChanged fills through the DOM. If the items cannot be written, the
    // callback returns false before the footer.
    return WriteFileStaged(path, [&](CXmlStream& stream) {
        WriteHeader(stream, projectGuid);
        if (database && !WriteItems(stream, *database))
            return false;
        return WriteFooter(stream);
    });
}

bool CContentsResult::WriteReportFile(CKestrinQueryDatabase& database, const std::string& path)
{
    std::string folder = path;
    size_t cut = folder.find_last_of("/\\");
    // The separator is kept in the cut and then trimmed, so that a file directly under the root
    // works: "/a.xml" gives "/", not an empty folder. "out/a.xml" gives "out", and a bare "a.xml"
    // gives ".".
    folder = cut == std::string::npos ? std::string(".") : WithoutSeparator(folder.substr(0, cut + 1));
    if (!EnsureFolder(folder))
        return false;
    return WriteDocumentText(path, &database, database.GetCaseGuid());
}

bool CContentsResult::Save(CKestrinQueryDatabase& database)
{
    // With no changes nothing is written. If m_needsGuid is set, the document is loaded instead,
    // and the return value tells whether that load succeeded.
    if (!m_modified)
        return m_needsGuid ? Load() : true;
    if (m_columns >= 0)
        SaveColumnSettings();
    // Cleared ahead of the call, so SaveChanged and the loading it may end with run with the flag
    // already down; a false result raises it again.
    m_modified = 0;
    // A save that fails leaves the result changed, so that the next one writes it again
    // instead of loading what is on the disk over the items.
    const bool saved = SaveChanged(database);
    if (!saved)
        m_modified = 1;
    return saved;
}

bool CContentsResult::SaveChanged(CKestrinQueryDatabase& database)
{
    // File names are appended to m_folder directly, so it must end in a separator. With
    // "/data/res/" the folder check sees "/data/res" and the style sheet goes to
    // "/data/res/result.xsl". The DTD folder is joined in the same way.
    if (m_folder.empty() || !EnsureFolder(WithoutSeparator(m_folder)))
        return false;

    // The DTD and the style sheet beside the documents; one already there is kept.
    const std::string dtdFolder = CBundleXMLDoc::FindDtdFolder();
    for (const char* name : {kResultDtd, kResultStyleSheet})
        if (!Exists(m_folder + name))
            CopyNewFile(dtdFolder + name, m_folder + name);

    const std::string path = GetDocumentPath(); // empty unless the GUID is a plain file name
    if (path.empty())
        return false;

    // With a document loaded, the DOM is what gets saved. The item list is not consulted here, so
    // a change to an item reaches the file only if it was also made in the DOM.
    if (m_pDoc) {
        IXMLDOMElementPtr root = GetDocumentElement();
        // Only attributes the document has already are set.
        PutAttributeValue(root, "PID", std::to_string(ID).c_str());
        PutAttributeValue(root, "GUID", FileBase.c_str());
        return SaveAs(path.c_str());
    }

    std::vector<CResultItem*> items = GetItems();
    // One item without an element is enough to send all of them through the text writer. An empty
    // list leaves this true and takes the skeleton path, which then appends nothing.
    bool allElements = true;
    for (CResultItem* item : items)
        allElements = allElements && item->GetElement();
    if (!allElements) {
        if (!WriteDocumentText(path, &database, database.GetCaseGuid()))
            return false;
        // A document that was written but cannot be loaded back counts as a failed save, and Save
        // then marks the result as changed again.
        return Load();
    }

    // Every item brings its element: an empty document is written and loaded, and the elements
    // go into its ResultSet in the order of the items.
    if (!WriteDocumentText(path, nullptr, database.GetCaseGuid()) || !CKestrinXMLDoc::Load(path.c_str(), true))
        return false;
    // If this stayed set, the next Save of an unchanged result would call Load again instead of
    // returning at once.
    m_needsGuid = 0;
    for (CResultItem* item : items)
        AppendItemNode(item, true);
    // The first write put only the skeleton at this path; this second one brings the appended
    // items to the disk.
    return SaveAs(path.c_str());
}

} // namespace KestrinConv
