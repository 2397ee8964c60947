/*
 * Rebuilds lines and regions of text from the word boxes of a page, and answers selections on
 * them. BuildRegions reads the words in order from COCRData, joins them into lines and stacks
 * lines into regions; GetPageRegions caches the result by page index. The selection methods first
 * find regions, by rectangle or by word anchors, then the lines in them, then the first and last
 * word, from which rectangles or text are made. The RTF export walks the same regions page by
 * page. Building a page moves the page selection of the shared COCRData, while a cached page
 * leaves it alone.
 */
#include "images/ocr/COCRLineBuilder.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool IsEmptyBox(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Must start from a real box: growing a zero rectangle would pull its corner to the origin.
// AddWord and AddLine therefore copy the first box and grow only from the second on.
void Grow(RECT& r, const RECT& by)
{
    r.left = std::min(r.left, by.left);
    r.top = std::min(r.top, by.top);
    r.right = std::max(r.right, by.right);
    r.bottom = std::max(r.bottom, by.bottom);
}

// Needs a shared area, not just a shared edge: spans 0 to 10 and 10 to 20 do not intersect.
bool Intersect(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The left and top edges belong to the box, the right and bottom edges do not, so a point on the
// border of two adjoining boxes is in one only.
bool PtIn(const RECT& r, const POINT& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Sorts each axis by itself, which loses the direction of a drag. GetSelectionLines needs that
// direction and exchanges whole corners instead.
RECT Normalised(const RECT& r)
{
    RECT out = r;
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    return out;
}

// Whether the current item goes on the current line.
bool ContinuesLine(const COCRLine& line, const SOCRObject& c, const SOCRObject& p)
{
    if (line.IsEmpty())
        return true;
    const RECT& L = line.m_rect;
    // No vertical contact with the line's box at all means a new line, whatever the horizontal
    // position.
    if (c.m_rect.bottom < L.top || c.m_rect.top > L.bottom)
        return false;
    // A word that ends before the previous item begins is taken as a return to the left margin.
    // Punctuation is exempt and stays on the line.
    if (c.m_nType == SOCRObject::eWord && c.m_rect.right < p.m_rect.left)
        return false;
    if (c.m_rect.left >= p.m_rect.left)
        return true;
    if (c.m_nType == SOCRObject::ePunc)
        return true;
    // Only an item that starts left of the previous one but still reaches it gets here. It stays
    // if it covers half the line's height: on a line from 100 to 120, a word from 108 to 130
    // overlaps by 12, and 10 are enough; one from 112 to 130 overlaps by 8 and starts a new line.
    long overlap;
    if (c.m_rect.bottom < L.bottom)
        overlap = c.m_rect.bottom - L.top;
    else if (c.m_rect.top <= L.top)
        return true;
    else
        overlap = L.bottom - c.m_rect.top;
    return overlap >= static_cast<long>(L.bottom - L.top) * 50 / 100;
}

using Words = std::vector<std::shared_ptr<COCRObjectWithXRange>>;

// The words of the line from the first to the last given (inclusive, in low order); the line's
// first or last word where one is null. Empty when the last stands before the first.
Words WordsBetween(const COCRLine& line, const std::shared_ptr<COCRObjectWithXRange>& first,
                   const std::shared_ptr<COCRObjectWithXRange>& last)
{
    Words out;
    if (line.IsEmpty())
        return out;
    const OCRWords& words = *line.m_pWords;
    // A null first means the start of the line, a null last its end, so a middle line of a
    // selection is taken whole by passing two nulls.
    auto from = first ? words.Find(first) : words.begin();
    if (from == words.end())
        return out;
    for (auto it = from; it != words.end(); ++it) {
        out.push_back(it->second);
        if (last && it->second == last)
            return out;
    }
    // Reaching the end without meeting the last word means the two were given in the wrong order,
    // and the words gathered so far are no valid range.
    if (last)
        out.clear(); // the last word lies before the first
    return out;
}

} // namespace

// Puts a backslash before the three characters that RTF reads as syntax, and turns a line feed
// into a paragraph mark unless told to keep it. A carriage return passes through as it is.
std::string EscapeRtfText(const std::string& text, bool keepLineFeeds)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\n' && !keepLineFeeds) {
            out += "\r\\par ";
        } else {
            out += c;
        }
    }
    return out;
}

