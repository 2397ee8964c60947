#pragma once
// The event log of a version 8 case folder, case.log: 8-byte records (a two-letter event code,
// the low 16 bits of a transcript or annotation number, the byte position of the changed record
// in its own file), appended by the programs that change the case's files. One log per folder
// for the life of the process; readers share it and its handle, a writer holds it alone.
#include "foundation/files/LRawFile.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/threads/LMutex.h"
#include "foundation/threads/LRWLock.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace QVFC {

struct SV8Event {
    int m_event = 0;
    uint16_t m_number = 0;
    uint32_t m_position = 0;
};

constexpr int kV8EventCount = 54;
constexpr int kV8InvalidEvent = 38;
// The two characters of an event number (two blanks for the events without a code); null
// outside 0 to 53.
const char* V8EventCode(int event);
// The name of an event number as the table holds it; null outside 0 to 53.
const char* V8EventName(int event);
// The first event number whose code is these two characters; 38 (InvalidEvent) for any other.
int V8EventForCode(const char code[2]);

class LEventLog : public LRefCount {
public:
    enum { modeClosed = 0, modeRead = 1, modeWrite = 2 };

    LEventLog() = default;
    // Creates the file empty when it is missing.
    explicit LEventLog(const char* path);
    ~LEventLog() override;
    LEventLog(const LEventLog&) = delete;
    LEventLog& operator=(const LEventLog&) = delete;

    // Mode 1 reads (shared with other readers), any other mode writes (alone); held until
    // Close. V8Exception when the file cannot be opened within limitMs.
    void Open(int mode, uint32_t limitMs);
    void Close();
    // Queues the event and writes every queued event when the log is open for writing; false
    // when something stays queued (closed or read-only log, failed write).
    bool AddEvent(int event, int number, uint32_t position);
    bool AddEvent(const SV8Event& event);
    // The records from a byte position to the end; answers the position after the last one.
    uint32_t ReadEvents(uint32_t position, std::vector<SV8Event>& events);

    const LString& GetPath() const { return m_path; }
    int GetOpenMode() const { return m_mode; }
    size_t GetPendingCount();

private:
    bool WritePending();

    std::deque<SV8Event> m_pending;
    LString m_path;
    LRawFile m_file;
    LRWLock m_lock;
    LMutex m_mutex;
    int m_mode = modeClosed;
    int m_readers = 0;
};

// The log of the folder of path (any file of the case folder), made on first request. Paths
// that differ only in letter case share one log.
LEventLog* GetCaseEventLog(const char* path);

// Copies a file, replacing the target; false when either path is null or the copy fails.
bool CopyV8File(const char* source, const char* target);

} // namespace QVFC
