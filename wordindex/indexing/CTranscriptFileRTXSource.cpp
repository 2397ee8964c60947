/*
 * Shows stored transcript files to the engine through its realtime interfaces. The factory turns a
 * name into a path, has its session manager open the file and wraps the result; the file wrapper
 * hands out page wrappers, and each page walks the transcript's linked lines one by one. Prepare
 * has to come before the first GetPage, because the page count it reads is the limit GetPage
 * checks. The factory and its open files share the session manager, so a file can outlive the
 * factory that opened it.
 */
#include "wordindex/indexing/CTranscriptFileRTXSource.h"

#include "foundation/transcript/CNumberedLine.h"
#include "foundation/transcript/CTranscriptPage.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <vector>

namespace {

// Holds only a reference to the transcript's line, so it must not be used once the page that line
// belongs to has been released.
class CTXRtxLine : public IIndexableRTXLine {
public:
    explicit CTXRtxLine(const QVFC::CNumberedLine& line) : m_line(line) {}
    const char* GetText() override { return m_line.GetText(); }
    uint8_t GetNumber() override { return static_cast<uint8_t>(m_line.GetLineNumber()); }
    // The flags are the low 16 bits of the line's kind; higher bits are cut off, so a kind of
    // 0x12002 is read as 0x2002.
    uint16_t GetFlags() override { return static_cast<uint16_t>(static_cast<uint32_t>(m_line.GetKind()) & 0xFFFF); }
    bool IsIncomplete() override { return false; }

private:
    const QVFC::CNumberedLine& m_line;
};

class CTXRtxPage : public IIndexableRTXPage {
public:
    CTXRtxPage(QVFC::CTranscriptPage* page, bool last) : m_pPage(page), m_bLast(last) {}
    uint16_t GetNumber() override { return static_cast<uint16_t>(m_pPage->GetPageNumber()); }
    IIndexableRTXLine* NextLine() override
    {
        // m_pCurrent is null both before the first line and after the last, and m_bStarted tells
        // the two apart. On a page of two lines the calls give GetFirstLine, GetNext, null, and
        // null again; without the flag the fourth call would start the page over.
        const QVFC::CNumberedLine* next = m_pCurrent ? m_pCurrent->GetNext() : (m_bStarted ? nullptr : m_pPage->GetFirstLine());
        m_bStarted = true;
        m_pCurrent = next;
        if (!next)
            return nullptr;
        // The new wrapper replaces the one handed out before, so a line pointer holds only until
        // the next call that finds a line, or until the page is released.
        m_line = std::make_unique<CTXRtxLine>(*next);
        return m_line.get();
    }
    bool IsLastPage() override { return m_bLast; }
    QVFC::CTranscriptPage* Page() const { return m_pPage; }

private:
    QVFC::CTranscriptPage* m_pPage;
    bool m_bLast;
    bool m_bStarted = false;
    const QVFC::CNumberedLine* m_pCurrent = nullptr;
    std::unique_ptr<CTXRtxLine> m_line;
};

class CTXRtxFile : public IIndexableRTXFile {
public:
    CTXRtxFile(std::shared_ptr<CTXSessionMgr> sessions, CTXFile* file) : m_sessions(std::move(sessions)), m_pFile(file) {}
    ~CTXRtxFile() override
    {
        // Pages the caller never released go back first, while the file is still held, since they
        // are released through it; only then does the file go back to the session manager.
        for (auto& [page, wrapper] : m_pages)
            m_pFile->ReleasePage(wrapper->Page());
        m_pages.clear();
        m_sessions->Release(m_pFile);
    }
    // Until this runs the count is 0 and GetPage answers null for every index.
    void Prepare() override { m_nPageCount = static_cast<uint32_t>(m_pFile->GetPageCount()); }
    uint32_t GetPageCount() override { return m_nPageCount; }
    IIndexableRTXPage* GetPage(uint32_t index) override
    {
        if (index >= m_nPageCount)
            return nullptr;
        QVFC::CTranscriptPage* page = m_pFile->GetPage(static_cast<int>(index));
        if (!page)
            return nullptr;
        // The last page is judged by the count taken in Prepare: of 3 pages, index 2 is the last.
        auto wrapper = std::make_unique<CTXRtxPage>(page, index + 1 == m_nPageCount);
        IIndexableRTXPage* handed = wrapper.get();
        // The pointer handed out is also the map key, by which ReleasePage finds the wrapper
        // again.
        m_pages[handed] = std::move(wrapper);
        return handed;
    }
    void ReleasePage(IIndexableRTXPage* page) override
    {
        // The pointer is only looked up, not followed, so a null page or one already released is
        // ignored.
        const auto at = m_pages.find(page);
        if (at == m_pages.end())
            return;
        m_pFile->ReleasePage(at->second->Page());
        m_pages.erase(at);
    }

private:
    // Shared with the factory, because the destructor still needs the manager to release the file.
    std::shared_ptr<CTXSessionMgr> m_sessions;
    CTXFile* m_pFile;
    uint32_t m_nPageCount = 0;
    std::map<IIndexableRTXPage*, std::unique_ptr<CTXRtxPage>> m_pages;
};

} // namespace

CTranscriptFileRTXFactory::CTranscriptFileRTXFactory(std::string folder)
    : m_strFolder(std::move(folder)), m_sessions(std::make_shared<CTXSessionMgr>())
{
    // An empty folder stays empty; adding the separator would turn it into the root directory.
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
}

CTranscriptFileRTXFactory::~CTranscriptFileRTXFactory() = default;

std::string CTranscriptFileRTXFactory::Resolve(const std::string& name) const
{
    if (name.empty())
        return std::string();
    // Tested before the separators below, which would otherwise refuse every absolute path.
    if (name.front() == '/')
        return name;
    // With the folder "/case/tr/", "a.ptx" becomes "/case/tr/a.ptx", while "x/a.ptx", "x\a.ptx"
    // and ".." give an empty path, which OpenFile answers with null.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..")
        return std::string();
    return m_strFolder + name;
}

std::shared_ptr<IIndexableRTXFile> CTranscriptFileRTXFactory::OpenFile(const std::string& path)
{
    const std::string resolved = Resolve(path);
    if (resolved.empty())
        return nullptr;
    CTXFile* file = m_sessions->FindOrOpen(resolved.c_str(), nullptr);
    if (!file)
        return nullptr;
    return std::make_shared<CTXRtxFile>(m_sessions, file);
}

void CTranscriptFileRTXFactory::CloseFile(std::shared_ptr<IIndexableRTXFile> file)
{
    // The file gives its pages and its reader back as the last holder lets it go.
    file.reset();
}
