#pragma once
// Up to 64 exhibit ids in a fixed array; an id past the 64th is not kept.
#include <cstdint>
#include <memory>

namespace KestrinConv {

class CExhibitItemList;

class CExhibitIDSet {
public:
    static constexpr int kCapacity = 64;

    void Add(uint32_t id);
    bool Contains(uint32_t id) const;
    void AddUnique(const CExhibitIDSet& other);
    bool Equals(const CExhibitIDSet& other) const;
    void RemoveAt(int index);
    // By the smallest id of each side, an empty side counting as 32767.
    int CompareMinimum(const CExhibitIDSet& other) const;
    bool Intersects(const CExhibitIDSet& other) const;
    std::unique_ptr<CExhibitIDSet> Clone() const { return std::make_unique<CExhibitIDSet>(*this); }
    static std::unique_ptr<CExhibitIDSet> FromExhibits(const CExhibitItemList& exhibits);

    int GetCount() const { return m_count; }
    uint32_t GetAt(int index) const { return m_ids[index]; }

private:
    uint32_t Minimum() const;

    uint32_t m_ids[kCapacity] = {};
    uint16_t m_count = 0;
};

} // namespace KestrinConv