// ---- lines and regions --------------------------------------------------------------------------

void COCRLine::AddWord(const SOCRObject& item)
{
    if (!m_pWords)
        m_pWords = std::make_shared<OCRWords>();
    if (m_pWords->Empty())
        m_rect = item.m_rect;
    else
        Grow(m_rect, item.m_rect);
    m_pWords->Insert(std::make_shared<COCRObjectWithXRange>(item));
}

// The box must be complete before the line is added: later growth of the line would not reach the
// region's box.
void COCRLineRegion::AddLine(const std::shared_ptr<COCRLine>& line)
{
    if (!m_pLines)
        m_pLines = std::make_shared<OCRLines>();
    if (m_pLines->Empty())
        m_rect = line->m_rect;
    else
        Grow(m_rect, line->m_rect);
    m_pLines->Insert(line);
}

bool COCRLineRegion::Fits(const COCRLine& line) const
{
    if (!HasLines())
        return true;
    const RECT& T = m_pLines->Last()->m_rect; // greatest top, the last inserted among equals
    long average = ((T.bottom - T.top) + (line.m_rect.bottom - line.m_rect.top)) / 2;
    RECT band;
    band.left = m_rect.left;
    band.right = m_rect.right;
    band.top = static_cast<LONG>(m_rect.bottom - average * 50 / 100);
    band.bottom = static_cast<LONG>(m_rect.bottom + average * 150 / 100);
    return Intersect(line.m_rect, band);
}

std::vector<std::shared_ptr<COCRLine>> COCRLineRegion::GetLinesInRect(const RECT& selection) const
{
    std::vector<std::shared_ptr<COCRLine>> out;
    if (!HasLines())
        return out;
    auto first = m_pLines->FindFirstFrom(selection.top);
    auto last = m_pLines->FindLastUpTo(selection.bottom, true);
    // Either search may come back empty, and then there are no two ends to span.
    if (!first || !last)
        return out;
    std::vector<std::shared_ptr<COCRLine>> all = m_pLines->InLowOrder();
    size_t f = std::find(all.begin(), all.end(), first) - all.begin();
    size_t l = std::find(all.begin(), all.end(), last) - all.begin();
    if (l >= f) {
        out.assign(all.begin() + static_cast<long>(f), all.begin() + static_cast<long>(l) + 1);
    } else if (l + 1 == f) {
        // The rectangle lies between two lines: both.
        out = {all[l], all[f]};
    } else {
        out.assign(all.begin() + static_cast<long>(l) + 1, all.begin() + static_cast<long>(f));
    }
    return out;
}

// Takes the lines from the one with a word at the top left anchor to the one with a word at the
// bottom right anchor, both included. Returns null when an anchor meets no word, but an empty list
// when the end line comes before the start line.
std::shared_ptr<std::vector<std::shared_ptr<COCRLine>>> COCRLineRegion::GetLinesAtAnchors(const RECT& selection) const
{
    if (!HasLines())
        return nullptr;
    std::vector<std::shared_ptr<COCRLine>> all = m_pLines->InLowOrder();
    const POINT first {selection.left, selection.top};
    const POINT second {selection.right, selection.bottom};
    auto find = [&](const POINT& anchor, bool topLeft) -> long {
        // The lines are in order of their tops, so the search can stop at the first one that
        // begins below the anchor.
        for (size_t i = 0; i < all.size() && all[i]->m_rect.top <= anchor.y; ++i) {
            const COCRLine& line = *all[i];
            if (anchor.y < line.m_rect.top || anchor.y > line.m_rect.bottom || line.IsEmpty())
                continue;
            auto word = topLeft ? line.m_pWords->FindByTopLeft(anchor.x, anchor)
                                : line.m_pWords->FindByBottomRight(anchor.x, anchor);
            if (word)
                return static_cast<long>(i);
        }
        return -1;
    };
    long start = find(first, true);
    if (start < 0)
        return nullptr;
    long end = find(second, false);
    if (end < 0)
        return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<COCRLine>>>();
    for (long i = start; i <= end; ++i)
        out->push_back(all[static_cast<size_t>(i)]);
    return out;
}

