#pragma once
// The owning sequence behind an annotation set: annotations in blocks of a few hundred, with the
// running counts of the blocks, so that a sorted insertion into a large set moves one block's
// entries rather than the whole array, and an entry is found by its index in logarithmic time.
#include "kestrindb/annotations/CAnnotation.h"

#include <memory>
#include <vector>

class CAnnotationArray {
public:
    using Owned = std::unique_ptr<CGenericAnnotation>;

    int GetCount() const { return m_nCount; }
    // The entry at index (0 to count - 1).
    CGenericAnnotation* At(int index) const;
    // Inserts before the entry at index; index = count appends.
    void Insert(int index, Owned annotation);
    // Destroys the entry at index.
    void Erase(int index);
    void Clear();
    // Every entry in order; the array is left empty.
    std::vector<Owned> TakeAll();
    void Assign(std::vector<Owned> annotations);

private:
    static constexpr size_t kBlock = 256;
    void Locate(int index, size_t& block, size_t& offset) const;
    void Recount(size_t fromBlock);

    std::vector<std::vector<Owned>> m_blocks;
    std::vector<int> m_ends; // entries in blocks 0 to b, for each block b
    int m_nCount = 0;
};
