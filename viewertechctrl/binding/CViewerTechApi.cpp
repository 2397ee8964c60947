/*
 * Turns questions about positions, the selection and annotations into records whose addresses go
 * to the engine as messages, and reads the answers from the same records or from the returned
 * number. Whether one position precedes another is mostly left to the engine's own compare, while
 * annotation ranges are matched by plain offsets. The annotation lookups share one walk: start it,
 * test atEnd, read the query, step. Nothing is kept between calls, so each answer reflects the
 * engine at that moment.
 */
#include "viewertechctrl/binding/CViewerTechApi.h"

#include "platform/docfilter/DocFilterTypes.h"

#include <utility>

namespace {
// No engine (a window whose engine failed to load) answers as an engine that refuses every request.
intptr_t Ask(IViewerTechEngine* engine, uint32_t message, void* record)
{
    return engine ? engine->Send(message, 0, reinterpret_cast<intptr_t>(record)) : intptr_t{VT_ERR_NOT_INITIALIZED};
}
} // namespace

void SAnnotationWalk::Start()
{
    // A fresh record lets the same walk be started again without leftovers from an earlier pass.
    query = VWANNOTATIONQUERY{};
    query.size = sizeof query;
    query.query = VW_QUERY_FIRST;
    atEnd = Ask(engine, VW_QUERY_ANNOTATION, &query) != 0;
    // The first annotation may itself be one to pass over. Step already skips further negative
    // ones, so this body runs at most once.
    while (!atEnd && query.data < 0)
        Step();
}

void SAnnotationWalk::Step()
{
    do {
        // The start of the annotation just found goes back as the given position, so the engine
        // continues from there. This also happens for skipped ones, or the walk would stay on
        // them.
        query.given = query.start;
        query.query = VW_QUERY_NEXT;
        atEnd = Ask(engine, VW_QUERY_ANNOTATION, &query) != 0;
    } while (!atEnd && query.data < 0);
}

int CViewerTechApi::ComparePositions(const VTPOS& a, const VTPOS& b) const
{
    VWCOMPARE record{&a, &b};
    return static_cast<int>(Ask(m_engine, VW_COMPARE, &record));
}

uint32_t CViewerTechApi::GetOffset(const VTPOS& position) const
{
    VWCONVERT record{};
    record.size = sizeof record;
    record.direction = 2;
    record.position = position;
    // The result is not looked at: the record begins zeroed, so without an engine the offset is 0.
    Ask(m_engine, VW_CONVERT, &record);
    return record.offset;
}

bool CViewerTechApi::IsPositionInRange(const VTPOS& p, const VTPOS& a, const VTPOS& b) const
{
    // The bounds may come in either order, and both count as inside. With a at offset 20 and b at
    // 5, low becomes b, and a p at 5 or at 20 is in range.
    const VTPOS* low = &a;
    const VTPOS* high = &b;
    if (GetOffset(a) > GetOffset(b))
        std::swap(low, high);
    return ComparePositions(*low, p) <= 0 && ComparePositions(p, *high) <= 0;
}

int CViewerTechApi::SelectRange(const VTPOS& start, const VTPOS& end) const
{
    // An empty range sends no request, so the current selection stays as it is.
    if (ComparePositions(start, end) == 0)
        return 0;
    VWSELECT record{};
    record.size = sizeof record;
    record.start = start;
    record.end = end;
    return static_cast<int>(Ask(m_engine, VW_SELECT, &record));
}

VTPOS CViewerTechApi::GetPositionOfKind(uint32_t kind) const
{
    VWPOSITIONOFKIND record{};
    record.size = sizeof record;
    record.kind = kind;
    Ask(m_engine, VW_POSITION_OF_KIND, &record);
    return record.result;
}

void CViewerTechApi::GetSelection(VTPOS& anchor, VTPOS& end) const
{
    anchor = GetPositionOfKind(VW_POS_ANCHOR);
    end = GetPositionOfKind(VW_POS_SELECTION_END);
}

