/*
 * Answers numbered requests on one displayed document by turning its paragraphs into a single text
 * stream and doing all its work in offsets into that stream. A host creates an engine by number,
 * sends messages through SendToEngine, and Send checks the record and passes it to a handler.
 * ViewFile must succeed before most requests are accepted. It fills the text, pages and items that
 * the other handlers read. Positions given out carry the document's number, so one kept from an
 * earlier document is refused. Changes of selection or page, the stages of loading and clicks on
 * items go into a locked queue, which NextEngineNotification empties one entry at a time.
 */
#include "platform/docfilter/DisplayEngine.h"

#include <algorithm>
#include <cstring>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/DocumentReader.h"
#include "platform/docfilter/FilterSession.h"
#include "platform/docfilter/TextReader.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinGlobalMem.h"

namespace docfilter {

namespace {

// Stamped into every VTPOS by PositionAt and required by OffsetOf, so a zeroed or otherwise
// filled-in position is refused before its offset is used.
constexpr uint32_t kPositionMark = 0x56545031;  // "VTP1"
// Scroll units for one page, shared by the range reported in ViewFile and the division in Move;
// the two must change together.
constexpr uint32_t kScrollPerPage = 1000;

// Turns the message's lParam into a typed record, or null when it is missing or its size field is
// smaller than the type expected. A larger size is accepted, so a record extended at its end still
// passes.
template <typename Record>
Record* RecordOf(intptr_t lParam)
{
    auto* record = reinterpret_cast<Record*>(lParam);
    if (!record || record->size < sizeof(Record))
        return nullptr;
    return record;
}

// Copies as much as fits and always ends it with a zero byte: a size of 5 takes "abcd" from
// "abcdef". The size must be at least 1, since size - 1 would wrap at zero; AnnotationText checks
// this before it calls.
void CopyText(char* buffer, size_t size, const std::string& text)
{
    size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A link to a place inside the document reads as the filter's own links to bookmarks do.
std::string LinkText(const std::string& target)
{
    // "#Intro" becomes "#\l Intro", while a lone "#" and a target that already has a backslash
    // after the "#" pass through unchanged.
    if (target.size() > 1 && target[0] == '#' && target[1] != '\\')
        return "#\\l " + target.substr(1);
    return target;
}

}  // namespace

// Defined here and not in the header because the header only forward-declares CPdfDocument, and
// destroying the unique_ptr to it needs the complete type.
DisplayEngine::DisplayEngine() = default;
DisplayEngine::~DisplayEngine() = default;

// Appends under the queue's lock, so another thread may drain the queue while a request is adding
// to it.
void DisplayEngine::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    VWNOTIFICATION n{};
    n.message = message;
    n.wParam = wParam;
    n.lParam = lParam;
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(n);
}

// Stores the event inside the queued entry and leaves lParam at zero. The entry will be copied on
// its way out, so a pointer taken here would not survive.
void DisplayEngine::QueueEvent(uint32_t event, int32_t data, int32_t user)
{
    VWNOTIFICATION n{};
    n.message = VWN_ANNOTATION_EVENT;
    n.event = {sizeof(VWANNOTATIONEVENT), event, data, user};
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(n);
}

// Copies the oldest entry out, then points lParam at the event inside the caller's own copy. The
// caller must therefore read lParam while that VWNOTIFICATION stays in place; a further copy of it
// would still point into the first one.
bool DisplayEngine::NextNotification(VWNOTIFICATION& out)
{
    std::lock_guard lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    if (out.message == VWN_ANNOTATION_EVENT)
        out.lParam = reinterpret_cast<intptr_t>(&out.event);
    return true;
}

// Works in two stages. The first switch takes the requests that are valid without a document; past
// it everything needs a loaded one. In the second switch a break means the record was missing or
// too small, and it ends in VT_ERR_BAD_PARAMETER, while an unknown message returns its own error.
intptr_t DisplayEngine::Send(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case VW_SET_OPTION:
        if (auto* r = RecordOf<VWOPTION>(lParam))
            return SetOption(*r);
        return VT_ERR_BAD_PARAMETER;
    case VW_VIEW_FILE:
        if (auto* r = RecordOf<VWVIEWFILE>(lParam))
            return ViewFile(*r);
        return VT_ERR_BAD_PARAMETER;
    case VW_CLOSE:
        Close();
        return VT_OK;
    case VW_PREPARE_DRAWING:
    case VW_END_DRAWING:
        return Loaded() ? VT_OK : VT_ERR_NOT_INITIALIZED;
    default:
        break;
    }
    if (!Loaded())
        return VT_ERR_NOT_INITIALIZED;
    switch (message) {
    case VW_COPY_SELECTION: return CopySelection();
    case VW_FILE_INFO:
        if (auto* r = RecordOf<VWFILEINFO>(lParam))
            return FileInfo(*r);
        break;
    // Pages are counted from 0 inside the engine and from 1 in what it reports here, in
    // VW_DISPLAY_VALUES and in a VTPOS. The page fields of the drawing, size and mouse records
    // stay 0-based.
    case VW_CURRENT_PAGE: return m_currentPage + 1;
    case VW_ADD_ANNOTATION:
        if (auto* r = RecordOf<VWADDANNOTATION>(lParam))
            return AddAnnotation(*r);
        break;
    case VW_REMOVE_ANNOTATIONS: return RemoveAnnotations(wParam, lParam);
    case VW_DRAW_PAGE:
        if (auto* r = RecordOf<VWDRAWPAGE>(lParam))
            return DrawPage(*r);
        break;
    case VW_QUERY_ANNOTATION:
        if (auto* r = RecordOf<VWANNOTATIONQUERY>(lParam))
            return QueryAnnotation(*r);
        break;
    case VW_POSITION_OF_KIND:
        if (auto* r = RecordOf<VWPOSITIONOFKIND>(lParam))
            return PositionOfKind(*r);
        break;
    case VW_CONVERT:
        if (auto* r = RecordOf<VWCONVERT>(lParam))
            return Convert(*r);
        break;
    case VW_SELECT:
        if (auto* r = RecordOf<VWSELECT>(lParam))
            return Select(*r);
        break;
    case VW_SHOW_POSITION:
        if (auto* r = RecordOf<VWSHOWPOSITION>(lParam))
            return Show(*r);
        break;
    case VW_GET_TEXT:
        if (auto* r = RecordOf<VWGETTEXT>(lParam))
            return GetText(*r);
        break;
    case VW_DEFINE_STYLE:
        if (auto* r = RecordOf<VWSTYLE>(lParam))
            return DefineStyle(*r);
        break;
    case VW_MOVE_VIEW: return Move(wParam, lParam);
    // The result is an ordering and not an error code, so absent positions answer 0, the same as
    // equal ones. This record is not checked for its size, unlike the others.
    case VW_COMPARE:
        if (lParam) {
            auto* r = reinterpret_cast<const VWCOMPARE*>(lParam);
            if (r->a && r->b)
                return Compare(*r);
        }
        return 0;
    case VW_ANNOTATION_TEXT:
        if (auto* r = RecordOf<VWANNOTATIONTEXT>(lParam))
            return AnnotationText(*r);
        break;
    case VW_DISPLAY_VALUES:
        if (auto* r = RecordOf<VWDISPLAYVALUES>(lParam)) {
            r->first = m_currentPage + 1;
            r->second = static_cast<uint32_t>(m_pages.size());
            return VT_OK;
        }
        break;
    case VW_PAGE_SIZE:
        if (auto* r = RecordOf<VWPAGESIZE>(lParam))
            return PageSize(*r);
        break;
    case VW_HIT_TEST:
        if (auto* r = RecordOf<VWHITTEST>(lParam))
            return HitTest(*r);
        break;
    case VW_MOUSE:
        if (auto* r = RecordOf<VWMOUSE>(lParam))
            return Mouse(*r);
        break;
    default:
        return VT_ERR_UNSUPPORTED_FEATURE;
    }
    return VT_ERR_BAD_PARAMETER;
}

