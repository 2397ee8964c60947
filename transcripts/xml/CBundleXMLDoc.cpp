#include "transcripts/xml/CBundleXMLDoc.h"

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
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

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string CBundleXMLDoc::GetDtdFileName(const std::string& docTypeName)
{
    for (const SDtdEntry& entry : kDtdTable)
        if (strcasecmp(entry.docType, docTypeName.c_str()) == 0)
            return entry.file;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to determine DTD file for " + docTypeName);
    return std::string();
}

std::string CBundleXMLDoc::GetDtdFolder()
{
    return FindDtdFolder();
}

std::string CBundleXMLDoc::FindDtdFolder()
{
    std::string program = XFileSys::GetModulePath();
    size_t slash = program.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string("./") : program.substr(0, slash + 1);
    for (const char* sub : {kDtdFolderName, "data", "html"})
        if (IsFolder(folder + sub))
            return folder + sub + "/";
    // An installed program keeps its data below <prefix>/share, beside <prefix>/bin.
    const std::string installed =
        folder + "../share/" + XFileSys::kInstalledDataFolder + "/" + kDtdFolderName;
    if (IsFolder(installed))
        return installed + "/";
    return folder;
}

bool CBundleXMLDoc::ReadDtd(const std::string& docTypeName, std::string& text)
{
    std::string file = GetDtdFileName(docTypeName);
    if (file.empty())
        return false;
    std::string path = FindDtdFolder() + file;
    if (IsFile(path)) {
        std::ifstream in(path, std::ios::binary);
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

std::string CBundleXMLDoc::BuildDocumentText(const std::string& format, const std::string& docTypeName)
{
    size_t slot = format.find("%s");
    if (slot == std::string::npos || docTypeName.empty())
        return std::string();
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
    if (!text || !*text || std::strstr(text, "%s"))
        return false;
    if (!CreateXmlParser())
        return false;
    PutPreserveWhitespace(false);
    m_pDoc->loadXML(text);
    if (CheckParseError() < 0 || !m_pDoc->documentElement()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to load the document from its skeleton");
        return false;
    }
    IXMLDOMDocumentTypePtr docType = m_pDoc->doctype();
    m_strDocKind = docType ? CString(docType->name()) : CString();
    return true;
}

bool CBundleXMLDoc::Load(const char* fileName, bool preserveWhiteSpace)
{
    m_strDocKind = CString();
    if (!XMLDoc::Load(fileName, preserveWhiteSpace) || !m_pDoc->documentElement())
        return false;
    m_strDocKind = GetDocTypeName();
    return strcasecmp(m_strDocKind.str().c_str(), "Deprecated") != 0;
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
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    std::string temp = os + ".~XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The file keeps its permissions; a new one gets those of a new file, not mkstemp's 0600.
    struct stat old {};
    mode_t mode;
    if (::stat(os.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ok = ok && ::chmod(temp.c_str(), mode) == 0 && ::rename(temp.c_str(), os.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        CXLOG_REPORT(CXLOG_ERROR, std::string("Failed to save ") + fileName);
    }
    return ok;
}

bool CXmlFileStore::Write(const char* data, size_t length)
{
    return std::fwrite(data, 1, length, m_file) == length;
}

bool CXmlFileStore::WriteString(const char* text)
{
    return Write(text, std::strlen(text));
}

bool CXmlFileStore::PutChar(int c)
{
    return std::fputc(c & 0xFF, m_file) != EOF;
}
