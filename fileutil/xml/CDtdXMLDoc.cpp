/*
 * Prepares loads that need a DTD and, where the DTD cannot be read, puts a repaired copy of the
 * file in the object's scratch folder. PrepareParser must succeed before ParseAsIfIn, which uses
 * the DOM without a check. WriteRepairedCopy ends by changing the document's file name, so a later
 * load by that name reads the copy.
 */
#include "fileutil/xml/CDtdXMLDoc.h"

#include "fileutil/files/TempFile.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/XOSPath.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CDtdXMLDoc::CDtdXMLDoc(int parserLevel, bool freeThreaded) : XMLDoc(parserLevel, freeThreaded) {}

CDtdXMLDoc::~CDtdXMLDoc() = default;

std::string CDtdXMLDoc::GetScratchFolder()
{
    if (!m_pScratch)
        m_pScratch = std::make_unique<CTempFolder>();
    std::string folder = m_pScratch->m_strPath;
    // An empty path fails this test too, so back() below is not called on an empty string.
    if (!IsFolder(folder))
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool CDtdXMLDoc::PrepareParser()
{
    if (!CreateXmlParser())
        return false;
    m_pDoc->resolveExternals = true;
    m_pDoc->dtdFolders.clear();
    if (m_pScratch)
        m_pDoc->dtdFolders.push_back(m_pScratch->m_strPath);
    return true;
}

HRESULT CDtdXMLDoc::ParseAsIfIn(const std::string& folder, const char* text)
{
    std::string base;
    // The name only gives the parser a base path; no such file is written. The folder must end
    // with a separator, as GetScratchFolder's answer does.
    XOSPath(folder + "~temp.xml", base);
    m_bFromText = true;
    m_pDoc->loadXML(text, base);
    HRESULT hr = CheckParseError();
    m_bFromText = false;
    return hr;
}

bool CDtdXMLDoc::AsksForRepair(const CString& reason) const
{
    return !m_bFromText && reason.Find("Error processing resource") >= 0 && reason.Find(".dtd") >= 0;
}

bool CDtdXMLDoc::WriteRepairedCopy(const RepairText& repair)
{
    std::string sourceOs;
    if (m_strFileName.IsEmpty() || !XOSPath(m_strFileName.str(), sourceOs) || sourceOs.empty())
        return false;
    std::string folder = GetScratchFolder();
    if (folder.empty())
        return false;
    size_t slash = sourceOs.find_last_of('/');
    std::string target = folder + (slash == std::string::npos ? sourceOs : sourceOs.substr(slash + 1));
    // The text is read whole and the input closed before the target opens, because after an
    // earlier repair the source may be that very target.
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
    if (!repair(text, repaired))
        repaired = text;
    {
        FILE* out = ContentFile::OpenStream(target, "wb");
        if (!out)
            return false;
        const bool written = std::fwrite(repaired.data(), 1, repaired.size(), out) == repaired.size();
        // Buffered bytes may reach the disk only in fclose, so its result counts. It stands first
        // in the condition so that the file is closed after a short write too.
        if (std::fclose(out) != 0 || !written)
            return false;
    }
    m_strFileName = CString(target);
    if (m_pDoc)
        m_pDoc->dtdFolders = {folder};
    return true;
}