bool CViewerTechApi::GetCaret(VTPOS& caret) const
{
    VTPOS anchor{}, end{};
    GetSelection(anchor, end);
    // Only an empty selection has a caret; otherwise the output is left untouched.
    if (ComparePositions(anchor, end) != 0)
        return false;
    caret = anchor;
    return true;
}

void CViewerTechApi::GetSelectionOffsets(uint32_t& start, uint32_t& end) const
{
    VTPOS a{}, b{};
    GetSelection(a, b);
    // A selection made backwards has its anchor behind its end: anchor 40 and end 12 come out as
    // 12 and 40.
    if (ComparePositions(a, b) > 0)
        std::swap(a, b);
    start = GetOffset(a);
    end = GetOffset(b);
}

bool CViewerTechApi::FindAnnotationAt(const VTPOS& position, int32_t& data, VTPOS& start, VTPOS& end) const
{
    uint32_t offset = GetOffset(position);
    SAnnotationWalk walk{m_engine};
    for (walk.Start(); !walk.atEnd; walk.Step()) {
        // Both ends count as inside. Where annotations overlap or touch, the first in the walk
        // wins.
        if (GetOffset(walk.query.start) <= offset && offset <= GetOffset(walk.query.end)) {
            data = walk.query.data;
            start = walk.query.start;
            end = walk.query.end;
            return true;
        }
    }
    return false;
}

bool CViewerTechApi::GetAnnotationOffsets(int32_t data, uint32_t& start, uint32_t& end) const
{
    SAnnotationWalk walk{m_engine};
    for (walk.Start(); !walk.atEnd; walk.Step()) {
        if (walk.query.data == data) {
            start = GetOffset(walk.query.start);
            end = GetOffset(walk.query.end);
            return true;
        }
    }
    return false;
}

bool CViewerTechApi::FindAnnotationByOffsets(uint32_t start, uint32_t end, int32_t& data, int32_t& user) const
{
    SAnnotationWalk walk{m_engine};
    for (walk.Start(); !walk.atEnd; walk.Step()) {
        // Each end is judged separately: a stored 100 to 120 matches an annotation at 99 to 121,
        // but not one at 98 to 120.
        if (WithinOne(GetOffset(walk.query.start), start) && WithinOne(GetOffset(walk.query.end), end)) {
            data = walk.query.data;
            user = walk.query.user;
            return true;
        }
    }
    return false;
}

void CViewerTechApi::CollectAnnotations(uint32_t low, uint32_t high, int32_t user, std::vector<int32_t>& data) const
{
    SAnnotationWalk walk{m_engine};
    // Only annotations lying wholly within low to high count. Results are appended; what the
    // vector already holds stays.
    for (walk.Start(); !walk.atEnd; walk.Step())
        if (GetOffset(walk.query.start) >= low && GetOffset(walk.query.end) <= high && walk.query.user == user)
            data.push_back(walk.query.data);
}

bool CViewerTechApi::IsPositionInSelection(const VTPOS& position) const
{
    if (!HasSelection())
        return false;
    VTPOS anchor{}, end{};
    GetSelection(anchor, end);
    if (ComparePositions(anchor, end) > 0)
        std::swap(anchor, end);
    return ComparePositions(anchor, position) <= 0 && ComparePositions(position, end) <= 0;
}

int32_t CViewerTechApi::GetAnnotationOfSelection(int32_t* user) const
{
    if (!HasSelection())
        return 0;
    uint32_t start = 0, end = 0;
    GetSelectionOffsets(start, end);
    SAnnotationWalk walk{m_engine};
    for (walk.Start(); !walk.atEnd; walk.Step()) {
        if (WithinOne(GetOffset(walk.query.start), start) && WithinOne(GetOffset(walk.query.end), end)) {
            // The user is written only on a match, so a caller must set its own default.
            if (user)
                *user = walk.query.user;
            return walk.query.data;
        }
    }
    return 0;
}

bool CViewerTechApi::HasSelection() const
{
    VTPOS anchor{}, end{};
    GetSelection(anchor, end);
    return ComparePositions(anchor, end) != 0;
}
