/*
 * Builds and queries the two range tables that carry a position from the old text to the new one
 * and back. BuildMap compares the paragraph lists with CLCSDiff, records a range for each pair of
 * equal paragraphs and collects the others into blocks, which AlignChangedBlock compares again
 * character by character. Both levels store through AddRange, which fills the two tables together.
 * A lookup finds the range that holds the position and adds its offset.
 */
#include "viewertechctrl/info/CVTPositionMap.h"

#include "platform/devkitcx/CCXLogger.h"
#include "viewertechctrl/binding/VTText.h"

#include <algorithm>

uint32_t COffsetRange::GetOffsetedPos(uint32_t position) const
{
    // Summed in 64 bits, so that neither a negative offset nor a position above the signed 32-bit
    // range wraps before the test.
    const int64_t mapped = static_cast<int64_t>(position) + m_offset;
    if (mapped < 0) {
        CXLOG_REPORT(CXLOG_ERROR, "Position mapped to negative, pos" + std::to_string(position) + ", offset:" +
                                      std::to_string(m_offset) + "\tOffsetRangeContainer");
        return 0;
    }
    return static_cast<uint32_t>(mapped);
}

bool COffsetRangeContainer::FindOffsetedPos(uint32_t position, uint32_t& mapped) const
{
    mapped = 0xFFFFFFFFu;
    Ptr range = Find(position);
    if (!range)
        return false;
    mapped = range->GetOffsetedPos(position);
    return true;
}

CViewerTechParaDatas::CViewerTechParaDatas(const ParagraphList& paragraphs)
{
    m_items.reserve(paragraphs.size());
    for (const ParagraphData& p : paragraphs) {
        ParagraphData copy = p;
        std::string& text = copy.m_strText;
        size_t end = text.size();
        // Only the end is trimmed, so m_nStart still points at the first character and character
        // indexes still match document positions.
        while (end > 0 && VTIsSpace(static_cast<unsigned char>(text[end - 1])))
            --end;
        text.resize(end);
        if (text.empty())
            continue;
        // The copied hash belongs to the untrimmed text, so it is cleared and computed again.
        copy.m_dwHash = 0;
        copy.ComputeHash();
        m_items.push_back(std::move(copy));
    }
}

template <class ParaDatas>
void CVTPositionMap<ParaDatas>::AddRange(uint32_t oldStart, uint32_t oldEnd, uint32_t newStart, uint32_t newEnd)
{
    // The unsigned difference wraps and the cast brings its sign back: from 100 to 90 the offset
    // is -10, and the other table gets +10.
    m_oldToNew.Add(std::make_shared<COffsetRange>(oldStart, oldEnd, static_cast<int32_t>(newStart - oldStart)));
    m_newToOld.Add(std::make_shared<COffsetRange>(newStart, newEnd, static_cast<int32_t>(oldStart - newStart)));
}

template <class ParaDatas>
void CVTPositionMap<ParaDatas>::BuildMap()
{
    std::vector<SDiffOutputItem> items;
    CLCSDiff<ParaDatas>(m_old, m_new).Diff(items);
    std::vector<size_t> deleted, inserted;
    // Closes the block of paragraphs gathered since the last equal pair. It has to run before the
    // next pair is recorded and once more after the loop.
    auto flush = [&] {
        if (!deleted.empty() || !inserted.empty())
            AlignChangedBlock(deleted, inserted);
        deleted.clear();
        inserted.clear();
    };
    for (const SDiffOutputItem& item : items) {
        if (item.kind == SDiffOutputItem::eFirstOnly) {
            deleted.push_back(item.first);
        } else if (item.kind == SDiffOutputItem::eSecondOnly) {
            inserted.push_back(item.second);
        } else {
            flush();
            const uint32_t oldStart = m_old.GetStart(item.first), newStart = m_new.GetStart(item.second);
            // The range ends at start + length, so the position right behind the last character
            // maps too: 20 characters at 100 that moved to 130 give 100 to 120 with offset 30.
            AddRange(oldStart, oldStart + static_cast<uint32_t>(m_old.GetLength(item.first)), newStart,
                     newStart + static_cast<uint32_t>(m_new.GetLength(item.second)));
        }
    }
    // A changed block at the end of the text is aligned as well.
    flush();
}

