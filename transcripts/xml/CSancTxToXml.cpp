/*
 * Writes a transcript as XML, into any CXmlStore through CTXToXML or as a complete file through
 * CSancTxToXmlSuper. WriteBody goes over the pages twice, first for the layout and then for the
 * text; a SpanRef meets its Span only because both passes count from 0 in m_nSpan and cut and skip
 * segments alike. CSancTxToXmlSuper overrides the head and the escaping, and needs its calls in
 * order: BeginInfo, then AddVideoSource, AddOffset and EndVideoSource for each source, then
 * EndInfo. Offsets wait in m_offsets until EndVideoSource, as their opening tag names the last of
 * them.
 */
#include "transcripts/xml/CSancTxToXml.h"

#include "foundation/transcript/CNumberedLine.h"
#include "foundation/transcript/CTranscriptPage.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/Windows1252.h"
#include "transcripts/file/CTXFile.h"

#include <cstring>

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {

// A line's text from the start column to the end column (255: no end), cut at its line feeds.
std::vector<std::string> Segments(const char* text, int startColumn, int endColumn)
{
    std::string all = text ? text : "";
    size_t from = static_cast<size_t>(startColumn < 0 ? 0 : startColumn);
    if (from > all.size())
        from = all.size();
    // The end column is exclusive, and both ends are clamped so that substr cannot throw. "ab\ncd"
    // from 1 to 4 gives the part "b\nc" and so the segments "b" and "c".
    size_t to = endColumn == 255 || endColumn < 0 ? all.size() : static_cast<size_t>(endColumn);
    if (to > all.size())
        to = all.size();
    if (to < from)
        to = from;
    std::string part = all.substr(from, to - from);
    std::vector<std::string> out;
    size_t begin = 0;
    for (;;) {
        size_t lf = part.find('\n', begin);
        // What follows the last line feed is a segment even when empty, so there is at least one:
        // an empty line yields one empty segment.
        if (lf == std::string::npos) {
            out.push_back(part.substr(begin));
            return out;
        }
        out.push_back(part.substr(begin, lf - begin));
        begin = lf + 1;
    }
}

// Counts spaces only; a tab ends the run. A result equal to the segment's size means nothing
// visible, and both passes then leave out the span.
size_t LeadingBlanks(const std::string& segment)
{
    size_t n = 0;
    while (n < segment.size() && segment[n] == ' ')
        ++n;
    return n;
}

std::string Two(int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Pads to three digits but cuts nothing: 7 gives "007" and 1234 gives "1234".
std::string Three(unsigned long n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%3.3lu", n);
    return buffer;
}

// Whether a numbered line of the page lies outside the selection: -1 before it, 1 after it.
int Selection(const CNumberedLine& line, int pageIndex, const CTranscriptPoint& start, const CTranscriptPoint& end,
              int& startColumn, int& endColumn)
{
    int number = line.GetLineNumber();
    bool firstPage = static_cast<unsigned>(pageIndex) == start.GetPage();
    bool lastPage = static_cast<unsigned>(pageIndex) == end.GetPage();
    // Line numbers matter only on the first and last page; WriteBody has already kept the page
    // index within the range.
    if (firstPage && number < static_cast<int>(start.GetLine()))
        return -1;
    if (lastPage && number > static_cast<int>(end.GetLine()))
        return 1;
    // Only the first and last selected lines are cut by column, and both cuts apply when the two
    // points share a line. If the result is not 0, the columns stay as the caller set them.
    startColumn = firstPage && number == static_cast<int>(start.GetLine()) ? start.GetColumn() : 0;
    endColumn = lastPage && number == static_cast<int>(end.GetLine()) ? end.GetColumn() : 255;
    return 0;
}

} // namespace

// ---- CTXToXML ----------------------------------------------------------------------------------

std::string CTXToXML::IdPrefix() const
{
    // A std::string cannot be made from a null pointer, so no prefix becomes the empty string.
    const char* prefix = GetLineIdPrefix();
    return prefix ? prefix : "";
}

void CTXToXML::Indent(CXmlStore& store, int indent)
{
    for (int i = 0; i < indent; ++i)
        store.PutChar(' ');
}

// The text goes out as it stands, so a caller must first escape any value placed in it.
void CTXToXML::Line(CXmlStore& store, int indent, const std::string& text)
{
    Indent(store, indent);
    store.Write(text.data(), text.size());
    store.Write("\r\n", 2);
}

bool CTXToXML::WriteTranscript(CXmlStore& store, int indent, CTXFile& transcript)
{
    // BeginTranscript moves indent through the reference: called with 2, it puts Transcript at 2,
    // Head and Body at 4 and their content at 6. EndTranscript takes the step back, so overrides
    // of the two must match.
    BeginTranscript(store, indent, transcript);
    Line(store, indent, "<Head>");
    WriteHead(store, indent + 2, transcript);
    Line(store, indent, "</Head>");
    Line(store, indent, "<Body>");
    // The range covers page indexes 0 to 0x7fff; those for which GetPage gives null are skipped.
    WriteBody(store, indent + 2, transcript, CTranscriptPoint(0, 0, 0), CTranscriptPoint(0x7fff, 0, 0));
    Line(store, indent, "</Body>");
    EndTranscript(store, indent, transcript);
    return true;
}

void CTXToXML::BeginTranscript(CXmlStore& store, int& indent, CTXFile&)
{
    Line(store, indent, "<Transcript>");
    indent += 2;
}

void CTXToXML::EndTranscript(CXmlStore& store, int& indent, CTXFile&)
{
    indent -= 2;
    Line(store, indent, "</Transcript>");
}

void CTXToXML::WriteHead(CXmlStore&, int, CTXFile&) {}

void CTXToXML::WriteBody(CXmlStore& store, int indent, CTXFile& transcript, const CTranscriptPoint& start,
                         const CTranscriptPoint& end)
{
    Line(store, indent, "<Layout>");
    m_nSpan = 0;
    // One page is held at a time: each one GetPage returns goes back through ReleasePage before
    // the next is asked for. A missing page does not end the loop.
    for (unsigned page = start.GetPage(); page <= end.GetPage() && page < 0xffff; ++page) {
        CTranscriptPage* p = transcript.GetPage(static_cast<int>(page));
        if (!p)
            continue;
        WritePageLayout(store, indent + 2, *p, static_cast<int>(page), transcript.GetPageNumber(static_cast<int>(page)),
                        start, end);
        transcript.ReleasePage(p);
    }
    Line(store, indent, "</Layout>");

    Line(store, indent, "<Text>");
    m_bSpeechOpen = false;
    // The n-th Span written here must get the number of the n-th SpanRef above. A change to which
    // segments get a span has to be made in both WriteLineLayout and WriteLineText.
    m_nSpan = 0;
    m_nTextIndent = indent + 2;
    for (unsigned page = start.GetPage(); page <= end.GetPage() && page < 0xffff; ++page) {
        CTranscriptPage* p = transcript.GetPage(static_cast<int>(page));
        if (!p)
            continue;
        WritePageText(store, *p, static_cast<int>(page), start, end);
        transcript.ReleasePage(p);
    }
    // A speech is otherwise closed by the start of the next, so the last one is still open here.
    // It was opened at indent + 2, while m_nTextIndent now stands two deeper.
    if (m_bSpeechOpen)
        Line(store, indent + 2, "</Speech>");
    m_bSpeechOpen = false;
    Line(store, indent, "</Text>");
}

void CTXToXML::WritePageLayout(CXmlStore& store, int indent, CTranscriptPage& page, int pageIndex,
                               int32_t printedNumber, const CTranscriptPoint& start, const CTranscriptPoint& end)
{
    // The ID is built from the page index; the printed number appears only as Number.
    Line(store, indent,
         "<Page ID=\"" + IdPrefix() + "Page" + std::to_string(pageIndex) + "\" Number=\"" + std::to_string(printedNumber) +
             "\">");
    m_nPhysical = 0;
    for (const CNumberedLine* line = page.GetFirstLine(); line; line = line->GetNext()) {
        int startColumn = 0, endColumn = 255;
        int where = Selection(*line, pageIndex, start, end, startColumn, endColumn);
        // Relies on the lines of a page coming in rising number order.
        if (where > 0)
            break;
        if (where < 0) {
            // Lines before the selection are not written, but their physical lines are counted
            // uncut, so that a line keeps the ID it has in the whole transcript. With three of
            // them before the start on page 4, the first line written is "Line403".
            m_nPhysical += static_cast<int>(Segments(line->GetText(), 0, 255).size());
            continue;
        }
        WriteLineLayout(store, indent + 2, pageIndex, *line, startColumn, endColumn);
    }
    Line(store, indent, "</Page>");
}

void CTXToXML::WritePageText(CXmlStore& store, CTranscriptPage& page, int pageIndex, const CTranscriptPoint& start,
                             const CTranscriptPoint& end)
{
    for (const CNumberedLine* line = page.GetFirstLine(); line; line = line->GetNext()) {
        int startColumn = 0, endColumn = 255;
        int where = Selection(*line, pageIndex, start, end, startColumn, endColumn);
        if (where > 0)
            break;
        if (where == 0)
            WriteLineText(store, *line, startColumn, endColumn);
    }
}

void CTXToXML::WriteLineLayout(CXmlStore& store, int indent, int pageIndex, const CNumberedLine& line,
                               int startColumn, int endColumn)
{
    bool first = true;
    for (const std::string& segment : Segments(line.GetText(), startColumn, endColumn)) {
        // The ID joins the page index and the physical line, counted from 0 on each page. Number
        // stands only on the first segment: a numbered line of three segments gives three Line
        // elements, one with a number.
        std::string tag = "<Line ID=\"" + IdPrefix() + "Line" + std::to_string(pageIndex) + Two(m_nPhysical) + "\"";
        if (first)
            tag += " Number=\"" + std::to_string(line.GetLineNumber()) + "\"";
        // Leading blanks survive only as this count, since WriteLineText drops them. A segment of
        // four spaces yields an Indent of 4 and no SpanRef.
        size_t blanks = LeadingBlanks(segment);
        if (blanks)
            tag += " Indent=\"" + std::to_string(blanks) + "\"";
        Line(store, indent, tag + ">");
        if (blanks < segment.size())
            Line(store, indent + 2, "<SpanRef IDREF=\"" + IdPrefix() + "Span" + std::to_string(m_nSpan++) + "\"/>");
        Line(store, indent, "</Line>");
        ++m_nPhysical;
        first = false;
    }
}

void CTXToXML::WriteLineText(CXmlStore& store, const CNumberedLine& line, int startColumn, int endColumn)
{
    // Comes before the segments because it may close and open a speech and so change
    // m_nTextIndent.
    StartSpeech(store, line);
    bool first = true;
    for (const std::string& segment : Segments(line.GetText(), startColumn, endColumn)) {
        size_t blanks = LeadingBlanks(segment);
        if (blanks < segment.size()) {
            // Built without a fixed buffer: a long note is written whole.
            Indent(store, m_nTextIndent);
            std::string tag = "<Span ID=\"" + IdPrefix() + "Span" + std::to_string(m_nSpan++) + "\"";
            store.Write(tag.data(), tag.size());
            const char* note = line.GetNote();
            // The note is an attribute value, so it must pass through WriteEscaped: a bare quote
            // in it would end the value early.
            if (first && note && *note) {
                store.WriteString(" Begin=\"");
                WriteEscaped(store, note, -1);
                store.PutChar('"');
            }
            store.WriteString(">\r\n");
            Indent(store, m_nTextIndent);
            WriteEscaped(store, segment.c_str() + blanks, static_cast<int>(segment.size() - blanks));
            store.WriteString("\r\n");
            Line(store, m_nTextIndent, "</Span>");
        }
        first = false;
    }
}

void CTXToXML::StartSpeech(CXmlStore& store, const CNumberedLine& line)
{
    // Only a line with bit 0x1000 or 0x2000 starts a speech. Others continue the open one, or
    // stand directly under Text when none is open yet.
    int32_t kind = line.GetKind();
    if (!(kind & 0x1000) && !(kind & 0x2000))
        return;
    if (m_bSpeechOpen) {
        m_nTextIndent -= 2;
        Line(store, m_nTextIndent, "</Speech>");
    }
    // Bit 2 is tested before bit 4: 0x1002 gives Question, 0x2004 Answer, 0x1006 still Question
    // and 0x1000 Other.
    const char* type = (kind & 2) ? "Question" : (kind & 4) ? "Answer" : "Other";
    Line(store, m_nTextIndent, std::string("<Speech Type=\"") + type + "\">");
    m_nTextIndent += 2;
    m_bSpeechOpen = true;
}

// Writes the characters unchanged; the override in CSancTxToXmlSuper escapes them, and
// WriteLineText reaches it through the virtual call.
void CTXToXML::WriteEscaped(CXmlStore& store, const char* text, int length)
{
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    store.Write(text, n);
}

// ---- CSancTxToXmlSuper -------------------------------------------------------------------------

CSancTxToXmlSuper::CSancTxToXmlSuper(CTXFile& transcript, const std::string& guidText, const std::string& title,
                                     uint32_t date, int32_t time, bool draft)
    : m_transcript(transcript), m_strGuid(guidText), m_strTitle(title), m_nDate(date), m_nTime(time),
      m_bDraft(draft)
{
}

CSancTxToXmlSuper::~CSancTxToXmlSuper()
{
    // The store was built over m_file, so it goes before the stream is closed. No closing tags are
    // written here; that takes EndInfo.
    m_store.reset();
    if (m_file)
        std::fclose(m_file);
}

void CSancTxToXmlSuper::WriteEscaped(CXmlStore& store, const char* text, int length)
{
    std::string escaped = Escaped(std::string(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length)));
    store.Write(escaped.data(), escaped.size());
}

