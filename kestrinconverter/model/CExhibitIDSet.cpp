/*
 * Keeps exhibit ids at the front of a fixed array in the order they were added, so the first
 * m_count slots are the contents and searches stop there. Add does not look for duplicates;
 * AddUnique asks Contains first, and Equals and Intersects rest on the same linear search, so the
 * order of the ids plays no part in them.
 */
#include "kestrinconverter/model/CExhibitIDSet.h"

#include "kestrinconverter/model/CKestrinLists.h"

#include <algorithm>

namespace KestrinConv {

void CExhibitIDSet::Add(uint32_t id)
{
    if (m_count < kCapacity)
        m_ids[m_count++] = id;
}

bool CExhibitIDSet::Contains(uint32_t id) const
{
    return std::find(m_ids, m_ids + m_count, id) != m_ids + m_count;
}

void CExhibitIDSet::AddUnique(const CExhibitIDSet& other)
{
    for (int i = 0; i < other.m_count; ++i) {
        if (!Contains(other.m_ids[i]))
            Add(other.m_ids[i]);
    }
}

bool CExhibitIDSet::Equals(const CExhibitIDSet& other) const
{
    if (m_count != other.m_count)
        return false;
    for (int i = 0; i < m_count; ++i) {
        if (!other.Contains(m_ids[i]))
            return false;
    }
    return true;
}

void CExhibitIDSet::RemoveAt(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // Shifts the tail left over the removed id: taking index 1 from {7, 8, 9} leaves {7, 9, 9},
    // and the next line drops the count to 2 and zeroes the freed slot.
    std::copy(m_ids + index + 1, m_ids + m_count, m_ids + index);
    m_ids[--m_count] = 0;
}

uint32_t CExhibitIDSet::Minimum() const
{
    return m_count == 0 ? 32767u : *std::min_element(m_ids, m_ids + m_count);
}

int CExhibitIDSet::CompareMinimum(const CExhibitIDSet& other) const
{
    uint32_t a = Minimum(), b = other.Minimum();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool CExhibitIDSet::Intersects(const CExhibitIDSet& other) const
{
    for (int i = 0; i < m_count; ++i) {
        if (other.Contains(m_ids[i]))
            return true;
    }
    return false;
}

std::unique_ptr<CExhibitIDSet> CExhibitIDSet::FromExhibits(const CExhibitItemList& exhibits)
{
    auto set = std::make_unique<CExhibitIDSet>();
    for (int i = 0; i < exhibits.GetCount() && i < kCapacity; ++i)
        set->Add(exhibits.GetAt(i)->ID);
    return set;
}

} // namespace KestrinConv