// Copies the value out of the caller's memory. Options outlive Close and are read only while
// ViewFile runs, so a change takes effect with the next file viewed, not the one on display.
uint32_t DisplayEngine::SetOption(const VWOPTION& record)
{
    if (!record.value || (record.flags != 2 && record.flags != 3))
        return VT_ERR_BAD_PARAMETER;
    m_options[record.option] = *record.value;
    return VT_OK;
}

// Closes the current document first, then reads into local variables and fills the members once
// every step that can fail is past. A file that cannot be read, recognised or parsed thus leaves
// the engine with no document, not with the previous one.
uint32_t DisplayEngine::ViewFile(const VWVIEWFILE& record)
{
    if (record.specType != VT_SPEC_PATH || !record.path)
        return VT_ERR_BAD_PARAMETER;
    Close();
    std::string bytes;
    uint32_t result = ReadInputFile(record.path, bytes);
    if (result != VT_OK)
        return result;
    if (bytes.empty())
        return VT_ERR_EMPTY;
    std::string path = record.path;
    const char* name = std::strrchr(record.path, '/');
    name = name ? name + 1 : record.path;
    // The extension is only a hint beside the first 4096 bytes. "a.tar.gz" gives "gz", and a name
    // such as ".profile", whose only dot comes first, gives none.
    const char* dot = std::strrchr(name, '.');
    FileType type = SniffFileType(std::string_view(bytes).substr(0, 4096),
                                  dot && dot != name ? std::string_view(dot + 1) : std::string_view());
    if (type.kind == FileKind::Unknown)
        return VT_ERR_FILEOPEN_UNSUPPORTED;
    ReadOptions options;
    auto option = [&](uint32_t id) {
        auto it = m_options.find(id);
        return it == m_options.end() ? 0u : it->second;
    };
    options.charset = option(VT_OPTION_CHARSET);
    options.localTime = option(VT_OPTION_TIME_ZONE) == 61440;
    // Zero and unset look alike here, and both keep the default that ReadOptions brings.
    if (uint32_t seconds = option(VT_OPTION_CONVERT_SECONDS))
        options.convertSeconds = seconds;
    FilterDocument document;
    result = ReadDocument(bytes, type, options, 0, document);
    if (result != VT_OK)
        return result;
    if (type.kind == FileKind::Pdf) {
        pdf::StartLibrary();
        std::string_view view(bytes);
        m_pdfDocument = pdf::CPdfDocument::Load(
            view.size(),
            [](void* p, uint64_t at, uint8_t* buffer, size_t size) -> size_t {
                // Reports how many bytes were really copied: at position 90 of a 100-byte file a
                // request for 20 gives 10, and one starting at or past the end gives 0.
                auto* v = static_cast<std::string_view*>(p);
                if (at >= v->size())
                    return 0;
                size_t n = std::min<size_t>(size, v->size() - at);
                std::memcpy(buffer, v->data() + at, n);
                return n;
            },
            &view);
        if (!m_pdfDocument)
            return VT_ERR_DAMAGED;
        m_pdf = true;
        m_bytes = std::move(bytes);
    }

    m_document = std::move(document);
    m_path = path;
    m_formatId = type.formatId;
    m_typeName = type.name;
    // Makes all positions of earlier documents stale. The number is never reset, not even by
    // Close, as a repeated number would let an old position pass OffsetOf.
    ++m_documentNumber;
    uint32_t length = 0;
    std::vector<uint32_t> offsets = ParagraphOffsets(m_document, &length);
    m_text.clear();
    m_text.reserve(length);
    // Items of the document: its links and bookmarks, numbered below zero so that the host's
    // scans pass over them.
    struct Open {
        uint32_t start;
        std::string value;
    };
    // One stack for each tag type, kept across paragraphs, so a link may begin in one paragraph
    // and end in another. An end tag closes the latest open tag of its own type, an end without a
    // beginning is ignored, and a beginning that is never closed yields no item.
    std::map<std::string, std::vector<Open>> open;
    int32_t nextItem = -1;
    for (size_t i = 0; i < m_document.paragraphs.size(); ++i) {
        const FilterParagraph& paragraph = m_document.paragraphs[i];
        for (const FilterTag& tag : paragraph.tags) {
            uint32_t at = offsets[i] + tag.at;
            if (tag.type != "hyperlink" && tag.type != "bookmark")
                continue;
            if (tag.begin) {
                open[tag.type].push_back({at, tag.value});
            } else if (!open[tag.type].empty()) {
                Open begun = open[tag.type].back();
                open[tag.type].pop_back();
                EngineAnnotation item;
                // Items are numbered -1, -2 and so on in the order their tags close, before the
                // sort by start; a number therefore says nothing about the place in the list.
                item.data = nextItem--;
                item.start = begun.start;
                // Keeps the range from running backwards if the end tag lies before its beginning;
                // such an item becomes empty and can never be hit.
                item.end = std::max(at, begun.start);
                item.kind = tag.type == "hyperlink" ? VW_ITEM_LINK : VW_ITEM_BOOKMARK;
                item.text = item.kind == VW_ITEM_LINK ? LinkText(begun.value) : begun.value;
                m_annotations.push_back(std::move(item));
            }
        }
        m_text += paragraph.text;
        m_text.push_back(U'\n');
    }
    // The loop adds a break after each paragraph, the last one included. The resize brings the
    // stream to the length ParagraphOffsets reported, the upper limit for every offset from here
    // on.
    m_text.resize(length);
    m_paragraphOffsets = std::move(offsets);
    // The later searches rely on this order by start. A stable sort keeps items with equal starts
    // in the order in which they closed.
    std::stable_sort(m_annotations.begin(), m_annotations.end(),
                     [](const EngineAnnotation& a, const EngineAnnotation& b) { return a.start < b.start; });
    m_pages = LayOutPages(m_document);
    m_loaded = true;
    m_anchor = m_selectionEnd = 0;
    m_currentPage = 0;

    // Reported once in an engine's life; later files viewed in the same engine skip it.
    if (!m_drawingWindowReported) {
        m_drawingWindowReported = true;
        Queue(VWN_DRAWING_WINDOW, 0, 0);
    }
    // Loading is reported in the order the viewer (viewertechctrl's CViewerTechWnd) handles it: a
    // first part, then the display ready, then the end; the viewer reads the document's markers
    // only once the display is ready.
    Queue(VWN_FILE_LOADING, 0, m_pages.size() > 1 ? m_pages.front().last : length / 2);
    Queue(VWN_SCROLL_MIN, 0, 0);
    // A document of 3 pages gives a maximum of 3000.
    Queue(VWN_SCROLL_MAX, 0, static_cast<intptr_t>(m_pages.size() * kScrollPerPage));
    Queue(VWN_DISPLAY_READY, 0, 0);
    Queue(VWN_FILE_LOADING, 0, -1);
    return VT_OK;
}