std::string CSancTxToXmlSuper::Escaped(const std::string& text)
{
    std::string out;
    // Holds the preceding input character, so that in a run of spaces the first stays plain and
    // the rest become &nbsp;. Each call starts afresh, so a run split over two calls begins again
    // with a plain space.
    char previous = 0;
    for (char c : text) {
        // Where char is signed, a byte such as 0xE9 is negative and would miss the test against
        // 0x80.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case ' ': out += previous == ' ' ? "&nbsp;" : " "; break;
        case '\t': case '\n': case '\r': out += c; break;
        default:
            if (u >= 0x80) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "&#x%lX;",
                              static_cast<unsigned long>(Windows1252ToCodePoint(u)));
                out += buffer;
            } else if (u < 0x20) {
                // XML 1.0 allows no control characters below 0x20 except tab, line feed and
                // carriage return, not even as references.
                out += "&nbsp;";
            } else {
                out += c;
            }
        }
        previous = c;
    }
    return out;
}

void CSancTxToXmlSuper::WriteHead(CXmlStore& store, int indent, CTXFile&)
{
    Line(store, indent, "<Title>" + Escaped(m_strTitle) + "</Title>");
    std::string date;
    // 0x07D10205 unpacks to 2001, 2 and 5, written "2001-2-5" without leading zeros.
    unsigned long year = m_nDate >> 16, month = (m_nDate >> 8) & 0xFF, day = m_nDate & 0xFF;
    // A record without a valid date hands over the year 65535: the element stays empty.
    if (year != 0xFFFF) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%lu-%lu-%lu", year, month, day);
        date = buffer;
        // 0 means no time, so midnight shows the date alone. 2311 is 9 * 256 + 7 and gives "
        // 9:07".
        if (m_nTime != 0) {
            std::snprintf(buffer, sizeof buffer, " %d:%02d", m_nTime >> 8, m_nTime & 0xFF);
            date += buffer;
        }
    }
    Line(store, indent, "<Date>" + date + "</Date>");
    Line(store, indent, std::string("<Flags IsDraft=\"") + (m_bDraft ? "Yes" : "No") + "\" IsSealed=\"No\"/>");
    Line(store, indent, "<GUID>" + Escaped(m_strGuid) + "</GUID>");
}

