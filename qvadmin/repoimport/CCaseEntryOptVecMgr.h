#pragma once
// The cases chosen in the import wizard, in order: each a copy of the old repository's case
// entry with its option flags. The wizard's pages add and remove entries, the import engine
// walks them; entries are shared, so a page may keep one after the list lets it go.
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QVDB {

class CCaseEntryOpt {
public:
    enum EOption : uint32_t { eImport = 1, eBuildWordIndex = 2 };

    CCaseEntryOpt() = default;
    CCaseEntryOpt(const SCaseEntry& entry, uint32_t flags) : m_entry(entry), m_nFlags(flags) {}
    virtual ~CCaseEntryOpt() = default;

    const SCaseEntry& GetEntry() const { return m_entry; }
    SCaseEntry& GetEntry() { return m_entry; }
    bool Has(EOption option) const { return (m_nFlags & option) != 0; }

    SCaseEntry m_entry;
    uint32_t m_nFlags = 0;
    int32_t m_nValue = 0;
};

class CCaseEntryOptVecMgr : public std::vector<std::shared_ptr<CCaseEntryOpt>> {
public:
    CCaseEntryOptVecMgr() = default;
    virtual ~CCaseEntryOptVecMgr() = default;

    // Lets every entry go and keeps the storage.
    void Clear() { clear(); }
    // The case entry at the position; null at or past the end.
    SCaseEntry* GetCaseEntry(size_t index) const
    {
        return index < size() && (*this)[index] ? &(*this)[index]->m_entry : nullptr;
    }
};

} // namespace QVDB
