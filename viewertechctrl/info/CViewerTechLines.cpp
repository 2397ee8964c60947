#include "viewertechctrl/info/CViewerTechLines.h"

#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CWriterPEX.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/binding/VTText.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kSource = "CViewerTechLines";
constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Quorvane\\";

[[noreturn]] void Fail(const std::string& text) { ThrowCXExceptionFn(1, text.c_str(), kSource, __LINE__, "%s", ""); }

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A reference on the document filter for the length of a recreation.
class CBindingReference {
public:
    CBindingReference() : m_held(ViewerTechAddRef()) {}
    ~CBindingReference()
    {
        if (m_held)
            ViewerTechRelease();
    }
    CBindingReference(const CBindingReference&) = delete;
    CBindingReference& operator=(const CBindingReference&) = delete;

private:
    bool m_held;
};

// Removes the files given to it unless released: temporary outputs of a recreation that failed.
class CFileCleanup {
public:
    void Add(const std::string& path) { m_paths.push_back(path); }
    void Release() { m_paths.clear(); }
    ~CFileCleanup()
    {
        for (const std::string& path : m_paths)
            std::remove(path.c_str());
    }

private:
    std::vector<std::string> m_paths;
};

} // namespace

CViewerTechLines::~CViewerTechLines() { Close(); }

bool CViewerTechLines::Close()
{
    if (m_wordInfo.IsOpen())
        m_wordInfo.Close();
    if (m_pageInfo.IsOpen())
        m_pageInfo.Close();
    m_strPath.clear();
    return true;
}

bool CViewerTechLines::Open(const std::string& path, bool, bool create)
{
    Close();
    m_strPath = path;
    m_bUpdated = false;
    std::unique_ptr<IPEXFile> pex = CPEXFileFactory::OpenTextPEXFile(path.c_str());
    if (!pex)
        return false;
    CString pageMLPath, ocrPath, documentPath;
    if (!pex->GetPageMLFile(pageMLPath) || !pex->GetOcrFile(ocrPath))
        return false;
    pex->GetFile(documentPath);
    std::string pageML = pageMLPath.str(), ocr = ocrPath.str();
    if (create) {
        Recreate(*pex, documentPath.str(), pageML, ocr);
        pex.reset();
    }
    bool opened = OpenFiles(pageML, ocr, create);
    pex.reset();
    return opened;
}

bool CViewerTechLines::OpenFiles(const std::string& pageML, const std::string& ocr, bool deleteAfterLoad)
{
    if (!m_pageInfo.Open(pageML, deleteAfterLoad)) {
        CXLOG_REPORT(CXLOG_ERROR, FormatString("Unable to open %s.", pageML.c_str()));
        if (deleteAfterLoad)
            std::remove(ocr.c_str());
        return false;
    }
    if (!m_wordInfo.Open(ocr, deleteAfterLoad)) {
        CXLOG_REPORT(CXLOG_ERROR, FormatString("Unable to open %s.", ocr.c_str()));
        return false;
    }
    return true;
}

