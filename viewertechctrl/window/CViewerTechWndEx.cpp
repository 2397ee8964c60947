/*
 * Opens a document in the base window and builds its word and page information, which this class
 * owns while the base window uses it through plain pointers. Each change to the two therefore goes
 * through InstallPair or CloseInfo, which keep those pointers in step. Page information comes from
 * the window's page list when that has entries, otherwise from an exported XML file. The copy
 * functions read the selection through the base class and add a citation taken from star
 * annotations or page numbers.
 */
#include "viewertechctrl/window/CViewerTechWndEx.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "viewertechctrl/info/CVXCopyWithReference.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"

CViewerTechWndEx::CViewerTechWndEx(IViewerTechWndExNotifier* notifier) : m_notifier(notifier)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWndEx::CViewerTechWndEx()");
}

CViewerTechWndEx::~CViewerTechWndEx()
{
    // The base class outlives these members, so its pointers are cleared before the objects go.
    SetTextInfo(nullptr, nullptr);
    m_ownWordInfo.reset();
    m_ownPageInfo.reset();
}

void CViewerTechWndEx::InstallPair()
{
    // Either pointer may be null when just one kind of information is loaded. The paragraphs then
    // set the text range that limits GetText in the base class.
    SetTextInfo(m_ownWordInfo.get(), m_ownPageInfo.get());
    if (m_ownWordInfo)
        SetTextRangeFromParagraphs(m_ownWordInfo->GetParagraphs());
}

void CViewerTechWndEx::ViewFile(const std::string& path)
{
    CViewerTechWnd::ViewFile(path);
    // Word information loaded beforehand is kept and not built again from the file.
    if (!m_ownWordInfo) {
        CViewerTechWordInfoCreator creator(false);
        std::string xml;
        creator.CreateTmpWordOffsetXml(path, xml);
        LoadWordInfo(xml);
    }
    if (GetPageList().GetCount() > 0) {
        // A page list takes precedence, so page information loaded earlier is closed and rebuilt
        // from it.
        if (m_ownPageInfo) {
            m_ownPageInfo->Close();
            m_ownPageInfo.reset();
        }
        LoadPageInfoFromPageList();
        return;
    }
    if (!m_ownPageInfo) {
        CViewerTechPageInfoCreator creator(false);
        std::string xml;
        creator.CreateTmpPageInfoXml(path, xml);
        LoadPageInfo(xml, true);
    }
}

// A failure in one file gives up both kinds of information, so the window is not left with half a
// pair.
bool CViewerTechWndEx::OpenInfoFile(const std::function<bool()>& open, const char* what, const std::string& xmlPath)
{
    const auto fail = [&] {
        CloseInfo();
        return false;
    };
    try {
        if (!open()) {
            CXLogPPWarnF("Unable to open Viewer Technology %s info XML file '%s'.", what, xmlPath.c_str());
            return fail();
        }
    } catch (...) {
        LogCaughtException("ViewerTechWndEx", __LINE__);
        CXLogPPWarnF("Unable to open Viewer Technology XML files '%s'.", xmlPath.c_str());
        return fail();
    }
    InstallPair();
    return true;
}

bool CViewerTechWndEx::LoadWordInfo(const std::string& xmlPath)
{
    // With word information already present the path is ignored; the existing pair is just
    // installed again.
    if (m_ownWordInfo) {
        InstallPair();
        return true;
    }
    m_ownWordInfo = std::make_unique<CViewerTechWordInfo>();
    return OpenInfoFile([&] { return m_ownWordInfo->Open(xmlPath, true); }, "word", xmlPath);
}

bool CViewerTechWndEx::LoadPageInfo(const std::string& xmlPath, bool deleteAfterLoad)
{
    if (m_ownPageInfo) {
        InstallPair();
        return true;
    }
    m_ownPageInfo = std::make_unique<CViewerTechPageInfo>();
    return OpenInfoFile([&] { return m_ownPageInfo->Open(xmlPath, deleteAfterLoad); }, "page", xmlPath);
}

bool CViewerTechWndEx::LoadPageInfoFromPageList()
{
    if (!m_ownPageInfo)
        m_ownPageInfo = std::make_unique<CViewerTechPageInfo>();
    if (!m_ownPageInfo->OpenFromPageList(GetPageList())) {
        CXLogPPWarnF("Unable to open Viewer Technology page info XML file '%s'.", GetPageListPath().c_str());
        CloseInfo();
        return false;
    }
    InstallPair();
    return true;
}

void CViewerTechWndEx::CloseInfo()
{
    SetTextInfo(nullptr, nullptr);
    if (m_ownWordInfo) {
        m_ownWordInfo->Close();
        m_ownWordInfo.reset();
    }
    if (m_ownPageInfo) {
        m_ownPageInfo->Close();
        m_ownPageInfo.reset();
    }
}

void CViewerTechWndEx::CloseFile()
{
    CViewerTechWnd::CloseFile();
    CloseInfo();
}

void CViewerTechWndEx::OnDocumentLoaded()
{
    if (m_notifier)
        m_notifier->OnViewerDocumentLoaded();
}

// Tries the star annotations first if a citation kind is set, then falls back to title and page
// numbers. Without a citation the bare text is returned.
std::string CViewerTechWndEx::SelectionTextWithCitation()
{
    uint32_t start = 0, end = 0;
    GetSelectionOffsets(start, end);
    std::string text = GetText(start, end);
    std::string citation;
    if (m_citationKind != 0) {
        CVtCopyWithReferenceImpl reference(&m_starAnnotations, m_citationKind, m_citationTitle, m_citationSuffix);
        reference.GetCitationText(citation, start, end);
    }
    if (!m_citationTitle.empty() && citation.empty() && m_pageInfo) {
        unsigned first = m_pageInfo->GetPage(start);
        // The end offset is exclusive, so the last page is that of end - 1. For an empty selection
        // at 100 the maximum keeps 100 instead of 99. Pages 3 to 5 give "(Title at 3-5.)".
        unsigned last = m_pageInfo->GetPage(std::max(start, end == 0 ? 0 : end - 1));
        std::string pages = first < last ? std::to_string(first) + "-" + std::to_string(last) : std::to_string(first);
        citation = "(" + m_citationTitle + " at " + pages + ".)";
    }
    if (!citation.empty())
        text += "\r\n\r\n" + citation + "\r\n\r\n";
    return text;
}

void CViewerTechWndEx::CopySelectionToClipboardWithCitation()
{
    std::string text = SelectionTextWithCitation();
    if (IUIServices* ui = GetUIServices())
        ui->CopyTextToClipboard(text);
}