// Drops what belongs to the document, host annotations included. Options, styles, the document
// number and notifications already queued stay. Clearing m_leftDown keeps a button pressed over
// the old document from dragging a selection in the next one.
void DisplayEngine::Close()
{
    m_loaded = false;
    m_pdf = false;
    m_pdfDocument.reset();
    m_bytes.clear();
    m_document = FilterDocument();
    m_text.clear();
    m_paragraphOffsets.clear();
    m_pages.clear();
    m_annotations.clear();
    m_path.clear();
    m_anchor = m_selectionEnd = 0;
    m_currentPage = 0;
    m_leftDown = false;
}

// Names that are longer than the record's fixed buffers are cut, not refused.
uint32_t DisplayEngine::FileInfo(VWFILEINFO& record) const
{
    CopyText(record.displayName, sizeof record.displayName, m_typeName);
    record.fileType = m_formatId;
    CopyText(record.formatName, sizeof record.formatName, m_typeName);
    CopyText(record.filePath, sizeof record.filePath, m_path);
    return VT_OK;
}

// Wraps an offset for the host. The page is worked out here for the host's information; OffsetOf
// does not read it back.
VTPOS DisplayEngine::PositionAt(uint32_t offset) const
{
    return VTPOS{offset, PageOf(offset) + 1, kPositionMark, m_documentNumber};
}