// ---- the builder ---------------------------------------------------------------------------------

COCRLineBuilder::COCRLineBuilder(std::shared_ptr<COCRData> data, uint32_t maxCachedPages)
    : m_pData(std::move(data)), m_nMaxCachedPages(maxCachedPages)
{
}

// The page is an index into the pages read, not the printed PageNum. The returned pointer is
// shared with the cache, so a caller who keeps it still has the regions after the page is evicted,
// and changes to them show up in later answers.
std::shared_ptr<OCRRegions> COCRLineBuilder::GetPageRegions(uint16_t page)
{
    auto cached = m_regionCache.find(page);
    if (cached != m_regionCache.end())
        return cached->second;
    // Makes room before the insertion. A limit of 0 empties the cache here, yet the new page is
    // still stored, so one page is always held after a call.
    while (!m_regionCache.empty() && m_regionCache.size() >= m_nMaxCachedPages)
        m_regionCache.erase(m_regionCache.begin());
    auto regions = std::make_shared<OCRRegions>();
    m_regionCache[page] = regions;
    BuildRegions(page, *regions);
    return regions;
}

std::shared_ptr<OCRRegions> COCRLineBuilder::GetCurrentPageRegions()
{
    uint16_t index = 0;
    if (!m_pData || !m_pData->GetCurrentPageIndex(index)) {
        CXLOG_REPORT(CXLOG_ERROR, "Request for Current Page Regions without a current page");
        return nullptr;
    }
    return GetPageRegions(index);
}

void COCRLineBuilder::BuildRegions(uint16_t page, OCRRegions& regions)
{
    regions.clear();
    // A page that can't be selected yields an empty list, which GetPageRegions caches like any
    // other.
    if (!m_pData || !m_pData->SelectPage(page))
        return;
    auto region = std::make_shared<COCRLineRegion>();
    // The first region is added before any word is read, so a page without words has one region
    // without lines. This is why the searches test HasLines before they use m_pLines.
    regions.push_back(region);
    auto line = std::make_shared<COCRLine>();
    SOCRObject previous;
    SOCRObject current;
    while (m_pData->NextWordOrPunc(current)) {
        if (!ContinuesLine(*line, current, previous)) {
            // The finished line is tested against the current region only; once a new region is
            // opened, earlier ones get no more lines.
            if (!region->Fits(*line)) {
                region = std::make_shared<COCRLineRegion>();
                regions.push_back(region);
            }
            region->AddLine(line);
            line = std::make_shared<COCRLine>();
            // Without this, the left end of the new line's first word would be compared with the
            // last word of the old line and pushed far to the right.
            previous.Clear();
        }
        // Left ends grow strictly within a line, so that its low order is its reading order.
        if (!IsEmptyBox(previous.m_rect) && current.m_rect.left <= previous.m_rect.left)
            current.m_rect.left = previous.m_rect.left + 1;
        line->AddWord(current);
        previous = current;
    }
    if (!line->IsEmpty())
        region->AddLine(line);
}

// Looks for a line under the point, not just a region, because a region's box also covers gaps
// between its lines. If no line matches, the search goes on with the next region, since boxes may
// overlap. With wordAtCorner the line must also have a word that FindByTopLeft accepts for the
// point.
std::shared_ptr<COCRLineRegion> COCRLineBuilder::FindRegionAt(int page, const POINT& point, bool wordAtCorner)
{
    // Checked before the cast, which would otherwise wrap 65536 to page 0.
    if (page < 0 || page > 0xFFFF)
        return nullptr;
    std::shared_ptr<OCRRegions> regions = GetPageRegions(static_cast<uint16_t>(page));
    for (const auto& region : *regions) {
        if (!PtIn(region->m_rect, point) || !region->HasLines())
            continue;
        auto line = region->m_pLines->FindLastUpTo(point.y, false);
        if (!line)
            continue;
        for (auto it = region->m_pLines->Find(line); it != region->m_pLines->end() && it->second->m_rect.top <= point.y; ++it) {
            const COCRLine& candidate = *it->second;
            if (!PtIn(candidate.m_rect, point))
                continue;
            if (!wordAtCorner || (!candidate.IsEmpty() && candidate.m_pWords->FindByTopLeft(point.x, point)))
                return region;
        }
    }
    return nullptr;
}

