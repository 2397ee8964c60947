/*
 * Keeps the annotations in blocks and finds them through running totals of the block sizes.
 * Changes go to one block, after which Recount refreshes the totals from that block on. Blocks are
 * never left empty, and m_ends and m_nCount must agree with them before Locate is used.
 */
#include "kestrindb/annotations/AnnotationArray.h"

#include <algorithm>
#include <iterator>

void CAnnotationArray::Locate(int index, size_t& block, size_t& offset) const
{
    // Finds the first block whose running total exceeds the index. With totals 256 and 300, index
    // 255 gives block 0, offset 255, and index 256 gives block 1, offset 0. The index must be
    // below the count.
    block = static_cast<size_t>(std::upper_bound(m_ends.begin(), m_ends.end(), index) - m_ends.begin());
    offset = static_cast<size_t>(index - (block ? m_ends[block - 1] : 0));
}

void CAnnotationArray::Recount(size_t fromBlock)
{
    // The totals before fromBlock are taken as correct. When the last block was just erased,
    // fromBlock equals the block count, the loop does not run, and the count comes from the total
    // before it.
    m_ends.resize(m_blocks.size());
    int running = fromBlock ? m_ends[fromBlock - 1] : 0;
    for (size_t b = fromBlock; b < m_blocks.size(); ++b) {
        running += static_cast<int>(m_blocks[b].size());
        m_ends[b] = running;
    }
    m_nCount = running;
}

CGenericAnnotation* CAnnotationArray::At(int index) const
{
    if (index < 0 || index >= m_nCount)
        return nullptr;
    size_t block = 0, offset = 0;
    Locate(index, block, offset);
    return m_blocks[block][offset].get();
}

void CAnnotationArray::Insert(int index, Owned annotation)
{
    // An index out of range is moved to the nearer end instead of being refused, unlike in At and
    // Erase.
    index = std::clamp(index, 0, m_nCount);
    size_t block = 0, offset = 0;
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
    } else if (index == m_nCount) {
        // Appending is handled apart because Locate would answer a block past the last one for
        // index = count.
        block = m_blocks.size() - 1;
        offset = m_blocks[block].size();
    } else {
        Locate(index, block, offset);
    }
    std::vector<Owned>& entries = m_blocks[block];
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(offset), std::move(annotation));
    // A block that reaches 512 entries is split into two of 256. Inserting the new block may move
    // the others in memory, so the entries reference must not be used after it.
    if (entries.size() >= 2 * kBlock) {
        std::vector<Owned> upper(std::make_move_iterator(entries.begin() + kBlock),
                                 std::make_move_iterator(entries.end()));
        entries.resize(kBlock);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
    }
    Recount(block);
}

void CAnnotationArray::Erase(int index)
{
    if (index < 0 || index >= m_nCount)
        return;
    size_t block = 0, offset = 0;
    Locate(index, block, offset);
    std::vector<Owned>& entries = m_blocks[block];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(offset));
    // An emptied block is removed at once, so the last block, to which Insert appends, holds
    // entries.
    if (entries.empty())
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
    Recount(block);
}

void CAnnotationArray::Clear()
{
    m_blocks.clear();
    m_ends.clear();
    m_nCount = 0;
}

std::vector<CAnnotationArray::Owned> CAnnotationArray::TakeAll()
{
    std::vector<Owned> all;
    all.reserve(static_cast<size_t>(m_nCount));
    for (auto& entries : m_blocks)
        for (auto& a : entries)
            all.push_back(std::move(a));
    // The moved-from pointers left in the blocks are null, so clearing destroys no annotation.
    Clear();
    return all;
}

void CAnnotationArray::Assign(std::vector<Owned> annotations)
{
    Clear();
    // Cuts the list into full blocks and a rest: 600 annotations become blocks of 256, 256 and 88.
    for (size_t at = 0; at < annotations.size(); at += kBlock) {
        const size_t end = std::min(annotations.size(), at + kBlock);
        m_blocks.emplace_back(std::make_move_iterator(annotations.begin() + static_cast<std::ptrdiff_t>(at)),
                              std::make_move_iterator(annotations.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    Recount(0);
}