bool DisplayEngine::OffsetOf(const VTPOS& position, uint32_t& offset) const
{
    // An offset equal to Length() is allowed, since it is the end of the document and the natural
    // end of a range. Code that reads m_text at the result has to stop before it.
    if (position.mark != kPositionMark || position.document != m_documentNumber || position.offset > Length())
        return false;
    offset = position.offset;
    return true;
}

// Finds the first page that starts beyond the offset and steps back one. With pages starting at 0,
// 100 and 200, offset 150 stops at the third and gives page 1, and offset 100 also gives page 1.
// Without pages, or before the first start, the answer is 0.
uint32_t DisplayEngine::PageOf(uint32_t offset) const
{
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), offset,
                               [](uint32_t o, const PageRange& page) { return o < page.first; });
    if (it == m_pages.begin())
        return 0;
    return static_cast<uint32_t>(it - m_pages.begin() - 1);
}

// Gives false at and past the end of the text, which is what stops the forward scans in
// PositionOfKind and Mouse; they have no bounds check of their own.
bool DisplayEngine::IsWordCharacter(uint32_t offset) const
{
    if (offset >= Length())
        return false;
    char32_t c = m_text[offset];
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Beyond ASCII, everything from 0xC0 up counts as part of a word except the multiplication and
    // division signs and the block from 0x2000 to 0x2FFF, which holds general punctuation and
    // symbols.
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c < 0x3000);
}

// The anchor may lie after the end, as after a drag to the left; readers that need a range order
// the two themselves. An unchanged selection queues nothing, so mouse moves within one character
// do not flood the queue.
void DisplayEngine::SetSelection(uint32_t anchor, uint32_t end)
{
    if (anchor == m_anchor && end == m_selectionEnd)
        return;
    m_anchor = anchor;
    m_selectionEnd = end;
    Queue(VWN_SELECTION_CHANGED, 0, 0);
}