bool CSancTxToXmlSuper::BeginInfo(const char* fileName)
{
    // A second BeginInfo fails until EndInfo has closed the first document.
    if (m_file)
        return false;
    m_file = fileName ? ContentFile::OpenStream(fileName, "wb") : nullptr;
    if (!m_file)
        return false;
    m_store = std::make_unique<CXmlFileStore>(m_file);
    CXmlStore& s = *m_store;
    s.WriteString("<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<!DOCTYPE KestrinTranscriptInfo SYSTEM "
                  "\"kstr2001_02_12.dtd\" >\r\n<KestrinTranscriptInfo>\r\n");
    s.WriteString("  <StructureEntries>\r\n");
    s.WriteString("  </StructureEntries>\r\n");
    s.WriteString("  <Issues>\r\n");
    s.WriteString("  </Issues>\r\n");
    s.WriteString("  <Annotations>\r\n");
    s.WriteString("  </Annotations>\r\n");
    WriteTranscript(s, 2, m_transcript);
    // Both elements stay open for the video sources to come; EndInfo closes them.
    s.WriteString("  <VideoEx>\r\n    <VideoSources>\r\n");
    return true;
}

bool CSancTxToXmlSuper::AddVideoSource(const char* source, unsigned long number, const char* label)
{
    // Without an open document the call writes nothing and still reports success, as do
    // EndVideoSource and EndInfo.
    if (!m_store)
        return true;
    std::string text = "      <VideoSource ID=\"vs" + Three(number) + "\" Type=\"file\" Format=\"Mpeg2\" Source=\"" +
                       Escaped(source ? source : "") + "\">\r\n        <MediaLabel>" + Escaped(label ? label : "") +
                       "</MediaLabel>\r\n";
    m_store->WriteString(text.c_str());
    return true;
}

