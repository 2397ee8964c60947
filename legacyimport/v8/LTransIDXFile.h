#pragma once
// The transcript index of a version 8 case folder, transid.idx: per transcript number its
// identifier, the SHA-1 digest of its text file and the text file's name, as binary entries
// appended at the end; a deleted entry keeps its place with '!' over its name's first byte.
#include "foundation/files/LRawFile.h"
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "foundation/threads/LMutex.h"

#include <cstdint>
#include <vector>

namespace QVFC {

struct SV8TransIdEntry {
    int m_number = -1;
    LIdent m_transId;
    LIdent m_digest;
    LString m_name;
    bool m_deleted = false;
    int m_position = -1;
};

class LTransIDXFile : public LRefCount {
public:
    static constexpr uint32_t kMaxField = 20;

    explicit LTransIDXFile(const LString& path);
    ~LTransIDXFile() override;
    LTransIDXFile(const LTransIDXFile&) = delete;
    LTransIDXFile& operator=(const LTransIDXFile&) = delete;

    // Writes the entries from the start of the file (made when missing, emptied past them).
    static TPtr<LTransIDXFile> Create(const LString& path, const std::vector<SV8TransIdEntry>& entries, bool overwrite);

    void Load();
    bool HasChanged();
    void GetEntries(std::vector<SV8TransIdEntry>& out);
    SV8TransIdEntry FindById(int number);
    SV8TransIdEntry FindByName(const LString& name);
    SV8TransIdEntry FindByTransId(const LIdent& id);
    SV8TransIdEntry FindByDigest(const LIdent& digest);
    // entry.m_name is the text file's path; the index keeps its name and extension. False when
    // the file cannot be written or a field is longer than an entry holds.
    bool AddEntry(SV8TransIdEntry& entry);
    bool UpdateEntry(int number, SV8TransIdEntry& entry);
    bool DeleteEntryAt(int position);
    uint32_t GetSize() const { return m_size; }

private:
    void LoadLocked();
    void Refresh();
    static bool Fits(const SV8TransIdEntry& entry);
    static bool WriteEntry(LRawFile& file, SV8TransIdEntry& entry, bool atEnd);
    static bool MarkDeleted(LRawFile& file, const SV8TransIdEntry& entry);
    template <class Match>
    SV8TransIdEntry Find(Match match);

    LString m_path;
    LDate m_modified;
    uint32_t m_size = 0;
    bool m_read = false;
    LMutex m_mutex;
    std::vector<SV8TransIdEntry> m_entries;
};

} // namespace QVFC
