#pragma once
// The display engine: one displayed document read by the filter's readers and laid out on the
// pages of its PageML, so offsets, pages and word information agree with the exports. It answers
// the requests of DisplayEngineTypes.h and queues its notifications, which the viewer drains on
// its own thread. Every call of one engine comes from one thread; the queue alone is shared.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/docfilter/DisplayEngineTypes.h"
#include "platform/docfilter/FilterDocument.h"
#include "platform/docfilter/PageLayout.h"

namespace pdf {
class CPdfDocument;
class CPdfPage;
struct SPdfTextLine;
}

namespace docfilter {

// An annotation of the host, or an item of the document (a link or bookmark, data value < 0).
struct EngineAnnotation {
    int32_t data = 0;
    int32_t user = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t style = 0;
    uint32_t kind = 0;  // 0 an annotation, VW_ITEM_LINK, VW_ITEM_BOOKMARK
    std::string text;
};

struct EngineStyle {
    uint32_t flags = 0;
    uint32_t textColor = 0;
    uint32_t backColor = 0;
    uint32_t value20 = 0;
    uint32_t value24 = 0;
};

// The largest side of a page the engine draws, in pixels.
constexpr int32_t kMaxDrawSide = 30000;

class DisplayEngine {
public:
    DisplayEngine();
    ~DisplayEngine();
    DisplayEngine(const DisplayEngine&) = delete;
    DisplayEngine& operator=(const DisplayEngine&) = delete;

    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The oldest notification, removed from the queue; false when it is empty.
    bool NextNotification(VWNOTIFICATION& out);

    // What the drawing and the hit test read.
    uint32_t Length() const { return static_cast<uint32_t>(m_text.size()); }
    const std::vector<PageRange>& Pages() const { return m_pages; }
    const std::vector<EngineAnnotation>& Annotations() const { return m_annotations; }

private:
    uint32_t ViewFile(const VWVIEWFILE& record);
    void Close();
    uint32_t SetOption(const VWOPTION& record);
    uint32_t FileInfo(VWFILEINFO& record) const;
    uint32_t AddAnnotation(const VWADDANNOTATION& record);
    uint32_t RemoveAnnotations(uintptr_t wParam, intptr_t lParam);
    uint32_t QueryAnnotation(VWANNOTATIONQUERY& record) const;
    uint32_t PositionOfKind(VWPOSITIONOFKIND& record) const;
    uint32_t Convert(VWCONVERT& record) const;
    uint32_t Select(const VWSELECT& record);
    uint32_t Show(const VWSHOWPOSITION& record);
    uint32_t GetText(VWGETTEXT& record) const;
    uint32_t DefineStyle(const VWSTYLE& record);
    uint32_t Move(uintptr_t command, intptr_t lParam);
    intptr_t Compare(const VWCOMPARE& record) const;
    uint32_t AnnotationText(VWANNOTATIONTEXT& record) const;
    uint32_t PageSize(VWPAGESIZE& record) const;
    uint32_t DrawPage(const VWDRAWPAGE& record) const;
    uint32_t HitTest(VWHITTEST& record) const;
    uint32_t Mouse(const VWMOUSE& record);
    uint32_t CopySelection() const;

    bool Loaded() const { return m_loaded; }
    VTPOS PositionAt(uint32_t offset) const;
    // The offset of a position of this document; false for a foreign or stale one.
    bool OffsetOf(const VTPOS& position, uint32_t& offset) const;
    uint32_t PageOf(uint32_t offset) const;  // 0-based
    bool IsWordCharacter(uint32_t offset) const;
    void SetSelection(uint32_t anchor, uint32_t end);
    void SetCurrentPage(uint32_t page);
    void Queue(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void QueueEvent(uint32_t event, int32_t data, int32_t user);
    // The page size in twips.
    void PageTwips(uint32_t page, uint32_t& width, uint32_t& height) const;
    // The text offset nearest to a point of a page drawn at dpi.
    uint32_t OffsetAtPoint(uint32_t page, int32_t x, int32_t y, uint32_t dpi) const;
    const EngineAnnotation* AnnotationAt(uint32_t offset) const;
    // A page's lines as drawn: each line's first offset and its length.
    struct Line {
        uint32_t start;
        uint32_t length;
    };
    std::vector<Line> PageLines(uint32_t page) const;
    // The first offset of each text line of a PDF page (its paragraphs), beside the line.
    std::vector<std::pair<uint32_t, const pdf::SPdfTextLine*>> PdfLineOffsets(
        uint32_t page, const std::vector<pdf::SPdfTextLine>& lines) const;
    // Annotations and the selection over a drawn PDF page.
    void OverlayPdfPage(uint32_t page, const pdf::CPdfPage& pdfPage, double scale, const VWDRAWTARGET& target) const;

    std::mutex m_queueMutex;
    std::deque<VWNOTIFICATION> m_queue;
    VWANNOTATIONEVENT m_lastEvent{};

    std::map<uint32_t, uint32_t> m_options;
    std::map<uint32_t, EngineStyle> m_styles;
    bool m_loaded = false;
    bool m_drawingWindowReported = false;
    uint32_t m_documentNumber = 0;
    std::string m_path;
    std::string m_bytes;
    uint32_t m_formatId = 0;
    std::string m_typeName;
    bool m_pdf = false;
    std::unique_ptr<pdf::CPdfDocument> m_pdfDocument;
    FilterDocument m_document;
    std::u32string m_text;  // the position stream: paragraph texts, each break a '\n'
    std::vector<uint32_t> m_paragraphOffsets;
    std::vector<PageRange> m_pages;
    std::vector<EngineAnnotation> m_annotations;  // ordered by start, then as added
    uint32_t m_anchor = 0;
    uint32_t m_selectionEnd = 0;
    uint32_t m_currentPage = 0;  // 0-based
    bool m_leftDown = false;
    uint32_t m_pressedOffset = 0;
};

// The engines of the process, each known by a number never given out twice.
uint32_t CreateEngine(uint32_t* handle);
uint32_t DestroyEngine(uint32_t handle);
intptr_t SendToEngine(uint32_t handle, uint32_t message, uintptr_t wParam, intptr_t lParam);
// 1 and the notification, 0 for an empty queue, -1 for an unknown engine.
int32_t NextEngineNotification(uint32_t handle, VWNOTIFICATION* out);

}  // namespace docfilter