// Takes any page number and limits it to the last page, which lets Move ask for the page after the
// current one without a check. A notification is queued only if the page really changes.
void DisplayEngine::SetCurrentPage(uint32_t page)
{
    if (m_pages.empty())
        return;
    page = std::min<uint32_t>(page, static_cast<uint32_t>(m_pages.size() - 1));
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    Queue(VWN_DISPLAY_CHANGED, 0, 0);
}

uint32_t DisplayEngine::AddAnnotation(const VWADDANNOTATION& record)
{
    uint32_t start = 0, end = 0;
    if (!OffsetOf(record.start, start) || !OffsetOf(record.end, end))
        return VT_ERR_BAD_PARAMETER;
    // The host may give the ends in either order; they are stored ascending because the drawing
    // and AnnotationAt expect start <= end.
    if (start > end)
        std::swap(start, end);
    // With the bit 0x40000000 set, the rest is a style number that must already be defined:
    // 0x40000005 asks for style 5. Without the bit the number is stored unchecked, and the
    // annotation is not drawn as long as no style has that number.
    uint32_t style = record.display & ~0x40000000u;
    if ((record.display & 0x40000000u) && !m_styles.count(style))
        return VT_ERR_BAD_PARAMETER;
    EngineAnnotation annotation;
    annotation.data = record.data;
    annotation.user = record.user;
    annotation.start = start;
    annotation.end = end;
    annotation.style = style;
    // Inserts after all entries with the same start, which keeps the list sorted and equal starts
    // in the order they were added.
    auto at = std::upper_bound(m_annotations.begin(), m_annotations.end(), start,
                               [](uint32_t s, const EngineAnnotation& a) { return s < a.start; });
    m_annotations.insert(at, annotation);
    return VT_OK;
}

uint32_t DisplayEngine::RemoveAnnotations(uintptr_t wParam, intptr_t lParam)
{
    if (wParam == 0 && lParam == 0) {
        // The host's annotations; the document's own items stay.
        std::erase_if(m_annotations, [](const EngineAnnotation& a) { return a.kind == 0; });
        return VT_OK;
    }
    // Removes every entry with this data value, the document's own items too if a negative number
    // is given. Finding none still counts as success.
    if (wParam == 0x2000) {
        auto data = static_cast<int32_t>(lParam);
        std::erase_if(m_annotations, [data](const EngineAnnotation& a) { return a.data == data; });
        return VT_OK;
    }
    return VT_ERR_BAD_PARAMETER;
}

// Walks hosts' annotations and document items alike, in order of their starts. The given position
// matters only for the next and previous queries and is not validated for the others.
uint32_t DisplayEngine::QueryAnnotation(VWANNOTATIONQUERY& record) const
{
    const EngineAnnotation* found = nullptr;
    uint32_t given = 0;
    bool relative = record.query == VW_QUERY_NEXT || record.query == VW_QUERY_PREVIOUS;
    if (relative && !OffsetOf(record.given, given))
        return VT_ERR_BAD_PARAMETER;
    switch (record.query) {
    case VW_QUERY_FIRST:
        if (!m_annotations.empty())
            found = &m_annotations.front();
        break;
    case VW_QUERY_LAST:
        if (!m_annotations.empty())
            found = &m_annotations.back();
        break;
    case VW_QUERY_NEXT:
        for (const EngineAnnotation& a : m_annotations)
            if (a.start > given) {
                found = &a;
                break;
            }
        break;
    case VW_QUERY_PREVIOUS:
        // No break here: the list ascends, so the last match is the nearest one before the given
        // position.
        for (const EngineAnnotation& a : m_annotations)
            if (a.start < given)
                found = &a;
        break;
    default:
        return VT_ERR_BAD_PARAMETER;
    }
    if (!found)
        return VW_ERR_NOT_FOUND;
    record.data = found->data;
    record.start = PositionAt(found->start);
    record.end = PositionAt(found->end);
    record.user = found->user;
    return VT_OK;
}