void CViewerTechLines::Recreate(IPEXFile& pex, const std::string& document, std::string& pageML, std::string& ocr)
{
    const std::string oldPageML = ReadAll(pageML), oldOcr = ReadAll(ocr);
    std::string newPageML, newOcr;
    CFileCleanup cleanup;
    {
        CBindingReference binding;
        CViewerTechPageInfoCreator pageCreator(false);
        newPageML = CreatePrivateTempXml("~EV");
        cleanup.Add(newPageML);
        pageCreator.CreatePageInfoXml(document, newPageML);
        pageCreator._CloseDocument();
        CViewerTechWordInfoCreator wordCreator(false);
        newOcr = CreatePrivateTempXml("~EO");
        cleanup.Add(newOcr);
        wordCreator.CreateWordOffsetXml(document, newOcr);
    }
    const bool pageMLChanged = ReadAll(newPageML) != oldPageML;
    const bool ocrChanged = ReadAll(newOcr) != oldOcr;
    if (pageMLChanged || ocrChanged) {
        CPexAuxData data;
        if (!pex.ReadAuxData(&data, static_cast<unsigned long>(-1))) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to read the auxiliary data of " + m_strPath);
        } else {
            // The container is replaced whole by each insertion; the reader's copies stay valid.
            CWriterPEX writer;
            bool stored = true;
            if (pageMLChanged) {
                CAddFilePEX item;
                item.m_strSourcePath = newPageML.c_str();
                stored = writer.InsertPageML(m_strPath.c_str(), &data, &item) && stored;
            }
            if (ocrChanged) {
                CAddFilePEX item;
                item.m_strSourcePath = newOcr.c_str();
                stored = writer.InsertOCR(m_strPath.c_str(), &data, &item) && stored;
            }
            if (stored)
                m_bUpdated = true;
            else
                CXLOG_REPORT(CXLOG_ERROR, "Unable to store the new page and word information in " + m_strPath);
        }
    }
    cleanup.Release();
    pageML = newPageML;
    ocr = newOcr;
}

void CViewerTechLines::NotePage(uint32_t page, uint32_t& highest)
{
    if (page > highest) {
        highest = page;
        m_pageStarts[page] = static_cast<uint32_t>(m_ParagraphLines.size());
    }
}

bool CViewerTechLines::ParseParagraphs(uint32_t& first, uint32_t& last, bool trim)
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    if (!m_pageInfo.IsOpen() || !m_wordInfo.IsOpen()) {
        CXLOG_REPORT(CXLOG_ERROR, "The Page.xml or OCR.xml file has not been opened.  Unable to parse paragraphs.");
        return false;
    }
    const ParagraphList paragraphs = m_wordInfo.GetParagraphs();
    const std::shared_ptr<IVTPositionMap>& map = m_pageInfo.GetPositionMap();
    uint32_t highest = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        uint32_t d = static_cast<uint32_t>(paragraphs[i].m_nStart);
        uint32_t next = i + 1 < paragraphs.size() ? static_cast<uint32_t>(paragraphs[i + 1].m_nStart)
                                                  : m_pageInfo.GetLastTextPosition();
        if (next < d)
            continue;
        if (d > last)
            break;
        if (first >= next)
            continue;
        std::string work = next == d ? std::string() : paragraphs[i].m_strText;
        if (trim && d < first) {
            work.erase(0, std::min<size_t>(work.size(), first - d));
            d = first;
        }
        while (!work.empty()) {
            std::string line = work.substr(0, kLineLength);
            uint32_t tentativeLast = d + static_cast<uint32_t>(line.size()) - 1;
            const uint16_t page = m_pageInfo.GetPage(d);
            if (page != m_pageInfo.GetPage(tentativeLast)) {
                const SPageRecord record = m_pageInfo.GetPageRecord(page);
                if (map) {
                    bool found = false;
                    map->MapOldToNew(tentativeLast, found, tentativeLast);
                }
                const int64_t excess = static_cast<int64_t>(tentativeLast) - record.end;
                if (excess > 0)
                    line.resize(line.size() - std::min<size_t>(line.size(), static_cast<size_t>(excess)));
            }
            if (line.size() == kLineLength) {
                size_t blank = line.rfind(' ');
                line.resize(blank == std::string::npos ? kLineLength - 1 : blank + 1);
            }
            const bool indexable = m_pageInfo.IsPositionInText(d, false);
            NotePage(page, highest);
            const size_t kept = line.size();
            if (m_bRemoveFillers)
                VTRemoveFiller(line);
            uint32_t end = d - 1 + static_cast<uint32_t>(line.size());
            if (trim && end > last) {
                line.resize(line.size() - std::min<size_t>(line.size(), end - last + 1));
                end = d + static_cast<uint32_t>(line.size());
                next = last;
            }
            if (indexable)
                m_ParagraphLines.push_back({line, d, end, page});
            work.erase(0, kept);
            d = end + 1;
            const uint64_t limit = trim ? last : static_cast<uint64_t>(end) + line.size();
            // A line that took nothing (its page ends before it) abandons the paragraph too.
            if (kept == 0 || d > limit)
                break;
        }
        for (uint64_t position = d; position < next; ++position) {
            const uint32_t at = static_cast<uint32_t>(position);
            if (!m_pageInfo.IsPositionInText(at, false))
                continue;
            const uint16_t page = m_pageInfo.GetPage(at);
            NotePage(page, highest);
            m_ParagraphLines.push_back({"\n", at, at, page});
        }
    }
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
    if (key.ReadInt("VerifyParseParagraphs", 0) != 0)
        VerifyParseParagraphs(key.ReadInt("VerifyParseParagraphsAndMessage", 0) != 0, trim);
    m_pageStarts[highest + 1] = static_cast<uint32_t>(m_ParagraphLines.size());
    if (CXLogEnabled(CXLOG_DEBUG)) {
        CXLogPPDebugF("%d lines have been parsed from file %s.", static_cast<int>(m_ParagraphLines.size()),
                      m_strPath.c_str());
        CXLogPPDebugF("%d pages have been identified from %s.", static_cast<int>(m_pageStarts.size()), m_strPath.c_str());
    }
    return true;
}

