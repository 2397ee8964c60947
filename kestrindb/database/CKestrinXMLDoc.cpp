#include "kestrindb/database/CKestrinXMLDoc.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/resources/Resources.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace {

const struct {
    const char* name;
    int kind;
} kKinds[] = {
    {"Transcript", CKestrinXMLDoc::eTranscript},
    {"KestrinTranscriptInfo", CKestrinXMLDoc::eKestrinTranscriptInfo},
    {"ReportResult", CKestrinXMLDoc::eReportResult},
    {"Issues", CKestrinXMLDoc::eIssues},
    {"Transcripts", CKestrinXMLDoc::eTranscripts},
    {"Bundle", CKestrinXMLDoc::eBundle},
    {"BundleIndex", CKestrinXMLDoc::eBundleIndex},
    {"Exhibits", CKestrinXMLDoc::eExhibits},
    {"Summaries", CKestrinXMLDoc::eSummaries},
};

// The repair table: the marker in the DOCTYPE line, the type written and its DTD.
const struct {
    const char* marker;
    const char* type;
    const char* dtd;
} kRepairs[] = {
    {" KestrinTranscriptInfo ", "KestrinTranscriptInfo", "kstr2001_02_12.dtd"},
    {" Transcript ", "Transcript", "sorvet2001_02_12.dtd"},
    {" ReportResult ", "ReportResult", "result2002_10_23.dtd"},
    {" Issues ", "Issues", "Issue2001_09_12.dtd"},
    {" Transcripts ", "Transcripts", "transcript2001_09_12.dtd"},
    {" BundleIndex ", "BundleIndex", "bundle2003_07_25.dtd"},
    {" Bundle ", "Bundle", "bundle2003_07_25.dtd"},
    {" Exhibits ", "ExhibitList", "exhibitlist2002_08_13.dtd"},
};

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CKestrinXMLDoc::CKestrinXMLDoc(int parserLevel, bool freeThreaded) : CDtdXMLDoc(parserLevel, freeThreaded) {}

CKestrinXMLDoc::~CKestrinXMLDoc() = default;

std::string CKestrinXMLDoc::GetDtdFolder()
{
    return XmlFolders::FindOrProgramSub("XML");
}

bool CKestrinXMLDoc::Load(const char* fileName, bool preserveWhiteSpace)
{
    if (!PrepareParser() || !XMLDoc::Load(fileName, preserveWhiteSpace))
        return false;
    std::string name = GetDocTypeName().str();
    if (strcasecmp(name.c_str(), "Deprecated") == 0)
        return false;
    for (const auto& entry : kKinds)
        if (strcasecmp(entry.name, name.c_str()) == 0) {
            m_nDocKind = entry.kind;
            break;
        }
    return true;
}

bool CKestrinXMLDoc::HandleReportError(long line, long position, long code, const CString& url, const CString& reason)
{
    if (AsksForRepair(reason))
        m_bReload = RewriteDocType();
    return XMLDoc::HandleReportError(line, position, code, url, reason);
}

bool CKestrinXMLDoc::RepairDocType(const std::string& source, const std::string& dtdFolder, std::string& repaired)
{
    size_t start = 0, end = 0;
    std::string line;
    if (!CBundleXMLDoc::FindDocTypeDeclaration(source, start, end, line))
        return false;
    repaired = source;
    for (const auto& entry : kRepairs)
        if (line.find(entry.marker) != std::string::npos) {
            std::string declaration = std::string("<!DOCTYPE ") + entry.type + " SYSTEM \"" + dtdFolder + entry.dtd + "\">";
            // A declaration that was its line's whole keeps the line end the table's line has.
            if (end > 0 && source[end - 1] == '\n')
                declaration += "\n";
            repaired = source.substr(0, start) + declaration + source.substr(end);
            break;
        }
    return true;
}

bool CKestrinXMLDoc::RewriteDocType()
{
    return WriteRepairedCopy([this](const std::string& text, std::string& repaired) {
        return RepairDocType(text, GetDtdFolder(), repaired);
    });
}

bool CKestrinXMLDoc::CreateDOM(const char* text)
{
    if (!m_pDoc) {
        if (m_eParserLevel != 1 && m_eParserLevel != 3) {
            if (CXLogEnabled(CXLOG_ERROR))
                CXLogPPErrorF("Failed to create m_pDoc: %d : %d", m_eParserLevel, static_cast<int>(E_FAIL));
            return false;
        }
        if (!CreateXmlParser())
            return false;
    }
    return m_pDoc->loadXML(text ? text : "") >= 0;
}

bool CKestrinXMLDoc::CreateFromString(const char* text)
{
    if (!PrepareParser())
        return false;
    return ParseAsIfIn(GetDtdFolder(), text ? text : "") == S_OK;
}

std::string CKestrinXMLDoc::BuildInlineDocType(const std::string& docTypeName, const std::string& dtdFileName)
{
    const std::string path = GetDtdFolder() + dtdFileName;
    if (!IsFile(path)) {
        CXLOG_REPORT(CXLOG_ERROR, "File not found error. " + path);
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in.good() && !in.eof()) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("Failed to read DTD file %s (%d)", path.c_str(), static_cast<int>(in.rdstate()));
        return std::string();
    }
    return "<!DOCTYPE " + docTypeName + " [\n" + all.str() + "]>\n";
}

std::string CKestrinXMLDoc::BuildInlineDocTypeFromResource(const std::string& docTypeName, unsigned id)
{
    ResourceBlock block;
    if (!FindResourceBlock("DTD", id, block) || !block.size)
        return std::string();
    return "<!DOCTYPE " + docTypeName + " [\n" + std::string(reinterpret_cast<const char*>(block.data), block.size) +
           "]>\n";
}