// Resolves a named place to a position. Only the two word kinds read record.input; the others come
// from the engine's own state.
uint32_t DisplayEngine::PositionOfKind(VWPOSITIONOFKIND& record) const
{
    uint32_t offset = 0;
    switch (record.kind) {
    case VW_POS_START: offset = 0; break;
    case VW_POS_END: offset = Length(); break;
    case VW_POS_ANCHOR: offset = m_anchor; break;
    case VW_POS_SELECTION_END: offset = m_selectionEnd; break;
    case VW_POS_VIEW_TOP: offset = m_pages.empty() ? 0 : m_pages[m_currentPage].first; break;
    case VW_POS_VIEW_BOTTOM: offset = m_pages.empty() ? 0 : m_pages[m_currentPage].last; break;
    case VW_POS_WORD_START:
    case VW_POS_WORD_END: {
        if (!OffsetOf(record.input, offset))
            return VT_ERR_BAD_PARAMETER;
        // A place between words belongs to the word before it, as a word's trailing blanks do.
        if (!IsWordCharacter(offset)) {
            uint32_t before = offset;
            while (before > 0 && !IsWordCharacter(before - 1))
                --before;
            if (before > 0)
                offset = before - 1;
        }
        if (IsWordCharacter(offset)) {
            if (record.kind == VW_POS_WORD_START) {
                while (offset > 0 && IsWordCharacter(offset - 1))
                    --offset;
            } else {
                while (IsWordCharacter(offset))
                    ++offset;
            }
        }
        break;
    }
    default:
        return VT_ERR_BAD_PARAMETER;
    }
    record.result = PositionAt(offset);
    return VT_OK;
}

// Direction 1 goes from offset to position, direction 2 back again. Both refuse values outside the
// current document.
uint32_t DisplayEngine::Convert(VWCONVERT& record) const
{
    if (record.direction == 1) {
        if (record.offset > Length())
            return VT_ERR_BAD_PARAMETER;
        record.position = PositionAt(record.offset);
        return VT_OK;
    }
    if (record.direction == 2) {
        uint32_t offset = 0;
        if (!OffsetOf(record.position, offset))
            return VT_ERR_BAD_PARAMETER;
        record.offset = offset;
        return VT_OK;
    }
    return VT_ERR_BAD_PARAMETER;
}

// Keeps the order given, so start becomes the anchor even if it lies after end.
uint32_t DisplayEngine::Select(const VWSELECT& record)
{
    uint32_t start = 0, end = 0;
    if (!OffsetOf(record.start, start) || !OffsetOf(record.end, end))
        return VT_ERR_BAD_PARAMETER;
    SetSelection(start, end);
    return VT_OK;
}

uint32_t DisplayEngine::Show(const VWSHOWPOSITION& record)
{
    uint32_t offset = 0;
    if (!OffsetOf(record.position, offset) || (record.kind != 1 && record.kind != 2))
        return VT_ERR_BAD_PARAMETER;
    // Both accepted kinds do the same: they turn to the page that holds the position and leave the
    // selection alone.
    SetCurrentPage(PageOf(offset));
    return VT_OK;
}

// Returns the text between two positions as UTF-8 in a new global memory block with a closing
// zero. The block passes to the caller through record.text; the engine keeps no handle to it.
uint32_t DisplayEngine::GetText(VWGETTEXT& record) const
{
    uint32_t start = 0, end = 0;
    if (!OffsetOf(record.start, start) || !OffsetOf(record.end, end) || (record.form != 1 && record.form != 2))
        return VT_ERR_BAD_PARAMETER;
    if (start > end)
        std::swap(start, end);
    std::string text;
    for (uint32_t at = start; at < end; ++at) {
        char32_t c = m_text[at];
        // Form 2 writes each break as a carriage return and line feed, so "a", break, "b" takes 4
        // bytes there and 3 in form 1.
        if (c == U'\n' && record.form == 2)
            text.push_back('\r');
        AppendUtf8(text, c);
    }
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    if (!block)
        return VT_ERR_ALLOC;
    {
        GlobalLockScope lock(block);
        std::memcpy(lock.data, text.c_str(), text.size() + 1);
    }
    record.text = block;
    return VT_OK;
}

// Defining a number again replaces the style, and annotations already using it change with the
// next drawing, because they hold the number and not the colours.
uint32_t DisplayEngine::DefineStyle(const VWSTYLE& record)
{
    if (record.id == 0 || (record.flags != 3 && record.flags != 0x1C))
        return VT_ERR_BAD_PARAMETER;
    m_styles[record.id] = {record.flags, record.textColor, record.backColor, record.value20, record.value24};
    return VT_OK;
}