ParagraphLine CViewerTechLines::GetLine(size_t index) const { return LineAt(index); }

const ParagraphLine& CViewerTechLines::LineAt(size_t index) const
{
    if (index >= m_ParagraphLines.size()) {
        CXLOG_REPORT(CXLOG_DEBUG, "The requested line index is larger than m_ParagraphLines.size().");
        Fail("Unable to return the requested line line.");
    }
    return m_ParagraphLines[index];
}

bool CViewerTechLines::VerifyParseParagraphs(bool showMessage, bool trim)
{
    if (m_ParagraphLines.size() < 2)
        return true;
    bool good = true;
    if (trim) {
        const uint32_t firstPosition = m_pageInfo.GetFirstTextPosition();
        const uint32_t lastPosition = m_pageInfo.GetLastTextPosition();
        const ParagraphLine& front = m_ParagraphLines.front();
        const ParagraphLine& back = m_ParagraphLines.back();
        if (front.page == m_pageInfo.GetPage(firstPosition) && front.start < firstPosition) {
            CXLogPPDebugF("File %s contains a gap at first page of the entire document.", m_strPath.c_str());
            good = false;
        }
        if (back.page == m_pageInfo.GetPage(lastPosition) && back.end > lastPosition) {
            CXLogPPDebugF("File %s contains a gap at last page of the entire document.", m_strPath.c_str());
            good = false;
        }
    }
    for (size_t i = 0; i < m_ParagraphLines.size(); ++i) {
        const ParagraphLine& line = m_ParagraphLines[i];
        bool ok;
        if (line.start == line.end) {
            ok = line.text.size() == 1;
        } else {
            const uint64_t span = static_cast<uint64_t>(line.end) - line.start;
            ok = line.text.size() == span || line.text.size() == span + 1;
        }
        if (ok && i + 1 < m_ParagraphLines.size() && line.end + 1 != m_ParagraphLines[i + 1].start)
            ok = false;
        if (!ok) {
            CXLogPPDebugF("File %s contains a gap at page %d at offset %d where text starts with %s.", m_strPath.c_str(),
                          static_cast<int>(line.page), static_cast<int>(line.start), line.text.c_str());
            good = false;
            break;
        }
    }
    if (!good && showMessage) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("File " + m_strPath + " contains a gap.", XMB_OK, 0);
    }
    return good;
}

