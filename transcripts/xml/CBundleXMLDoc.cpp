/*
 * Creates, loads, repairs and saves XML documents whose DOCTYPE name selects a DTD from a fixed
 * table. A new document goes from a skeleton through BuildDocumentText, which pastes the DTD in,
 * to a parse from memory. A load runs through XMLDoc::Load; when a reported error asks for repair,
 * HandleReportError has the DOCTYPE rewritten in a copy and sets m_bReload. Both paths get their
 * DTD text from ReadDtd. SaveAtomic and the CXmlFileStore methods are the ways out to disk.
 */
#include "transcripts/xml/CBundleXMLDoc.h"

#include "fileutil/files/XFileSys.h"
#include "fileutil/text/GuidText.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SDtdEntry {
    const char* docType;
    const char* file;
};

// Names are compared whole and without regard to case: "bundleindex" finds
// bundleindex2003_07_25.dtd, and "Transcript" does not match "Transcripts". Several names may
// share one file.
const SDtdEntry kDtdTable[] = {
    {"KestrinTranscriptInfo", "kstr2001_02_12.dtd"},
    {"Transcript", "kstr2001_02_12.dtd"},
    {"ReportResult", "result2002_10_23.dtd"},
    {"Issues", "Issue2001_09_12.dtd"},
    {"Transcripts", "transcript2001_09_12.dtd"},
    {"Bundle", "bundle2003_07_25.dtd"},
    {"BundleIndex", "bundleindex2003_07_25.dtd"},
    {"PublishedBundles", "PublishLog2002_04_17.dtd"},
    {"TranscriptLinkData", "transcriptlinkdata2003_07_25.dtd"},
    {"TranscriptLinkList", "transcriptlinkdata2003_07_25.dtd"},
    {"Summaries", "txSummaries2010_10_11.dtd"},
};

// False for a missing path as well as for a folder, which sends ReadDtd on to the compiled-in
// copy.
bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CBundleXMLDoc::CBundleXMLDoc(int parserLevel, bool freeThreaded) : CDtdXMLDoc(parserLevel, freeThreaded) {}

CBundleXMLDoc::~CBundleXMLDoc() = default;

std::string CBundleXMLDoc::GetDtdFileName(const std::string& docTypeName)
{
    for (const SDtdEntry& entry : kDtdTable)
        if (strcasecmp(entry.docType, docTypeName.c_str()) == 0)
            return entry.file;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to determine DTD file for " + docTypeName);
    return std::string();
}

// An override changes the base folder CreateFromString parses against, but not where ReadDtd
// looks, as that calls the static FindDtdFolder.
std::string CBundleXMLDoc::GetDtdFolder()
{
    return FindDtdFolder();
}

std::string CBundleXMLDoc::FindDtdFolder()
{
    if (std::string folder = XmlFolders::FindFirstBesideProgram({"xml", "data", "html"}); !folder.empty())
        return folder;
    // An installed program keeps its data below <prefix>/share, beside <prefix>/bin.
    if (std::string installed = XmlFolders::FindInstalled(kDtdFolderName); !installed.empty())
        return installed;
    return XmlFolders::ProgramFolder();
}

