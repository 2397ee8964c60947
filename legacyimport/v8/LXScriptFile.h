#pragma once
// The script file of a version 8 case folder, "xscripts": one text record per transcript,
// appended at the end; a change appends the new version and marks the old one deleted with a
// '!' over its first byte. The transcript identifiers and text digests of its records live in
// the folder's transcript index, which this reader keeps in step.
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "foundation/threads/LMutex.h"
#include "legacyimport/v8/LAnnoFile.h"
#include "legacyimport/v8/LTransIDXFile.h"

#include <vector>

namespace QVFC {

struct SV8Transcript {
    int m_number = -1;
    LDate m_date;
    LString m_name;
    int m_firstPage = 1;
    int m_linesPerPage = 25;
    LString m_textPath;
    int m_c = 0;
    LString m_comments;
    int m_lines = 0;
    int m_pages = 0;
    LIdent m_connection;
    int m_to = 0;
    LString m_videoFolder;
    LIdent m_transId;
    LIdent m_digest;
    int m_position = -1;
    int m_deleted = 0;
};

class LXScriptFile : public LRefCount {
public:
    // Opens the folder's transcript index, creating it empty when missing.
    explicit LXScriptFile(const LString& path);
    ~LXScriptFile() override;
    LXScriptFile(const LXScriptFile&) = delete;
    LXScriptFile& operator=(const LXScriptFile&) = delete;

    void GetTranscripts(std::vector<SV8Transcript>& out);
    void GetTranscript(SV8Transcript& out, int number);
    void GetTranscriptByTransId(SV8Transcript& out, const LIdent& id);
    void GetTranscriptByDigest(SV8Transcript& out, const LIdent& digest);
    // The record's number, -1 when none could be given or the record was not written.
    int AddTranscript(SV8Transcript& record, bool writeEvents);
    bool UpdateTranscript(int number, SV8Transcript& record, bool writeEvents);
    bool DeleteTranscript(int number, bool writeEvents);
    bool DeleteTranscriptAt(int position, bool writeEvents);
    bool Compact();
    uint32_t GetSize() const { return m_size; }

    static LIdent ComputeDigest(const LString& path);

private:
    void Reload();
    void Refresh();
    void Synchronise(SV8Transcript& record);
    int AppendRecord(LRawFile& file, SV8Transcript& record, ScopedLog* log, bool writeEvents);
    bool WriteRecord(LRawFile& file, SV8Transcript& record);
    bool MarkDeleted(LRawFile& file, SV8Transcript& record, ScopedLog* log, bool writeEvents);
    bool DeleteRecord(SV8Transcript& record, ScopedLog& log, bool writeEvents);
    template <class Match>
    void Get(SV8Transcript& out, Match match);

    LString m_path;
    LString m_folder;
    LDate m_modified;
    uint32_t m_size = 0;
    bool m_read = false;
    LMutex m_mutex;
    std::vector<SV8Transcript> m_records;
    TPtr<LTransIDXFile> m_index;
};

} // namespace QVFC