// The view moves by whole pages, so the line commands do the same as the page commands.
uint32_t DisplayEngine::Move(uintptr_t command, intptr_t lParam)
{
    uint32_t last = m_pages.empty() ? 0 : static_cast<uint32_t>(m_pages.size() - 1);
    switch (command) {
    case VW_MOVE_FIRST_PAGE:
    case VW_MOVE_TOP: SetCurrentPage(0); return VT_OK;
    case VW_MOVE_LAST_PAGE:
    case VW_MOVE_BOTTOM: SetCurrentPage(last); return VT_OK;
    case VW_MOVE_PAGE_UP:
    // Tested before subtracting, as 0 - 1 would wrap to a huge page number and be limited to the
    // last page.
    case VW_MOVE_LINE_UP: SetCurrentPage(m_currentPage == 0 ? 0 : m_currentPage - 1); return VT_OK;
    case VW_MOVE_PAGE_DOWN:
    case VW_MOVE_LINE_DOWN: SetCurrentPage(m_currentPage + 1); return VT_OK;
    case VW_MOVE_SCROLL_TO:
        if (lParam < 0)
            return VT_ERR_BAD_PARAMETER;
        // 2500 gives page 2. The reported maximum itself, 3000 for 3 pages, gives 3 and is limited
        // to 2.
        SetCurrentPage(static_cast<uint32_t>(static_cast<uintptr_t>(lParam) / kScrollPerPage));
        return VT_OK;
    default:
        return VT_ERR_BAD_PARAMETER;
    }
}

// Compares offsets alone. Subtracting them would wrap for unsigned values, hence the two tests.
intptr_t DisplayEngine::Compare(const VWCOMPARE& record) const
{
    uint32_t a = record.a->offset, b = record.b->offset;
    return a < b ? -1 : (a > b ? 1 : 0);
}

uint32_t DisplayEngine::AnnotationText(VWANNOTATIONTEXT& record) const
{
    if (!record.buffer || record.length == 0)
        return VT_ERR_BAD_PARAMETER;
    for (const EngineAnnotation& a : m_annotations) {
        // Host annotations have kind 0 and carry no text, so they are passed over. Document items
        // have user 0, and the request must give that along with the data value to match.
        if (a.data != record.data || a.user != record.user || a.kind == 0)
            continue;
        CopyText(record.buffer, record.length, a.text);
        record.kind = a.kind;
        return VT_OK;
    }
    return VW_ERR_NOT_FOUND;
}

uint32_t DisplayEngine::CopySelection() const
{
    // The engine has no clipboard of its own: the viewer copies through the program's services.
    return VT_ERR_UNSUPPORTED_FEATURE;
}

// Starts from the layout's page size and replaces it if a PDF page can be loaded. There are 20
// twips to a point, so 612 points give 12240; adding 0.5 rounds to the nearest.
void DisplayEngine::PageTwips(uint32_t page, uint32_t& width, uint32_t& height) const
{
    width = static_cast<uint32_t>(PageLayout::kWidthInches * 1440);
    height = static_cast<uint32_t>(PageLayout::kHeightInches * 1440);
    if (m_pdf && m_pdfDocument) {
        if (std::unique_ptr<pdf::CPdfPage> p = m_pdfDocument->LoadPage(static_cast<int>(page))) {
            width = static_cast<uint32_t>(p->Width() * 20 + 0.5);
            height = static_cast<uint32_t>(p->Height() * 20 + 0.5);
        }
    }
}

uint32_t DisplayEngine::PageSize(VWPAGESIZE& record) const
{
    if (record.page >= m_pages.size() || record.unitsPerInch == 0)
        return VT_ERR_BAD_PARAMETER;
    uint32_t width = 0, height = 0;
    PageTwips(record.page, width, height);
    // Multiplied in 64 bits so that a large unitsPerInch cannot overflow before the division. At
    // 96 units an inch, 12240 twips become 816.
    record.width = static_cast<uint32_t>(uint64_t(width) * record.unitsPerInch / 1440);
    record.height = static_cast<uint32_t>(uint64_t(height) * record.unitsPerInch / 1440);
    return VT_OK;
}

const EngineAnnotation* DisplayEngine::AnnotationAt(uint32_t offset) const
{
    const EngineAnnotation* found = nullptr;
    // The end is exclusive, so an empty range never matches. Of entries with equal starts the
    // later in the list wins, so a host annotation added at the very start of a link is found
    // before the link.
    for (const EngineAnnotation& a : m_annotations)
        if (a.start <= offset && offset < a.end)
            found = &a;  // the innermost: the one that starts last
    return found;
}

