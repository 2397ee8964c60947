#pragma once
// Copies of rows kept in memory so that a pass over many annotations or entries does not ask
// the table row by row: transcripts by id or by file name, table-of-contents entries by their
// transcript (every row of one in the order added), folders by id.
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowMap.h"

#include <map>
#include <string>

namespace KestrinConv {

class CTranscriptRowCache {
public:
    // The transcript's file name: its GUID with ".rtx" for a realtime transcript (flag 0x10),
    // ".ptx" otherwise.
    static std::string FileNameOf(const CTranscriptAccessor& row)
    {
        return row.szGUID + ((row.dwFlags & 0x10) != 0 ? ".rtx" : ".ptx");
    }

    // A later row of a key already there is not stored.
    void AddById(const CTranscriptAccessor& row) { m_byId.emplace(row.dwID, row); }
    void AddByFileName(const CTranscriptAccessor& row) { m_byName.emplace(FileNameOf(row), row); }
    // The cached row of the key exactly as it was added, or null.
    const CTranscriptAccessor* FindById(uint32_t id) const
    {
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : &it->second;
    }
    const CTranscriptAccessor* FindByFileName(const std::string& fileName) const
    {
        const auto it = m_byName.find(fileName);
        return it == m_byName.end() ? nullptr : &it->second;
    }
    // The row of a transcript by its GUID, whichever of the two file names it was added under.
    const CTranscriptAccessor* FindByGuid(const std::string& guid) const
    {
        const CTranscriptAccessor* row = FindByFileName(guid + ".ptx");
        return row ? row : FindByFileName(guid + ".rtx");
    }
    size_t GetCount() const { return m_byId.size() + m_byName.size(); }
    void RemoveAll()
    {
        m_byId.clear();
        m_byName.clear();
    }

private:
    std::map<uint32_t, CTranscriptAccessor> m_byId;
    std::map<std::string, CTranscriptAccessor> m_byName;
};

// Keyed by TranscriptItemID: FindFirst(transcript), then FindNext until null.
class CTOCEntryRowCache : public CKestrinMultiRowMap<uint32_t, CTOCEntryAccessor> {
public:
    void Add(const CTOCEntryAccessor& row) { CKestrinMultiRowMap::Add(row.dwTranscriptID, row); }
};

class CFolderRowCache : public CKestrinUniqueRowMap<uint32_t, CFolderAccessor> {
public:
    void Add(const CFolderAccessor& row) { CKestrinUniqueRowMap::Add(row.dwID, row); }
};

} // namespace KestrinConv
