// The viewer's annotations in chosen colours, the document's own markers and bookmarks read at
// load, and the user's clicks, context menus and selection changes passed on to the listeners.
#include <cstdio>
#include <cstring>

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/window/CViewerTechWnd.h"
#include "viewertechctrl/binding/VTErrorTexts.h"
#include "viewertechctrl/binding/VTText.h"

namespace {

// The key joins colour and type, so one colour used for both a highlight and a frame gets two
// styles. Colour 0x00FF00 with type 1 gives "65280:1". The text colour is not part of the key.
std::string StyleKey(uint32_t backColor, int type)
{
    // Two ints of up to 11 characters, the colon and the terminator need at most 24 bytes.
    char key[32];
    std::snprintf(key, sizeof key, "%d:%d", static_cast<int>(backColor), type);
    return key;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares as unequal, so it needs no length check first.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Trim(std::string text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all white space has no first character to keep; without this return
    // the substr below would throw.
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    // For " ab " first is 1 and last is 2, so the length is 2 and the result "ab".
    return text.substr(first, last - first + 1);
}

const char kMissingAnnotation[] =
    "The annotation you are seeking cannot be displayed.  This may be due to your display option settings.  In "
    "rare circumstances you may have multiple annotations beginning at the same location, or an annotation "
    "created in a previous version which rendered the document passage differently.";

}  // namespace

// Returns 0 for a colour and type that have no style yet. Zero is free for this because
// SetAnnotationStyleID numbers its styles from 1.
uint32_t CViewerTechWnd::GetStyleId(uint32_t backColor, int type) const
{
    auto it = m_styles.find(StyleKey(backColor, type));
    return it == m_styles.end() ? 0 : it->second;
}

// Gives the colour and type a lasting id and sends the definition to the engine. It has to run
// before GetStyleId is asked for the same pair. A known pair keeps its id but is defined again, so
// a new text colour for the same back colour changes the existing style.
void CViewerTechWnd::SetAnnotationStyleID(uint32_t textColor, uint32_t backColor, int type)
{
    std::string key = StyleKey(backColor, type);
    if (!m_styles.count(key)) {
        // The size is read before the insertion, so the first style gets id 1, the second 2, and
        // so on. Ids stay unique as long as entries are not erased from m_styles.
        uint32_t id = static_cast<uint32_t>(m_styles.size()) + 1;
        m_styles[key] = id;
    }
    VWSTYLE record{};
    record.size = sizeof record;
    record.id = m_styles[key];
    if (type == eHighlight) {
        record.flags = 3;
    } else if (type == eFrame) {
        record.flags = 0x1C;
        record.value20 = 0x20002000;
        record.value24 = backColor;
    } else {
        CXLOG_REPORT(CXLOG_ERROR, "Received an invalid Annotation type.");
        return;
    }
    // The top byte is cut off: 0xFF112233 is sent as 0x112233. The key was built from the full
    // value, so two back colours that differ just in that byte still have separate ids.
    record.textColor = textColor & 0xFFFFFF;
    record.backColor = backColor & 0xFFFFFF;
    if (Send(VW_DEFINE_STYLE, 0, &record) != 0)
        CXLOG_REPORT(CXLOG_ERROR, "Received an invalid Annotation type.");
}

// Defines the style, asks the engine for both ends of the selection, adds the annotation between
// them and then tells the listeners. An empty selection ends it quietly, while other engine
// failures go to ThrowVTError.
void CViewerTechWnd::AddAnnotationToSelection(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor,
                                              int type)
{
    SetAnnotationStyleID(textColor, backColor, type);
    VWPOSITIONOFKIND anchor{}, end{};
    anchor.size = end.size = sizeof anchor;
    anchor.kind = VW_POS_ANCHOR;
    end.kind = VW_POS_SELECTION_END;
    for (VWPOSITIONOFKIND* record : {&anchor, &end}) {
        auto result = static_cast<uint32_t>(Send(VW_POSITION_OF_KIND, 0, record));
        // The engine answers "not found" when there is no such position, which here counts as
        // nothing selected and not as an error.
        if (result == VW_ERR_NOT_FOUND)
            return;
        if (result != 0)
            ThrowVTError(0, result);
    }
    CViewerTechApi api(m_engine.get());
    // Both ends at one position mean an empty selection, which gets no annotation.
    if (api.ComparePositions(anchor.result, end.result) == 0)
        return;
    uint32_t style = GetStyleId(backColor, type);
    if (style == 0)
        return;
    VWADDANNOTATION record{};
    record.size = sizeof record;
    record.data = data;
    record.start = anchor.result;
    record.end = end.result;
    record.interaction = 15;
    record.user = user;
    // The style id shares this field with a flag bit: style 3 is sent as 0x40000003.
    record.display = style | 0x40000000u;
    if (Send(VW_ADD_ANNOTATION, 1, &record) != 0)
        ThrowVTError(0, 1);
    // OffsetOf runs its result through MapOut, so the listeners get offsets in the numbering that
    // callers outside the window use, not the engine's.
    OnAnnotationAdded(OffsetOf(anchor.result), OffsetOf(end.result));
}

// Adds a highlight by offset. The offsets are mapped to the engine's numbering, held to the
// document's end and put in order before they become positions. An annotation that can't be placed
// is dropped without an exception, and unlike AddAnnotationToSelection this tells no listener.
void CViewerTechWnd::AddAnnotation(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor,
                                   uint32_t start, uint32_t end)
{
    // MapIn changes its argument in place, so from here on both offsets are in the engine's
    // numbering. If either has no counterpart there, nothing is added.
    if (!MapIn(start) || !MapIn(end))
        return;
    uint32_t passedStart = start, passedEnd = end;
    uint32_t documentEnd = GetDocumentEnd();
    // With a document end of 500, a passed range of 480 to 900 becomes 480 to 500, and 300 to 200
    // becomes 200 to 300 through the swap below.
    start = std::min(start, documentEnd);
    end = std::min(end, documentEnd);
    if (start >= end)
        std::swap(start, end);
    if (start != passedStart || end != passedEnd)
        CXLogPPInfoF("Annotation was adjusted. Passed Start:%d Passed End:%d Calc Start:%d Calc End:%d Doc End:%d",
                     static_cast<int>(passedStart), static_cast<int>(passedEnd), static_cast<int>(start),
                     static_cast<int>(end), static_cast<int>(documentEnd));
    VTPOS a{}, b{};
    VWCONVERT convert{};
    convert.size = sizeof convert;
    convert.direction = 1;
    // One conversion record serves both ends; a new offset is set for each and its position is
    // copied out before the next call overwrites it.
    for (auto [offset, position] : {std::pair{start, &a}, std::pair{end, &b}}) {
        convert.offset = offset;
        auto result = static_cast<uint32_t>(Send(VW_CONVERT, 0, &convert));
        if (result != 0) {
            CXLogPPDebugF("%s %s ", GetVTErrorName(result).c_str(), GetVTErrorDescription(result).c_str());
            return;
        }
        *position = convert.position;
    }
    // Different offsets can still convert to the same position, and a range that was clamped to
    // nothing ends here too.
    if (CViewerTechApi(m_engine.get()).ComparePositions(a, b) == 0)
        return;
    // The style is set up after all the checks, so a dropped annotation leaves no style behind.
    SetAnnotationStyleID(textColor, backColor, eHighlight);
    uint32_t style = GetStyleId(backColor, eHighlight);
    VWADDANNOTATION record{};
    record.size = sizeof record;
    record.data = data;
    record.start = a;
    record.end = b;
    record.interaction = 15;
    record.user = user;
    record.display = style | 0x40000000u;
    if (Send(VW_ADD_ANNOTATION, 1, &record) != 0)
        ThrowVTError(0, 1);
}

// The old annotation must go first: both carry the same data number and removal goes by that
// number, so the other order would take the new one away as well. If AddAnnotation then drops the
// new range, the old annotation is still gone.
void CViewerTechWnd::ReplaceAnnotation(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor,
                                       uint32_t start, uint32_t end)
{
    RemoveAnnotation(data);
    AddAnnotation(user, data, textColor, backColor, start, end);
}

void CViewerTechWnd::RemoveAllAnnotations() { Send(VW_REMOVE_ANNOTATIONS, 0, nullptr); }

void CViewerTechWnd::RemoveAnnotation(int32_t data, bool)
{
    // The data number itself travels in the pointer argument; it is not the address of anything.
    // The bool parameter has no name and no effect.
    Send(VW_REMOVE_ANNOTATIONS, 0x2000, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

// Returns the engine's result code, with 0 for success. On failure text and kind keep what the
// caller put there, so callers that ignore the result set both beforehand.
uint32_t CViewerTechWnd::GetAnnotationText(int32_t data, int32_t user, std::string& text, uint32_t& kind)
{
    std::vector<char> buffer(2048, '\0');
    VWANNOTATIONTEXT record{};
    record.size = sizeof record;
    record.data = data;
    record.user = user;
    record.length = static_cast<uint32_t>(buffer.size());
    record.buffer = buffer.data();
    auto result = static_cast<uint32_t>(Send(VW_ANNOTATION_TEXT, 0, &record));
    if (result == 0) {
        // The last byte is forced to zero, so a text that fills the buffer still ends inside it;
        // at most 2047 bytes are returned.
        buffer.back() = '\0';
        text = VTNarrow(buffer.data());
        kind = record.kind;
    }
    return result;
}

// Removes the annotations whose text the engine can supply, even if that text is empty. It works
// in two passes, because the walk finds each next annotation from the previous one and removals
// during it would change what it steps through.
void CViewerTechWnd::RemoveItemsWithText()
{
    VWANNOTATIONQUERY query{};
    query.size = sizeof query;
    query.query = VW_QUERY_FIRST;
    std::vector<int32_t> remove;
    // The first nonzero result ends the walk, be it the end of the annotations or an error.
    for (intptr_t result = Send(VW_QUERY_ANNOTATION, 0, &query); result == 0;
         result = Send(VW_QUERY_ANNOTATION, 0, &query)) {
        OffsetOf(query.start);
        std::string text;
        uint32_t kind = 0;
        if (GetAnnotationText(query.data, query.user, text, kind) == 0)
            remove.push_back(query.data);
        query.given = query.start;
        query.query = VW_QUERY_NEXT;
    }
    for (int32_t data : remove)
        RemoveAnnotation(data);
}

// Shows and selects the first, last, next or previous annotation, as the query kind asks. If there
// is none, view and selection stay as they are. m_programSelection is not set here, so OnSelChange
// does not hold this selection back as it does the one from ScrollToAnnotation.
void CViewerTechWnd::GoToAnnotation(uint32_t queryKind)
{
    VWANNOTATIONQUERY query{};
    query.size = sizeof query;
    query.query = queryKind;
    CViewerTechApi api(m_engine.get());
    // Next and previous need a place to search from, which is the anchor of the current selection.
    if (queryKind == VW_QUERY_NEXT || queryKind == VW_QUERY_PREVIOUS)
        query.given = api.GetPositionOfKind(VW_POS_ANCHOR);
    auto result = static_cast<uint32_t>(Send(VW_QUERY_ANNOTATION, 0, &query));
    if (result == VW_ERR_NOT_FOUND)
        return;
    if (result != 0)
        ThrowVTError(0, result);
    VWSHOWPOSITION show{sizeof(VWSHOWPOSITION), 2, query.start};
    if ((result = static_cast<uint32_t>(Send(VW_SHOW_POSITION, 0, &show))) != 0)
        ThrowVTError(0, result);
    VWSELECT select{sizeof(VWSELECT), query.start, query.end};
    if ((result = static_cast<uint32_t>(Send(VW_SELECT, 0, &select))) != 0)
        ThrowVTError(0, result);
}

// Walks the annotations until the first one with this data number, scrolls to it and selects it.
// If the walk ends without a match, the user gets a message when UI services exist, and the log
// gets it in either case.
void CViewerTechWnd::ScrollToAnnotation(int32_t data)
{
    SAnnotationWalk walk{m_engine.get()};
    for (walk.Start(); !walk.atEnd; walk.Step()) {
        if (walk.query.data != data)
            continue;
        VWSHOWPOSITION show{sizeof(VWSHOWPOSITION), 2, walk.query.start};
        Send(VW_SHOW_POSITION, 0, &show);
        // While this bit is set OnSelChange ignores selection changes. The pump below has to come
        // before the bit is cleared, so that the notification for this selection arrives while it
        // is still set; otherwise it could pass for the user's own.
        m_programSelection |= 1;
        CViewerTechApi(m_engine.get()).SelectRange(walk.query.start, walk.query.end);
        PumpNotifications();
        m_programSelection &= ~1u;
        return;
    }
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(kMissingAnnotation, XMB_ICONEXCLAMATION, 0);
    CXLOG_REPORT(CXLOG_ERROR, kMissingAnnotation);
}

// Throws for a null location and for offsets outside the document. With a document from 0 to 1000,
// start 1001 is refused while 1000 to 1000 is accepted. Start and end are not compared with each
// other.
void CViewerTechWnd::ScrollToLocation(std::shared_ptr<TvrAx::ITvrAxLocation> location)
{
    // A null location reads as 0 and 0 so that the check below can deal with all bad input in one
    // place.
    uint32_t start = location ? location->GetStart() : 0, end = location ? location->GetEnd() : 0;
    uint32_t docStart = GetDocumentStart(), docEnd = GetDocumentEnd();
    if (!location || start < docStart || start > docEnd || end > docEnd || end < docStart)
        throw CCXException(0, "Invalid location information.", "", "ViewerTechWnd", 0);
    VTPOS a{};
    if (PositionOf(start, a)) {
        VWSHOWPOSITION show{sizeof(VWSHOWPOSITION), 2, a};
        Send(VW_SHOW_POSITION, 0, &show);
    }
    SelectOffsets(start, end);
}

// The walk does not stop at a match, so if several annotations share the data number, the last one
// ends up selected. The view is not scrolled.
void CViewerTechWnd::SelectAnnotation(int32_t data)
{
    CViewerTechApi api(m_engine.get());
    SAnnotationWalk walk{m_engine.get()};
    for (walk.Start(); !walk.atEnd; walk.Step())
        if (walk.query.data == data)
            api.SelectRange(walk.query.start, walk.query.end);
}

// These offsets come straight from the engine. GetSelectionOffsets, by contrast, passes its
// results through MapOut, so with a position map the two can differ.
void CViewerTechWnd::GetSelectionOffsetsOfEngine(uint32_t& start, uint32_t& end)
{
    CViewerTechApi(m_engine.get()).GetSelectionOffsets(start, end);
}

int32_t CViewerTechWnd::GetAnnotationOfSelection(int32_t* user)
{
    return CViewerTechApi(m_engine.get()).GetAnnotationOfSelection(user);
}

bool CViewerTechWnd::GetAnnotationOffsets(int32_t data, uint32_t& start, uint32_t& end)
{
    return CViewerTechApi(m_engine.get()).GetAnnotationOffsets(data, start, end);
}

bool CViewerTechWnd::FindAnnotationByOffsets(uint32_t start, uint32_t end, int32_t& data, int32_t& user)
{
    return CViewerTechApi(m_engine.get()).FindAnnotationByOffsets(start, end, data, user);
}

void CViewerTechWnd::CollectAnnotations(uint32_t low, uint32_t high, int32_t user, std::vector<int32_t>& data)
{
    CViewerTechApi(m_engine.get()).CollectAnnotations(low, high, user, data);
}

// Goes once through the annotations already in the document and sorts them by kind and text prefix
// into bookmarks, star annotations and named ranges. Items whose text can't be read are skipped.
void CViewerTechWnd::ReadMarkersAndBookmarks()
{
    // Holds, by name, the offset just after each begin marker until the end marker of that name
    // turns up. A begin marker without an end marker yields no range.
    std::map<std::string, uint32_t> pending;
    VWANNOTATIONQUERY query{};
    query.size = sizeof query;
    query.query = VW_QUERY_FIRST;
    CViewerTechApi api(m_engine.get());
    for (intptr_t result = Send(VW_QUERY_ANNOTATION, 0, &query); result == 0;
         result = Send(VW_QUERY_ANNOTATION, 0, &query)) {
        // The next query is prepared before anything can skip the rest of the body; otherwise an
        // unreadable item would be asked for again and again.
        query.given = query.end;
        query.query = VW_QUERY_NEXT;
        uint32_t start = api.GetOffset(query.start), end = api.GetOffset(query.end);
        std::string text;
        uint32_t kind = 0;
        if (GetAnnotationText(query.data, query.user, text, kind) != 0)
            continue;
        // emplace keeps the first entry, so of several bookmarks with one name the earliest in the
        // walk is the one links lead to.
        if (kind == VW_ITEM_BOOKMARK)
            m_bookmarks.emplace(text, start);
        if (StartsWith(text, "copywithreference:"))
            m_starAnnotations.push_back(std::make_unique<CStarAnnotation>(
                start, end, static_cast<uint32_t>(query.user), static_cast<uint32_t>(query.data), CString(text.c_str())));
        // The prefix is 19 characters long and the rest is the name; the end marker's prefix below
        // has 17. A second begin marker of the same name replaces the first.
        if (StartsWith(text, "beginvxnannotation:"))
            pending[text.substr(19)] = end;
        if (StartsWith(text, "endvxnannotation:")) {
            std::string name = text.substr(17);
            auto begun = pending.find(name);
            SMarkedRange range;
            // The range runs from the end of the begin marker to the end of the end marker. With a
            // begin marker at 100 to 120 and an end marker at 300 to 317 it is 120 to 317. An end
            // marker with no begin marker gives a range from 0.
            range.start = begun == pending.end() ? 0 : begun->second;
            range.end = end;
            if (m_pageList && m_pageList->GetCount() > 0) {
                int32_t number = m_pageList->FindPage(end).nameNumber;
                // The page number goes into the upper 16 bits: page 5 gives 0x00050000. A number
                // of zero or less gives 0.
                range.pageKey = number > 0 ? static_cast<uint32_t>(number) << 16 : 0;
            }
            m_markedRanges[name] = range;
        }
    }
}

// Reads the item's text and kind and turns the engine's event into a listener call. Event 1 is
// split by kind into link, bookmark and other item, 4 and 8 are passed on as they are, and other
// events are ignored.
intptr_t CViewerTechWnd::OnLeftClickAnnotationEvent(uintptr_t, intptr_t lParam)
{
    const auto* event = reinterpret_cast<const VWANNOTATIONEVENT*>(lParam);
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWnd::OnLeftClickAnnotationEvent()");
    if (!event)
        return 0;
    CXLogPPDebugF("OnLeftClickAnnotationEvent %d\n", static_cast<int>(event->event));
    std::string text;
    uint32_t kind = 0;
    // The result is not checked: if the text can't be read, text stays empty and kind 0, and the
    // event is still handled with those values.
    GetAnnotationText(event->data, event->user, text, kind);
    switch (event->event) {
    case 1:
        if (kind == VW_ITEM_LINK) {
            if (StartsWith(text, "#\\l")) {
                // A link text of "#\l Intro" leads to the bookmark "Intro": the three prefix
                // characters are cut off and the space is trimmed. Without the trim the name would
                // not match a key in m_bookmarks.
                std::string name = Trim(" " + text.substr(3));
                auto mark = m_bookmarks.find(name);
                if (mark != m_bookmarks.end()) {
                    VTPOS position{};
                    if (PositionOf(mark->second, position)) {
                        // Start and end are the same position, so the selection becomes empty at
                        // the bookmark before the view scrolls there.
                        VWSELECT select{sizeof(VWSELECT), position, position};
                        Send(VW_SELECT, 0, &select);
                        VWSHOWPOSITION show{sizeof(VWSHOWPOSITION), 2, position};
                        Send(VW_SHOW_POSITION, 0, &show);
                    }
                }
            }
            // The listeners hear of the link whether or not a bookmark was found for it above.
            OnLinkClick(event->user, event->data);
        } else if (kind == VW_ITEM_BOOKMARK) {
            OnBookmarkClick(event->user, event->data);
        } else {
            OnItemClick(event->user, event->data);
        }
        break;
    case 4: OnItemEvent4(event->user, event->data); break;
    case 8: OnItemEvent8(event->user, event->data); break;
    default: break;
    }
    return 0;
}

// Takes the click's place from m_rightClickX and m_rightClickY, so OnRightClick must have stored
// them first. Event 1 on a link or bookmark is reported; other items and events are not.
intptr_t CViewerTechWnd::OnRightClickAnnotationEvent(uintptr_t, intptr_t lParam)
{
    const auto* event = reinterpret_cast<const VWANNOTATIONEVENT*>(lParam);
    if (!event)
        return 0;
    CXLogPPDebugF("CViewerTechWnd::OnRightClickAnnotationEvent %d\n", static_cast<int>(event->event));
    std::string text;
    uint32_t kind = 0;
    GetAnnotationText(event->data, event->user, text, kind);
    if (event->event == 1) {
        if (kind == VW_ITEM_LINK)
            OnLinkRightClick(event->user, event->data, m_rightClickX, m_rightClickY);
        else if (kind == VW_ITEM_BOOKMARK)
            OnBookmarkRightClick(event->user, event->data, m_rightClickX, m_rightClickY);
    }
    return 0;
}

// Sends the event of the item under the point through the right-click handler, then puts the
// handler and the user's selection back. The selection is saved before anything is dispatched,
// because handling the click may change it.
intptr_t CViewerTechWnd::OnRightClick(int16_t x, int16_t y, const VWHITTEST* hit)
{
    m_rightClickX = x;
    m_rightClickY = y;
    CViewerTechApi api(m_engine.get());
    VTPOS a{}, b{};
    api.GetSelection(a, b);
    m_clickHandler = &CViewerTechWnd::OnRightClickAnnotationEvent;
    // The hit test stands for the synthesised click: the item under the point reports its event,
    // handled now as a right click.
    VWHITTEST found{};
    // The hit test runs when the caller brought no result of its own. Its record is declared
    // outside this if because hit still points to it afterwards.
    if (!hit && m_hitTester && m_hitTester(x, y, found))
        hit = &found;
    if (hit && hit->onItem) {
        VWANNOTATIONEVENT event{sizeof(VWANNOTATIONEVENT), 1, hit->data, hit->user};
        (this->*m_clickHandler)(0, reinterpret_cast<intptr_t>(&event));
    }
    // Waiting notifications are handled here, while the right-click handler is still in place;
    // after the next line they would count as left clicks.
    PumpNotifications();
    m_clickHandler = &CViewerTechWnd::OnLeftClickAnnotationEvent;
    m_programSelection |= 1;
    if (api.ComparePositions(a, b) != 0)
        api.SelectRange(a, b);
    else {
        // An empty selection is restored with a plain select at the saved position, and a real one
        // through SelectRange. Both happen under the program bit, so OnSelChange does not report
        // the restoring.
        VWSELECT select{sizeof(VWSELECT), a, b};
        Send(VW_SELECT, 0, &select);
    }
    PumpNotifications();
    m_programSelection &= ~1u;
    return 1;
}

// Picks the menu by what lies at the caret: an annotation first, then the selection, then the
// plain document. An annotation inside the selection therefore gets the annotation's menu and
// replaces the selection with its own range. Without the caret flag nothing happens.
void CViewerTechWnd::OnContextMenuRequest(int x, int y)
{
    if (!m_drawingWindow || !m_drawingWindow->GetCaretFlag())
        return;
    CViewerTechApi api(m_engine.get());
    VTPOS caret = m_drawingWindow->GetCaretPosition();
    int32_t data = 0;
    VTPOS start{}, end{};
    if (api.FindAnnotationAt(caret, data, start, end)) {
        api.SelectRange(start, end);
        OnAnnotationContextMenu(0, data, x, y);
    } else if (api.IsPositionInSelection(caret)) {
        OnSelectionContextMenu(0, 0, x, y);
    } else {
        OnContextMenu(x, y);
    }
}

// With the caret flag set, the annotation at the caret is selected and reported. Otherwise the
// current selection has to cover an annotation exactly.
void CViewerTechWnd::OnDrawingWindowDoubleClick()
{
    CViewerTechApi api(m_engine.get());
    int32_t data = 0;
    VTPOS start{}, end{};
    if (m_drawingWindow && m_drawingWindow->GetCaretFlag()) {
        if (api.FindAnnotationAt(m_drawingWindow->GetCaretPosition(), data, start, end)) {
            api.SelectRange(start, end);
            OnAnnotationDoubleClick(data);
        }
        return;
    }
    VTPOS anchor{}, selEnd{};
    api.GetSelection(anchor, selEnd);
    // The anchor comes after the end when the selection was made backwards; the comparison below
    // needs them in document order.
    if (api.ComparePositions(anchor, selEnd) > 0)
        std::swap(anchor, selEnd);
    // For an annotation from 100 to 105, a selection of 100 to 105 is reported and one of 100 to
    // 110 is not.
    if (api.FindAnnotationAt(anchor, data, start, end) && api.GetOffset(start) == api.GetOffset(anchor) &&
        api.GetOffset(end) == api.GetOffset(selEnd))
        OnAnnotationDoubleClick(data);
}

// Tells the listeners about selections that come with a movement in the drawing window. Changes
// while the left button is down, or while the program itself is selecting, are ignored, so a drag
// is not reported at every step.
intptr_t CViewerTechWnd::OnSelChange()
{
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWnd::OnSelChange()");
    bool moved = CViewerTechSubclassedWnd::TakeMoved(m_drawingWindow.get());
    if ((m_drawingWindow && m_drawingWindow->IsLeftButtonDown()) || (m_programSelection & 1))
        return 0;
    CViewerTechApi api(m_engine.get());
    VTPOS a{}, b{};
    api.GetSelection(a, b);
    if (api.ComparePositions(a, b) != 0) {
        // OffsetOf gives mapped offsets; they are put in order so that listeners get low before
        // high even for a backward selection.
        uint32_t low = OffsetOf(a), high = OffsetOf(b);
        if (low > high)
            std::swap(low, high);
        if (moved) {
            OnSelectionChanged(low, high);
            NotifySelectionMade();
        }
    } else if (moved) {
        NotifySelectionCleared();
    }
    return 0;
}

// The event operations: every listener in registration order.
void CViewerTechWnd::OnAnnotationAdded(uint32_t start, uint32_t end)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnAnnotationAdded(start, end);
}

// Reads the item's text once and hands the same text to each listener. If it can't be read, no
// listener is called and the engine's code is returned; 0 means they were told.
intptr_t CViewerTechWnd::TellListeners(int32_t user, int32_t data,
                                       const std::function<void(IViewerTechWndListener&, const std::string&)>& tell)
{
    std::string text;
    uint32_t kind = 0;
    if (uint32_t result = GetAnnotationText(data, user, text, kind))
        return result;
    for (IViewerTechWndListener* l : m_listeners)
        tell(*l, text);
    return 0;
}

intptr_t CViewerTechWnd::OnLinkClick(int32_t user, int32_t data)
{
    return TellListeners(user, data,
                         [&](IViewerTechWndListener& l, const std::string& text) { l.OnLinkClick(user, data, text); });
}

intptr_t CViewerTechWnd::OnLinkRightClick(int32_t user, int32_t data, int x, int y)
{
    return TellListeners(user, data, [&](IViewerTechWndListener& l, const std::string& text) {
        // The coordinates become unsigned 16-bit values: -1 arrives as 65535, and a listener gets
        // -1 back by reading it as int16_t.
        l.OnLinkRightClick(user, data, text, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    });
}

intptr_t CViewerTechWnd::OnBookmarkClick(int32_t user, int32_t data)
{
    return TellListeners(user, data, [&](IViewerTechWndListener& l, const std::string& text) {
        l.OnBookmarkClick(user, data, text);
    });
}

intptr_t CViewerTechWnd::OnBookmarkRightClick(int32_t user, int32_t data, int x, int y)
{
    return TellListeners(user, data, [&](IViewerTechWndListener& l, const std::string& text) {
        l.OnBookmarkRightClick(user, data, text, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    });
}

// Needs no text, so it reaches the listeners even when the item's text can't be read, unlike the
// link and bookmark clicks.
void CViewerTechWnd::OnItemClick(int32_t user, int32_t data)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnItemClick(user, data);
}

void CViewerTechWnd::OnAnnotationContextMenu(int32_t zero, int32_t data, int x, int y)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnAnnotationContextMenu(zero, data, x, y);
}

void CViewerTechWnd::OnAnnotationDoubleClick(int32_t data)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnAnnotationDoubleClick(data);
    // The double click also counts as a finished selection, announced after the listeners have
    // handled the click itself.
    NotifySelectionMade();
}

void CViewerTechWnd::OnItemEvent4(int32_t user, int32_t data)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnItemEvent4(user, data);
}

void CViewerTechWnd::OnItemEvent8(int32_t user, int32_t data)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnItemEvent8(user, data);
}

void CViewerTechWnd::OnSelectionContextMenu(int32_t zero, int32_t data, int x, int y)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnSelectionContextMenu(zero, data, x, y);
}

void CViewerTechWnd::OnSelectionChanged(uint32_t low, uint32_t high)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnSelectionChanged(low, high);
}

void CViewerTechWnd::OnDisplayChanged()
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnDisplayChanged();
}

void CViewerTechWnd::OnContextMenu(int x, int y)
{
    for (IViewerTechWndListener* l : m_listeners)
        l->OnContextMenu(x, y);
}