bool CSancTxToXmlSuper::AddOffset(unsigned long idNumber, unsigned long offset)
{
    // Kept in call order, unsorted: the first and last added become StartID and EndID.
    m_offsets.push_back({idNumber, offset});
    return true;
}

bool CSancTxToXmlSuper::EndVideoSource()
{
    if (!m_store) {
        // Dropped, or they would turn up under a source of a later document.
        m_offsets.clear();
        return true;
    }
    std::string text;
    if (!m_offsets.empty()) {
        const CSancOffset& last = m_offsets.back();
        text += std::string(10, ' ') + "              <Offsets StartID=\"Off-Line" + Three(m_offsets.front().m_nId) +
                "-0\" EndID=\"Off-Line" + Three(last.m_nId) + "-end\">\r\n";
        for (const CSancOffset& o : m_offsets)
            text += "              <Offset ID=\"Off-Line" + Three(o.m_nId) + "-0\" Off=\"" + std::to_string(o.m_nOffset) +
                    "\"/>\r\n";
        text += "              <Offset ID=\"Off-Line" + Three(last.m_nId) + "-end\" Off=\"" +
                std::to_string(last.m_nOffset) + "\"/>\r\n";
        text += std::string(10, ' ') + "</Offsets>\r\n";
        m_offsets.clear();
    }
    text += "      </VideoSource>\r\n";
    m_store->WriteString(text.c_str());
    return true;
}

bool CSancTxToXmlSuper::EndInfo()
{
    if (!m_store)
        return true;
    m_store->WriteString("    </VideoSources>\r\n  </VideoEx>\r\n");
    m_store->WriteString("</KestrinTranscriptInfo>\r\n");
    m_store.reset();
    std::fclose(m_file);
    // Lets BeginInfo start another document and keeps the destructor from closing the stream
    // twice.
    m_file = nullptr;
    return true;
}

uint32_t CSancTxToXml::PackRowDate(const COleDateTime& date)
{
    // WriteHead recognises this year and leaves the Date element empty.
    if (date.GetStatus() != COleDateTime::valid)
        return PackDate(0xFFFF, 0, 0);
    return PackDate(static_cast<unsigned>(date.GetYear()), static_cast<unsigned>(date.GetMonth()),
                    static_cast<unsigned>(date.GetDay()));
}

int32_t CSancTxToXml::PackRowTime(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    return PackTime(date.GetHour(), date.GetMinute());
}
