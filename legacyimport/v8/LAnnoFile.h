#pragma once
// The annotation file of one transcript of a version 8 case ("<transcript number>.ano"): text
// records of annotations and issue marks, appended at the end, deleted in place by a '!' over
// their first byte. Every operation holds the case folder's event log open (ScopedLog) and
// reports the changes it writes to it when asked to.
#include "foundation/text/LDate.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/threads/LMutex.h"
#include "legacyimport/v8/LEventLog.h"
#include "legacyimport/v8/V8File.h"

#include <cstdint>
#include <vector>

namespace QVFC {

struct SV8Annotation {
    int32_t m_transcript = -1;
    int32_t m_number = -1;
    LString m_guid;
    LString m_user;
    LDate m_date;
    LDate m_date2;
    LString m_note;
    LString m_a;
    int32_t m_p[4] = {-1, -1, -1, -1};
    int32_t m_v[4] = {-1, -1, -1, -1};
    int32_t m_offset = -1;
    bool m_deleted = false;
    bool m_pr = false;
    std::vector<int32_t> m_i;
};

struct SV8IssueMark {
    int32_t m_transcript = -1;
    LString m_guid;
    int32_t m_q = -1;
    LDate m_date;
    int32_t m_i = 0;
    LString m_user;
    int32_t m_offset = -1;
    bool m_deleted = false;
};

// Holds a case event log open for one operation (mode 1 reading, 2 writing).
class ScopedLog {
public:
    ScopedLog(LEventLog* log, int mode, uint32_t waitMs);
    virtual ~ScopedLog();
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;
    bool AddEvent(int event, int number, uint32_t offset);

private:
    LEventLog* m_log;
};

class LAnnoFile : public LRefCount {
public:
    explicit LAnnoFile(const LString& path);
    ~LAnnoFile() override;
    LAnnoFile(const LAnnoFile&) = delete;
    LAnnoFile& operator=(const LAnnoFile&) = delete;

    void GetAnnotations(std::vector<SV8Annotation>& out);
    void GetIssueMarks(std::vector<SV8IssueMark>& out);
    // The record's number; 0 when the file cannot be opened or the record not written.
    int32_t Add(SV8Annotation& annotation, bool write);
    // The q number; -1 on failure.
    int32_t Add(SV8IssueMark& mark, bool write);
    bool DeleteAnnotationByOffset(int32_t offset, bool write);
    bool DeleteIMByOffset(int32_t offset, bool write);
    SV8Annotation FindAnnotationByGuid(const LString& guid);
    SV8Annotation FindAnnotationById(int32_t number);
    SV8Annotation FindAnnotationByOffset(int32_t offset);
    SV8IssueMark FindIssueMarkByGuid(const LString& guid);
    SV8IssueMark FindIssueMarkByNumber(int32_t q);
    SV8IssueMark FindIssueMarkByOffset(int32_t offset);
    bool Update(const LString& guid, SV8Annotation& annotation, bool write);
    // Rewrites the file without its deleted records: issue marks first, then annotations.
    bool Compact();

    const LString& GetPath() const { return m_path; }

private:
    void Parse();
    void Refresh();
    // 1 written, 0 the write failed, -1 no number left to give.
    int Append(LRawFile& file, SV8Annotation& annotation, ScopedLog& log, bool write);
    bool WriteRecord(LRawFile& file, const std::string& bytes, int32_t& offset);
    bool MarkDeleted(LRawFile& file, int32_t offset);
    // The first of the records that matches, read under the lock with the event log open; none
    // when no record matches.
    template <class Record, class Match>
    Record Find(const std::vector<Record>& records, Record none, Match match);

    LString m_path;
    // The number of the file's name, that of every record in it.
    int32_t m_transcript;
    LDate m_modified;
    uint32_t m_size = 0;
    bool m_parsed = false;
    LMutex m_mutex;
    std::vector<SV8Annotation> m_annotations;
    std::vector<SV8IssueMark> m_marks;
};

} // namespace QVFC