bool CBundleXMLDoc::ReadDtd(const std::string& docTypeName, std::string& text)
{
    std::string file = GetDtdFileName(docTypeName);
    if (file.empty())
        return false;
    std::string path = FindDtdFolder() + file;
    if (IsFile(path)) {
        std::ifstream in(path, std::ios::binary);
        // A file that exists but cannot be opened is a failure; the compiled-in copy stands in
        // only for an absent file. On failure text is left as it was.
        if (!in.good()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to read DTD file " + path);
            return false;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        return true;
    }
    ResourceBlock block;
    // Resources go by the file name up to its first dot: "bundle2003_07_25.dtd" is sought as
    // "bundle2003_07_25".
    std::string name = file.substr(0, file.find('.'));
    if (FindResourceBlock("DTD", name.c_str(), block) && block.size) {
        text.assign(reinterpret_cast<const char*>(block.data), block.size);
        return true;
    }
    CXLOG_REPORT(CXLOG_ERROR, "File not found error. " + path);
    return false;
}

std::string CBundleXMLDoc::BuildInlineDocType(const std::string& docTypeName)
{
    std::string dtd;
    if (!ReadDtd(docTypeName, dtd))
        return std::string();
    return "<!DOCTYPE " + docTypeName + " [\n" + dtd + "\n]>\n";
}

std::string CBundleXMLDoc::BuildInlineDocTypeFromResource(unsigned id, const std::string& docTypeName)
{
    ResourceBlock block;
    if (!FindResourceBlock("DTD", id, block) || !block.size)
        return std::string();
    return "<!DOCTYPE " + docTypeName + " [\n" +
           std::string(reinterpret_cast<const char*>(block.data), block.size) + "\n]>\n";
}

std::string CBundleXMLDoc::BuildDocumentText(const std::string& format, const std::string& docTypeName)
{
    size_t slot = format.find("%s");
    if (slot == std::string::npos || docTypeName.empty())
        return std::string();
    // Only the first "%s" is filled, and slot + 2 steps over its two characters. When the DTD
    // cannot be had the slot simply vanishes, leaving a document without a DOCTYPE.
    return format.substr(0, slot) + BuildInlineDocType(docTypeName) + format.substr(slot + 2);
}

bool CBundleXMLDoc::CreateFromString(const char* format, const char* docTypeName)
{
    if (!format || !*format || !docTypeName || !*docTypeName || !std::strstr(format, "%s"))
        return false;
    return CreateFromString(BuildDocumentText(format, docTypeName).c_str());
}

bool CBundleXMLDoc::CreateFromString(const char* text)
{
    // A marker still present means an unfilled skeleton, or one with a second slot, and is refused
    // before the parser is touched.
    if (!text || !*text || std::strstr(text, "%s"))
        return false;
    if (!PrepareParser())
        return false;
    // Has to precede the parse, because white space is dropped or kept while the tree is built.
    PutPreserveWhitespace(false);
    // From memory, as if read from a file in the DTD folder: a DTD named beside it is found, and
    // nothing is written there.
    HRESULT hr = ParseAsIfIn(GetDtdFolder(), text);
    // S_FALSE is not negative, so the test for a root element is what catches a parse that failed
    // with that code.
    if (hr < 0 || !m_pDoc->documentElement()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to load the document from its skeleton");
        return false;
    }
    IXMLDOMDocumentTypePtr docType = m_pDoc->doctype();
    m_strDocKind = docType ? CString(docType->name()) : CString();
    return true;
}

bool CBundleXMLDoc::LoadFromText(const char* text)
{
    if (!text || !*text || !CreateXmlParser())
        return false;
    // Set before loadXML so that the parse does not go looking for an external DTD.
    m_pDoc->resolveExternals = false;
    return m_pDoc->loadXML(text) == S_OK;
}

bool CBundleXMLDoc::Load(const char* fileName, bool preserveWhiteSpace)
{
    // Cleared first, so a failed load does not leave the kind of the previous document.
    m_strDocKind = CString();
    if (!PrepareParser())
        return false;
    if (!XMLDoc::Load(fileName, preserveWhiteSpace) || !m_pDoc->documentElement())
        return false;
    // Stored before the test below, so after a refusal GetDocKind still tells the caller why.
    m_strDocKind = GetDocTypeName();
    return strcasecmp(m_strDocKind.str().c_str(), "Deprecated") != 0;
}

bool CBundleXMLDoc::HandleReportError(long line, long position, long code, const CString& url, const CString& reason)
{
    if (AsksForRepair(reason))
        m_bReload = RewriteDocType();
    return XMLDoc::HandleReportError(line, position, code, url, reason);
}

namespace {

// The markers of the repair: the text sought around the DOCTYPE's name, and the kind whose DTD
// goes inline. A link list's DTD is that of the link data.
const struct {
    // The trailing space keeps " Transcript " from matching "Transcripts" and " Bundle " from
    // matching "BundleIndex". The first marker found decides.
    const char* marker;
    const char* kind;
} kRepairMarkers[] = {
    {" Bundle ", "Bundle"},
    {" BundleIndex ", "BundleIndex"},
    {" TranscriptLinkData ", "TranscriptLinkData"},
    {" TranscriptLinkList ", "TranscriptLinkData"},
    {" KestrinTranscriptInfo", "KestrinTranscriptInfo"},
    {" Transcript ", "Transcript"},
    {" ReportResult ", "ReportResult"},
    {" Issues ", "Issues"},
    {" Transcripts ", "Transcripts"},
    {" PublishedBundles ", "PublishedBundles"},
};

// The end of the declaration starting at start (one past its '>'), skipping quoted text and
// the internal subset; npos when it does not end.
size_t DeclarationEnd(const std::string& text, size_t start)
{
    char quote = 0;
    int depth = 0;
    // Starts past "<!". In <!DOCTYPE Issues SYSTEM "i.dtd"> at offset 0 the closing '>' is at 31,
    // so the result is 32. A '>' inside quotes or between the brackets of the subset does not
    // count.
    for (size_t i = start + 2; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            // Held at zero, so a stray ']' cannot hide the '>' that ends the declaration.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

} // namespace

bool CBundleXMLDoc::FindDocTypeDeclaration(const std::string& source, size_t& start, size_t& end, std::string& line)
{
    size_t at = source.find("DOCTYPE");
    if (at == std::string::npos)
        return false;
    size_t lineStart = source.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t lineEnd = source.find('\n', at);
    lineEnd = lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    line = source.substr(lineStart, lineEnd - lineStart);
    // The at >= 2 test comes first because at - 2 would wrap around for a word at the very start
    // of the text.
    start = at >= 2 && source.compare(at - 2, 2, "<!") == 0 ? at - 2 : std::string::npos;
    end = start == std::string::npos ? std::string::npos : DeclarationEnd(source, start);
    if (end == std::string::npos) {
        // No declaration to take out: the line holding the word goes, as a piece would.
        start = lineStart;
        end = lineEnd;
    }
    return true;
}

bool CBundleXMLDoc::RepairDocType(const std::string& source, std::string& repaired)
{
    size_t start = 0, end = 0;
    std::string line;
    if (!FindDocTypeDeclaration(source, start, end, line))
        return false;
    // A working copy for the marker search only. Turning delimiters into spaces lets " Bundle "
    // match "<!DOCTYPE Bundle>" and "<!DOCTYPE Bundle[" alike; the text around the declaration is
    // taken from source unchanged.
    std::string declaration = source.substr(start, end - start);
    for (char& c : declaration)
        if (c == '>' || c == '[' || c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    // Stays empty when no marker matches or the DTD cannot be read. The declaration is then
    // removed outright, and the repair still counts as done.
    std::string replacement;
    for (const auto& entry : kRepairMarkers)
        if (declaration.find(entry.marker) != std::string::npos) {
            replacement = BuildInlineDocType(entry.kind);
            break;
        }
    repaired = source.substr(0, start) + replacement + source.substr(end);
    return true;
}

bool CBundleXMLDoc::RewriteDocType()
{
    // Copied beforehand, since WriteRepairedCopy points m_strFileName at the new file.
    const std::string source = m_strFileName.str();
    if (!WriteRepairedCopy(RepairDocType))
        return false;
    CXLOG_REPORT(CXLOG_DEBUG, "XML file copied from " + source + " to " + m_strFileName.str());
    return true;
}

IXMLDOMNodePtr CBundleXMLDoc::CloneNode(const IXMLDOMNodePtr& node)
{
    return node ? node->cloneNode(true) : nullptr;
}

std::string CBundleXMLDoc::NewGuidText()
{
    GUID guid {};
    CoCreateGuid(&guid);
    return GuidText(guid, true);
}

bool CBundleXMLDoc::NewGUID(const IXMLDOMNodePtr& node)
{
    return node && PutAttributeValue(node, "GUID", NewGuidText().c_str());
}

bool CBundleXMLDoc::SelectChildNodes(const IXMLDOMNodePtr& node, const char* name, IXMLDOMNodeListPtr& out)
{
    out = nullptr;
    if (!node || !name)
        return false;
    // A DOM error from the selection, such as a malformed query, becomes a plain false with out
    // null.
    try {
        out = node->selectNodes(name);
    } catch (const CXmlDomError&) {
        out = nullptr;
    }
    return out != nullptr;
}

bool CBundleXMLDoc::SaveAtomic(const char* fileName)
{
    std::string os;
    if (!m_pDoc || !fileName || !XOSPath(fileName, os) || os.empty())
        return false;
    std::string text = m_pDoc->xml();
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Each "\n" gains a "\r": "a\nb" grows from 3 bytes to 4. The reserve above is only an
        // estimate.
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    // In the target's own folder, so the rename stays within one file system and replaces the
    // target in a single step.
    std::string temp = os + ".~XXXXXX";
    // A case's file: made with the content mode, never re-moded.
    int fd = ContentFile::MakeUnique(temp);
    if (fd < 0)
        return false;
    // Flushed to disk before the rename, so that after a crash the final name does not stand for
    // data that was never written.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed; its own error counts too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), os.c_str()) == 0;
    // Any failure removes the temporary file and leaves the previous target in place.
    if (!ok) {
        ::unlink(temp.c_str());
        CXLOG_REPORT(CXLOG_ERROR, std::string("Failed to save ") + fileName);
    }
    return ok;
}

bool CXmlFileStore::Write(const char* data, size_t length)
{
    // With an element size of 1 the result counts bytes, so a short write shows as a mismatch. The
    // data may still sit in the stdio buffer; the caller's fclose can report a later error.
    return std::fwrite(data, 1, length, m_file) == length;
}

bool CXmlFileStore::WriteString(const char* text)
{
    // Needs a terminated, non-null text; the terminator is not written.
    return Write(text, std::strlen(text));
}

bool CXmlFileStore::PutChar(int c)
{
    // The mask keeps the low byte: -1 is written as 0xFF, and fputc then returns 255, which is
    // distinct from EOF.
    return std::fputc(c & 0xFF, m_file) != EOF;
}