uint32_t DisplayEngine::HitTest(VWHITTEST& record) const
{
    if (record.page >= m_pages.size() || record.dpi == 0)
        return VT_ERR_BAD_PARAMETER;
    uint32_t offset = OffsetAtPoint(record.page, record.x, record.y, record.dpi);
    record.position = PositionAt(offset);
    const EngineAnnotation* item = AnnotationAt(offset);
    // onItem is needed because data and user are 0 both for no hit and for an annotation that was
    // given zeros.
    record.onItem = item ? 1 : 0;
    record.data = item ? item->data : 0;
    record.user = item ? item->user : 0;
    return VT_OK;
}

// Turns pointer actions into a selection and clicks. Both checks come first because OffsetAtPoint
// indexes the page and divides by a scale made from dpi.
uint32_t DisplayEngine::Mouse(const VWMOUSE& record)
{
    if (record.page >= m_pages.size() || record.dpi == 0)
        return VT_ERR_BAD_PARAMETER;
    uint32_t offset = OffsetAtPoint(record.page, record.x, record.y, record.dpi);
    switch (record.action) {
    case VW_MOUSE_LEFT_DOWN:
        m_leftDown = true;
        m_pressedOffset = offset;
        // With shift the old anchor stays and only the end moves, which extends the selection.
        SetSelection(record.shift ? m_anchor : offset, offset);
        return VT_OK;
    case VW_MOUSE_MOVE:
        if (m_leftDown)
            SetSelection(m_anchor, offset);
        return VT_OK;
    case VW_MOUSE_LEFT_UP: {
        // A click is a release at the same text offset as the press, not at the same pixel, so
        // small movements within a character still count.
        bool click = m_leftDown && offset == m_pressedOffset;
        m_leftDown = false;
        if (click)
            if (const EngineAnnotation* item = AnnotationAt(offset))
                QueueEvent(1, item->data, item->user);
        return VT_OK;
    }
    case VW_MOUSE_DOUBLE_CLICK: {
        // Grows in both directions from the offset. Just after a word this selects that word; with
        // no word character on either side the selection is empty.
        uint32_t start = offset, end = offset;
        while (start > 0 && IsWordCharacter(start - 1))
            --start;
        while (IsWordCharacter(end))
            ++end;
        SetSelection(start, end);
        return VT_OK;
    }
    default:
        return VT_ERR_BAD_PARAMETER;
    }
}

// The engines of the process.
namespace {

// The mutex guards the map and the counter, not the engines themselves.
struct EngineTable {
    std::mutex mutex;
    uint32_t last = 0;
    std::map<uint32_t, std::shared_ptr<DisplayEngine>> engines;
};

EngineTable& Engines()
{
    static EngineTable table;
    return table;
}

// Returns a shared owner, so an engine that is destroyed during a call lives until that call has
// ended.
std::shared_ptr<DisplayEngine> FindEngine(uint32_t handle)
{
    EngineTable& table = Engines();
    std::lock_guard lock(table.mutex);
    auto it = table.engines.find(handle);
    return it == table.engines.end() ? nullptr : it->second;
}

}  // namespace

// The counter is raised before use, so the first handle is 1, and handles of destroyed engines are
// not reused.
uint32_t CreateEngine(uint32_t* handle)
{
    if (!handle)
        return VT_ERR_BAD_PARAMETER;
    EngineTable& table = Engines();
    std::lock_guard lock(table.mutex);
    *handle = ++table.last;
    table.engines[*handle] = std::make_shared<DisplayEngine>();
    return VT_OK;
}

uint32_t DestroyEngine(uint32_t handle)
{
    std::shared_ptr<DisplayEngine> engine;
    {
        EngineTable& table = Engines();
        std::lock_guard lock(table.mutex);
        auto it = table.engines.find(handle);
        if (it == table.engines.end())
            return VT_ERR_INVALID_HANDLE;
        // Moved out so that the engine is released after the table's lock; tearing down a large
        // document then does not hold up calls to other engines.
        engine = std::move(it->second);
        table.engines.erase(it);
    }
    return VT_OK;
}

// The table is locked only for the lookup. Loading a file in one engine does not block the others.
intptr_t SendToEngine(uint32_t handle, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::shared_ptr<DisplayEngine> engine = FindEngine(handle);
    if (!engine)
        return VT_ERR_INVALID_HANDLE;
    return engine->Send(message, wParam, lParam);
}

int32_t NextEngineNotification(uint32_t handle, VWNOTIFICATION* out)
{
    std::shared_ptr<DisplayEngine> engine = FindEngine(handle);
    if (!engine || !out)
        return -1;
    return engine->NextNotification(*out) ? 1 : 0;
}

}  // namespace docfilter