std::shared_ptr<COCRLineRegion> COCRLineBuilder::GetRegionAtPoint(int page, const POINT& point)
{
    return FindRegionAt(page, point, false);
}

std::shared_ptr<COCRLineRegion> COCRLineBuilder::GetRegionAtAnchor(int page, const POINT& point)
{
    return FindRegionAt(page, point, true);
}

// Holds one region at most. The list form lets GetSelectionLines treat anchors and rectangles
// alike.
std::shared_ptr<OCRRegions> COCRLineBuilder::GetRegionsAtAnchor(int page, const RECT& selection)
{
    auto out = std::make_shared<OCRRegions>();
    if (auto region = FindRegionAt(page, POINT {selection.left, selection.top}, true))
        out->push_back(region);
    return out;
}

std::shared_ptr<OCRRegions> COCRLineBuilder::GetRegionsInRect(int page, const RECT& selection)
{
    auto out = std::make_shared<OCRRegions>();
    if (page < 0 || page > 0xFFFF)
        return out;
    const RECT r = Normalised(selection);
    // Before C++23 the temporary pointer is gone while the loop runs, and only the cache entry
    // keeps the list alive. Don't request another page's regions inside this loop, as that may
    // evict it.
    for (const auto& region : *GetPageRegions(static_cast<uint16_t>(page))) {
        if (!Intersect(region->m_rect, r) || !region->HasLines())
            continue;
        // Starts at a line found from the rectangle's top edge upwards, since such a line may
        // still reach into the rectangle; if there is none, the first line further down is used.
        auto line = region->m_pLines->FindLastUpTo(r.top, true);
        if (!line)
            line = region->m_pLines->FindFirstFrom(r.top);
        if (!line)
            continue;
        for (auto it = region->m_pLines->Find(line); it != region->m_pLines->end() && it->second->m_rect.top <= r.bottom; ++it)
            if (Intersect(it->second->m_rect, r)) {
                out->push_back(region);
                // One hit is enough; going on would add the region once per line.
                break;
            }
    }
    return out;
}

std::shared_ptr<COCRLineRegion> COCRLineBuilder::GetRegionInRect(int page, const RECT& rectangle)
{
    auto regions = GetRegionsInRect(page, rectangle);
    return regions->empty() ? nullptr : regions->front();
}

// Collects the lines of a selection from all matching regions into one ordered list. The selection
// is also an output: its corners may be exchanged, and callers go on with the changed values. Null
// means that no region matched, while an empty list means that regions matched but gave no lines.
std::shared_ptr<OCRLines> COCRLineBuilder::GetSelectionLines(int page, RECT& selection, bool byAnchors)
{
    // Exchanges the two corner points as a whole. A drag from (300, 200) up to (50, 100) becomes
    // (50, 100) to (300, 200). A left greater than right is legal afterwards: over several lines,
    // the selection may start far right on the first line and end far left on the last.
    if (selection.top > selection.bottom) {
        std::swap(selection.top, selection.bottom);
        std::swap(selection.left, selection.right);
    }
    std::shared_ptr<OCRRegions> regions = byAnchors ? GetRegionsAtAnchor(page, selection) : GetRegionsInRect(page, selection);
    if (regions->empty()) {
        CXLOG_REPORT(CXLOG_DEBUG, "No region for points found.");
        return nullptr;
    }
    auto result = std::make_shared<OCRLines>();
    for (const auto& region : *regions) {
        std::vector<std::shared_ptr<COCRLine>> lines;
        if (byAnchors) {
            if (auto found = region->GetLinesAtAnchors(selection))
                lines = *found;
        } else {
            lines = region->GetLinesInRect(selection);
            // On a single line the horizontal order must be left to right, so a backward drag is
            // turned round here.
            if (lines.size() == 1 && selection.left > selection.right)
                std::swap(selection.left, selection.right);
        }
        for (const auto& line : lines)
            result->Insert(line);
    }
    CXLOG_REPORT(CXLOG_DEBUG, "Found " + std::to_string(result->Count()) + " lines in selection");
    return result;
}