std::vector<ParagraphLine> CViewerTechLines::GetTextPage(uint32_t start, uint32_t end, bool trim)
{
    m_ParagraphLines.clear();
    try {
        const SPageRecord startPage = m_pageInfo.GetPageRecord(m_pageInfo.GetPage(start));
        const SPageRecord endPage = m_pageInfo.GetPageRecord(m_pageInfo.GetPage(end));
        uint32_t first = startPage.start;
        uint32_t last = endPage.pageNumber > startPage.pageNumber ? endPage.end : startPage.end;
        ParseParagraphs(first, last, trim);
    } catch (const std::exception&) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("Unable to locate the words in range %d to %d in file %s.", static_cast<int>(start),
                          static_cast<int>(end), m_strPath.c_str());
    }
    return m_ParagraphLines;
}

std::vector<ParagraphLine> CViewerTechLines::GetTextLines(uint32_t start, uint32_t end, int context)
{
    const int before = context / 2;
    return GetTextLines(start, end, before, context - before);
}

std::vector<ParagraphLine> CViewerTechLines::GetTextLines(uint32_t start, uint32_t end, int before, int after)
{
    m_ParagraphLines.clear();
    if (end < start) {
        CXLOG_REPORT(CXLOG_ERROR, "Invalid arguments: start position cannot be greater than the end position.");
        return {};
    }
    std::vector<ParagraphLine> result;
    const uint32_t givenStart = start, givenEnd = end;
    try {
        const uint32_t lastPosition = m_pageInfo.GetLastTextPosition();
        while (!m_pageInfo.IsPositionInText(start, false) && start <= lastPosition)
            ++start;
        while (!m_pageInfo.IsPositionInText(end, false) && end > 0)
            --end;
        before = std::max(before, 0);
        after = std::max(after, 0);
        const int64_t n = static_cast<int64_t>(before) + after;
        uint32_t first = static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(start) - 80 * n));
        uint32_t last = static_cast<uint32_t>(std::min<int64_t>(0xFFFFFFFFll, static_cast<int64_t>(end) + 80 * n));
        ParseParagraphs(first, last, n == 0 && first != last);
        if (static_cast<size_t>(n) >= m_ParagraphLines.size())
            return m_ParagraphLines;
        const size_t firstIndex = GetIndexByWordPos(start, 0);
        const size_t lastIndex = GetIndexByWordPos(end, firstIndex);
        const size_t t = std::min<size_t>(static_cast<size_t>(before), firstIndex);
        result.assign(m_ParagraphLines.begin() + static_cast<std::ptrdiff_t>(firstIndex - t),
                      m_ParagraphLines.begin() + static_cast<std::ptrdiff_t>(lastIndex + 1));
        const size_t more = static_cast<size_t>(after) + static_cast<size_t>(before) - t;
        const size_t stop = std::min(m_ParagraphLines.size(), lastIndex + 1 + more);
        result.insert(result.end(), m_ParagraphLines.begin() + static_cast<std::ptrdiff_t>(lastIndex + 1),
                      m_ParagraphLines.begin() + static_cast<std::ptrdiff_t>(stop));
    } catch (const std::exception&) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("Unable to locate the words in range %d to %d in file %s.", static_cast<int>(givenStart),
                          static_cast<int>(givenEnd), m_strPath.c_str());
    }
    return result;
}

size_t CViewerTechLines::GetIndexByWordPos(uint32_t position, size_t from) const
{
    for (size_t i = from; i < m_ParagraphLines.size(); ++i)
        if (m_ParagraphLines[i].start <= position && position <= m_ParagraphLines[i].end)
            return i;
    Fail(FormatString("Unable to locate the requested search string in %s.", m_strPath.c_str()));
}

uint32_t CViewerTechLines::GetIndexByPageNum(uint32_t page) const
{
    auto it = m_pageStarts.find(page);
    if (it == m_pageStarts.end())
        Fail("Unable to locate the requested page number.");
    return it->second;
}
