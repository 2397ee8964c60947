#pragma once
// Translates text positions between two versions of a document's text: the paragraphs of the old
// and the new word information are aligned, then the characters inside each changed block of
// paragraphs, and every aligned stretch records its offset between old and new positions.
// Positions inside deleted or inserted text have no counterpart.
#include "viewertechctrl/info/CLCSDiff.h"
#include "viewertechctrl/info/IVTPositionMap.h"
#include "viewertechctrl/info/ParagraphData.h"

#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class IRange {
public:
    virtual T GetStart() const = 0;
    virtual T GetEnd() const = 0;
    virtual ~IRange() = default;
};

class CSimpleRange : public IRange<unsigned long> {
public:
    CSimpleRange(uint32_t start, uint32_t end) : m_start(start), m_end(end) {}
    unsigned long GetStart() const override { return m_start; }
    unsigned long GetEnd() const override { return m_end; }
    virtual void SetStart(uint32_t value) { m_start = value; }
    virtual void SetEnd(uint32_t value) { m_end = value; }

private:
    uint32_t m_start, m_end;
};

// An inclusive range of positions and the offset that takes them to the other version.
class COffsetRange : public IRange<unsigned long> {
public:
    COffsetRange(uint32_t start, uint32_t end, int32_t offset) : m_start(start), m_end(end), m_offset(offset) {}
    unsigned long GetStart() const override { return m_start; }
    unsigned long GetEnd() const override { return m_end; }
    virtual void SetStart(uint32_t value) { m_start = value; }
    virtual void SetEnd(uint32_t value) { m_end = value; }
    int32_t GetOffset() const { return m_offset; }
    // position + offset; 0 (logged) where that would fall below zero.
    uint32_t GetOffsetedPos(uint32_t position) const;

private:
    uint32_t m_start, m_end;
    int32_t m_offset;
};

// Non-overlapping ranges ordered by start; a range of a start already held is not added.
template <class Range>
class CRangeContainer {
public:
    using Ptr = std::shared_ptr<Range>;
    void Add(Ptr range) { m_ranges.insert(std::move(range)); }
    // The range holding the position (start <= position <= end), or null.
    Ptr Find(uint32_t position) const
    {
        auto it = m_ranges.upper_bound(static_cast<unsigned long>(position));
        if (it == m_ranges.begin())
            return nullptr;
        --it;
        return (*it)->GetEnd() >= position ? *it : nullptr;
    }
    size_t Size() const { return m_ranges.size(); }

private:
    using Set = boost::multi_index_container<
        Ptr, boost::multi_index::indexed_by<boost::multi_index::ordered_unique<
                 boost::multi_index::const_mem_fun<IRange<unsigned long>, unsigned long, &IRange<unsigned long>::GetStart>>>>;
    Set m_ranges;
};

class COffsetRangeContainer : public CRangeContainer<COffsetRange> {
public:
    // mapped is 0xFFFFFFFF unless a range holds the position.
    bool FindOffsetedPos(uint32_t position, uint32_t& mapped) const;
};

// A word information's paragraphs as the map compares them: texts trimmed at their end, empty
// ones dropped, those of 40 characters and more hashed.
class CViewerTechParaDatas {
public:
    CViewerTechParaDatas() = default;
    explicit CViewerTechParaDatas(const ParagraphList& paragraphs);
    // An index beyond the list raises std::out_of_range.
    uint32_t GetStart(size_t index) const { return static_cast<uint32_t>(m_items.at(index).m_nStart); }
    size_t GetLength(size_t index) const { return m_items.at(index).m_strText.size(); }
    const std::string& GetText(size_t index) const { return m_items.at(index).m_strText; }
    size_t GetCount() const { return m_items.size(); }
    size_t size() const { return m_items.size(); }
    const ParagraphData& operator[](size_t index) const { return m_items[index]; }

private:
    ParagraphList m_items;
};

template <class ParaDatas>
class CVTPositionMap {
public:
    // Builds the map at once; the lists are read only while it is built.
    CVTPositionMap(const ParaDatas& oldParagraphs, const ParaDatas& newParagraphs)
        : m_old(oldParagraphs), m_new(newParagraphs)
    {
    }
    virtual ~CVTPositionMap() = default;
    virtual void AlignChangedBlock(const std::vector<size_t>& deleted, const std::vector<size_t>& inserted);

    void AddRange(uint32_t oldStart, uint32_t oldEnd, uint32_t newStart, uint32_t newEnd);
    const COffsetRangeContainer& OldToNew() const { return m_oldToNew; }
    const COffsetRangeContainer& NewToOld() const { return m_newToOld; }

protected:
    void BuildMap();

    const ParaDatas& m_old;
    const ParaDatas& m_new;
    COffsetRangeContainer m_oldToNew;
    COffsetRangeContainer m_newToOld;
};

class CTVRVTPositionMap : public CVTPositionMap<CViewerTechParaDatas>, public IVTPositionMap {
public:
    CTVRVTPositionMap(const CViewerTechParaDatas& oldParagraphs, const CViewerTechParaDatas& newParagraphs);
    static std::shared_ptr<CTVRVTPositionMap> Create(const CViewerTechParaDatas& oldParagraphs,
                                                     const CViewerTechParaDatas& newParagraphs);

    void MapOldToNew(uint32_t position, bool& found, uint32_t& mapped) override;
    void MapNewToOld(uint32_t position, bool& found, uint32_t& mapped) override;
};