// Finds the first and last selected word and trims the line list to match, so that start lies on
// the first line left in selected and end on the last. False means that no such pair exists; the
// outputs are then not to be used.
bool COCRLineBuilder::FindStartAndEnd(const OCRLines& lines, const RECT& selection, bool byAnchors,
                                      std::vector<std::shared_ptr<COCRLine>>& selected,
                                      std::shared_ptr<COCRObjectWithXRange>& start, std::shared_ptr<COCRObjectWithXRange>& end)
{
    selected = lines.InLowOrder();
    // The steps below use m_pWords of the first and last line without a check, so lines without
    // words must go first.
    selected.erase(std::remove_if(selected.begin(), selected.end(), [](const auto& l) { return l->IsEmpty(); }),
                   selected.end());
    if (selected.empty())
        return false;
    if (byAnchors) {
        start = selected.front()->m_pWords->FindByTopLeft(selection.left, POINT {selection.left, selection.top});
        end = selected.back()->m_pWords->FindByBottomRight(selection.right, POINT {selection.right, selection.bottom});
        return start && end;
    }
    // If the selection begins above the first line, that line is taken from its first word.
    // Otherwise selection.left decides, and a line with no word from there on is dropped in favour
    // of the next line's first word.
    if (selection.top >= selected.front()->m_rect.top) {
        start = selected.front()->m_pWords->FindFirstFrom(selection.left);
        if (!start) {
            selected.erase(selected.begin());
            if (selected.empty())
                return false;
            start = selected.front()->m_pWords->First();
        }
    } else {
        start = selected.front()->m_pWords->First();
    }
    // The mirror case for the end: a selection that reaches below the last line takes it whole,
    // otherwise selection.right decides, and a line without a match gives way to the last word of
    // the line before.
    if (selected.back()->m_rect.bottom >= selection.bottom) {
        end = selected.back()->m_pWords->FindLastUpTo(selection.right, true);
        if (!end) {
            selected.pop_back();
            if (selected.empty())
                return false;
            end = selected.back()->m_pWords->Last();
        }
    } else {
        end = selected.back()->m_pWords->Last();
    }
    return start && end;
}

// Gives one rectangle per selected line, with the outer ends cut to the selection. By anchors, the
// cut uses the selection's own edges; otherwise it snaps to the first and last word, and the
// selection is rewritten to span from one to the other. On failure the list is empty.
bool COCRLineBuilder::GetSelectionRects(std::vector<RECT>& rects, int page, RECT& selection, bool byAnchors)
{
    rects.clear();
    std::shared_ptr<OCRLines> lines = GetSelectionLines(page, selection, byAnchors);
    if (!lines || lines->Empty())
        return false;
    if (byAnchors) {
        for (const auto& entry : *lines)
            rects.push_back(entry.second->m_rect);
        rects.front().left = selection.left;
        rects.back().right = selection.right;
        return true;
    }
    std::vector<std::shared_ptr<COCRLine>> selected;
    std::shared_ptr<COCRObjectWithXRange> start, end;
    if (!FindStartAndEnd(*lines, selection, false, selected, start, end))
        return false;
    for (const auto& line : selected)
        rects.push_back(line->m_rect);
    rects.front().left = start->m_rect.left;
    rects.back().right = end->m_rect.right;
    selection = RECT {start->m_rect.left, start->m_rect.top, end->m_rect.right, end->m_rect.bottom};
    return true;
}

