#include "images/ocr/COCRXMLDoc.h"

#include "fileutil/files/TempFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/XOSPath.h"

#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

COCRXMLDoc::COCRXMLDoc() : XMLDoc(1, false) {}

COCRXMLDoc::~COCRXMLDoc() = default;

std::string COCRXMLDoc::GetOCRFolder()
{
    if (std::string folder = XmlFolders::FindBesideProgram("OCR"); !folder.empty())
        return folder;
    if (std::string folder = XmlFolders::FindInstalled("OCR"); !folder.empty())
        return folder;
    return XmlFolders::ProgramFolder() + "OCR/";
}

bool COCRXMLDoc::PrepareParser()
{
    if (!CreateXmlParser())
        return false;
    m_pDoc->resolveExternals = true;
    m_pDoc->dtdFolders.clear();
    if (m_pScratch)
        m_pDoc->dtdFolders.push_back(m_pScratch->m_strPath);
    return true;
}

std::string COCRXMLDoc::ScratchFolder()
{
    if (!m_pScratch)
        m_pScratch = std::make_unique<CTempFolder>();
    std::string folder = m_pScratch->m_strPath;
    if (!IsFolder(folder))
        return std::string();
    return folder.back() == '/' ? folder : folder + "/";
}

bool COCRXMLDoc::Open(const char* path)
{
    if (!PrepareParser())
        return false;
    bool loaded = XMLDoc::Load(path, false);
    if (loaded) {
        m_bIsOCRDocument = false;
        m_bIsOCRDocument = strcasecmp(GetDocTypeName().str().c_str(), "OCRDocument") == 0;
    }
    return loaded;
}

bool COCRXMLDoc::HandleReportError(long line, long position, long code, const CString& url, const CString& reason)
{
    if (!m_bFromText && reason.Find("Error processing resource") >= 0 && reason.Find(".dtd") >= 0)
        m_bReload = FixDoctype();
    return XMLDoc::HandleReportError(line, position, code, url, reason);
}

bool COCRXMLDoc::RepairDocType(const std::string& source, const std::string& dtdPath, std::string& repaired)
{
    // The first line (or piece of at most 1022 characters) holding "DOCTYPE" is the one looked at.
    size_t at = source.find("DOCTYPE");
    if (at == std::string::npos)
        return false;
    size_t start = source.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = source.find('\n', at);
    end = end == std::string::npos ? source.size() : end + 1;
    std::string line = source.substr(start, end - start);
    if (line.find(" OCRDocument ") == std::string::npos) {
        repaired = source;
        return true;
    }
    // Only the declaration is replaced: what else the line holds stays.
    size_t declaration = at >= 2 && source.compare(at - 2, 2, "<!") == 0 ? at - 2 : start;
    size_t close = source.find('>', at);
    size_t after = close == std::string::npos || close >= end ? end : close + 1;
    std::string replacement = "<!DOCTYPE OCRDocument SYSTEM \"" + dtdPath + "\">";
    if (after == end)
        replacement += "\n";
    repaired = source.substr(0, declaration) + replacement + source.substr(after);
    return true;
}

bool COCRXMLDoc::FixDoctype()
{
    std::string sourceOs;
    if (m_strFileName.IsEmpty() || !XOSPath(m_strFileName.str(), sourceOs) || sourceOs.empty())
        return false;
    std::string folder = ScratchFolder();
    if (folder.empty())
        return false;
    size_t slash = sourceOs.find_last_of('/');
    std::string target = folder + (slash == std::string::npos ? sourceOs : sourceOs.substr(slash + 1));
    std::string text;
    {
        std::ifstream in(sourceOs, std::ios::binary);
        if (!in.good())
            return false;
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::string repaired;
    if (!RepairDocType(text, GetOCRFolder() + GetDTDName(), repaired))
        repaired = text;
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out.good())
            return false;
        out << repaired;
        if (!out.good())
            return false;
    }
    m_strFileName = CString(target);
    if (m_pDoc)
        m_pDoc->dtdFolders = {folder};
    return true;
}

bool COCRXMLDoc::LoadFromString(const char* text)
{
    if (!CreateXmlParser())
        return false;
    m_pDoc->resolveExternals = false;
    return m_pDoc->loadXML(text ? text : "") == S_OK;
}

bool COCRXMLDoc::CreateFromString(const char* text)
{
    if (!PrepareParser())
        return false;
    std::string base;
    XOSPath(GetOCRFolder() + "~temp.xml", base);
    m_bFromText = true;
    m_pDoc->loadXML(text ? text : "", base);
    HRESULT hr = CheckParseError();
    m_bFromText = false;
    return hr == S_OK;
}