namespace {

// The paragraph (its place in the block) and the document position of a character of the
// block's joined text: the paragraph whose text holds the index, empty ones passed over.
struct SBlockPlace {
    size_t paragraph;
    uint32_t position;
};

// Turns an index in the joined text of a block back into a place in the document, using running
// totals of the lengths. With lengths 5 and 3 the ends are 5 and 8, so index 5 is the first
// character of the second paragraph. List and block are held by reference and must outlive it.
template <class ParaDatas>
class CBlockPlaces {
public:
    CBlockPlaces(const ParaDatas& list, const std::vector<size_t>& block) : m_list(list), m_block(block)
    {
        size_t total = 0;
        for (size_t i : block) {
            m_ends.push_back(total + list.GetLength(i));
            total = m_ends.back();
        }
    }
    SBlockPlace operator()(size_t index) const
    {
        // The first paragraph whose end lies beyond the index; none raises std::out_of_range.
        size_t p = static_cast<size_t>(std::upper_bound(m_ends.begin(), m_ends.end(), index) - m_ends.begin());
        const size_t before = p == 0 ? 0 : m_ends.at(p - 1);
        return {p, m_list.GetStart(m_block.at(p)) + static_cast<uint32_t>(index - before)};
    }

private:
    const ParaDatas& m_list;
    const std::vector<size_t>& m_block;
    std::vector<size_t> m_ends;
};

} // namespace

template <class ParaDatas>
void CVTPositionMap<ParaDatas>::AlignChangedBlock(const std::vector<size_t>& deleted, const std::vector<size_t>& inserted)
{
    // A block that was only deleted or only inserted has nothing to pair, so its positions stay
    // without a range.
    if (deleted.empty() || inserted.empty())
        return;
    // The paragraphs are joined without separators, so text is still matched where a paragraph was
    // split or merged.
    std::vector<char> oldText, newText;
    for (size_t i : deleted)
        oldText.insert(oldText.end(), m_old.GetText(i).begin(), m_old.GetText(i).end());
    for (size_t i : inserted)
        newText.insert(newText.end(), m_new.GetText(i).begin(), m_new.GetText(i).end());
    std::vector<SDiffOutputItem> items;
    CLCSDiff<std::vector<char>>(oldText, newText).Diff(items);
    const CBlockPlaces<ParaDatas> oldPlace(m_old, deleted), newPlace(m_new, inserted);
    for (size_t i = 0; i < items.size();) {
        const SDiffOutputItem& first = items[i];
        size_t j = i + 1;
        if (first.kind == SDiffOutputItem::eBoth) {
            const SBlockPlace oldFirst = oldPlace(first.first);
            const SBlockPlace newFirst = newPlace(first.second);
            SBlockPlace oldLast = oldFirst, newLast = newFirst;
            // One range needs one offset. Within one pair of paragraphs a run of common characters
            // moves by the same amount, but the gap to the next paragraph can differ between the
            // versions, so the run is cut there.
            while (j < items.size() && items[j].kind == SDiffOutputItem::eBoth) {
                const SBlockPlace o = oldPlace(items[j].first);
                const SBlockPlace n = newPlace(items[j].second);
                if (o.paragraph != oldFirst.paragraph || n.paragraph != newFirst.paragraph)
                    break;
                oldLast = o;
                newLast = n;
                ++j;
            }
            // Here the end is the last common character itself. For "cat" at 10 and "cart" at 20
            // the ranges are 10 to 11 with offset 10 and 12 to 12 with offset 11; the "r" at 22
            // gets none.
            AddRange(oldFirst.position, oldLast.position, newFirst.position, newLast.position);
        } else {
            while (j < items.size() && items[j].kind == first.kind)
                ++j;
        }
        i = j;
    }
}

// The member bodies live in this file, so another paragraph type needs its own instantiation here.
template class CVTPositionMap<CViewerTechParaDatas>;

CTVRVTPositionMap::CTVRVTPositionMap(const CViewerTechParaDatas& oldParagraphs, const CViewerTechParaDatas& newParagraphs)
    : CVTPositionMap<CViewerTechParaDatas>(oldParagraphs, newParagraphs)
{
    // Called here and not in the base constructor, where the virtual AlignChangedBlock could not
    // yet reach an override of this class.
    BuildMap();
}

std::shared_ptr<CTVRVTPositionMap> CTVRVTPositionMap::Create(const CViewerTechParaDatas& oldParagraphs,
                                                             const CViewerTechParaDatas& newParagraphs)
{
    return std::make_shared<CTVRVTPositionMap>(oldParagraphs, newParagraphs);
}

void CTVRVTPositionMap::MapOldToNew(uint32_t position, bool& found, uint32_t& mapped)
{
    found = m_oldToNew.FindOffsetedPos(position, mapped);
}

void CTVRVTPositionMap::MapNewToOld(uint32_t position, bool& found, uint32_t& mapped)
{
    found = m_newToOld.FindOffsetedPos(position, mapped);
}