std::string COCRLineBuilder::GetSelectionText(int page, int left, int top, int right, int bottom, bool byAnchors,
                                              bool withPunctuation)
{
    RECT selection {left, top, right, bottom};
    std::shared_ptr<OCRLines> lines = GetSelectionLines(page, selection, byAnchors);
    std::vector<std::shared_ptr<COCRLine>> selected;
    std::shared_ptr<COCRObjectWithXRange> start, end;
    // Failure is reported as a fixed text, so callers can't detect it by testing for an empty
    // string.
    if (!lines || !FindStartAndEnd(*lines, selection, byAnchors, selected, start, end))
        return "No text extracted";
    std::string text;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!text.empty())
            text += "\r\n";
        // Only the outer lines are limited by a word. On a one-line selection both limits apply to
        // the same line.
        Words words = WordsBetween(*selected[i], i == 0 ? start : nullptr, i + 1 == selected.size() ? end : nullptr);
        for (const auto& word : words) {
            // The space goes before a word and never before punctuation: the items Hello, a comma
            // and world give "Hello, world", or "Hello world" without punctuation.
            if (word->m_nType == SOCRObject::eWord) {
                if (!text.empty())
                    text += ' ';
                text += word->GetText();
            } else if (word->m_nType == SOCRObject::ePunc && withPunctuation) {
                text += word->GetText();
            }
        }
    }
    return text;
}

// The result begins with "[Image]" in every case and holds nothing more when no text is found, so
// the first word is also preceded by a space.
std::string COCRLineBuilder::GetRectText(int page, const RECT& rectangle)
{
    std::string text = "[Image]";
    RECT selection = rectangle;
    std::shared_ptr<OCRLines> lines = GetSelectionLines(page, selection, false);
    if (!lines)
        return text;
    for (const auto& entry : *lines) {
        const COCRLine& line = *entry.second;
        if (line.IsEmpty())
            continue;
        // Skips lines that the rectangle only grazes at the edge. For a line from 100 to 120 the
        // quarter is 5, so the rectangle must reach down to 105 at least and begin no lower than
        // 115.
        LONG q = (line.m_rect.bottom - line.m_rect.top) / 4;
        if (line.m_rect.top + q > selection.bottom || line.m_rect.bottom - q < selection.top)
            continue;
        auto first = line.m_pWords->FindFirstFrom(selection.left);
        auto last = line.m_pWords->FindLastUpTo(selection.right, true);
        if (!first || !last)
            continue;
        for (const auto& word : WordsBetween(line, first, last))
            AppendItemText(text, *word);
    }
    return text;
}

void COCRLineBuilder::AppendItemText(std::string& text, const SOCRObject& item)
{
    switch (item.m_nType) {
    case SOCRObject::eWord:
        if (!text.empty())
            text += ' ';
        text += item.GetText();
        break;
    case SOCRObject::ePunc:
        text += item.GetText();
        break;
    case SOCRObject::eCR:
        text += "\r\n";
        break;
    default:
        break;
    }
}

namespace {

// Closes the descriptor on every way out of CreateRtfFile, which also releases the flock held
// through it. Don't copy it: each copy would close the same descriptor.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool COCRLineBuilder::CreateRtfFile(const std::string& path)
{
    // Tested before the file is opened, so a document without pages leaves an existing file
    // untouched.
    if (!m_pData || m_pData->GetPages()->empty())
        return false;
    std::string os;
    FdCloser file;
    if (XOSPath(path, os) && !os.empty())
        file.fd = ContentFile::Open(os, O_WRONLY | O_TRUNC);
    // Others may read the file while it is written, not write it.
    if (file.fd < 0 || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        CXLOG_REPORT(CXLOG_ERROR, "File Open failed (" + path + "): " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(file.fd, "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1033\\deflangfe1033 ");
    const size_t pages = m_pData->GetPages()->size();
    // The bound on the index keeps the cast to uint16_t from wrapping back to page 0.
    for (size_t page = 0; page < pages && page <= 0xFFFF; ++page) {
        std::string text;
        for (const auto& region : *GetPageRegions(static_cast<uint16_t>(page))) {
            if (!region->HasLines())
                continue;
            for (const auto& line : *region->m_pLines)
                if (!line.second->IsEmpty())
                    for (const auto& word : *line.second->m_pWords)
                        AppendItemText(text, *word.second);
        }
        // Ends each page, even one without words, with a paragraph: EscapeRtfText keeps the
        // carriage return and turns the line feed into the paragraph mark.
        text += "\r\n";
        // After a failed write, ok stays false and nothing more is written; what reached the file
        // before stays there.
        ok = ok && WriteAll(file.fd, EscapeRtfText(text, false));
    }
    ok = ok && WriteAll(file.fd, "}");
    return ok;
}
