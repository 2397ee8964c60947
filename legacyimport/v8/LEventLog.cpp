/*
 * Keeps the event log of a case folder as a file of 8-byte records and hands out one shared log
 * object per folder. A caller gets the log from GetCaseEventLog, calls Open, then AddEvent or
 * ReadEvents, then Close. Between Open and Close m_lock stays held, shared for reading and
 * exclusive for writing, while m_mutex guards the handle, mode, reader count and queue within
 * single calls. New events go through the m_pending queue, so a failed write leaves them there for
 * a later AddEvent. The code table translates between event numbers and the two characters stored
 * in a record.
 */
#include "legacyimport/v8/LEventLog.h"

#include "foundation/files/LFileInfo.h"
#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/v8/V8File.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace QVFC {

namespace {

// Two characters per event number, in number order.
const char kCodeTable[kV8EventCount * 2 + 1] = "        uxdxcidiuinilicgdgngigct    etntdtotst  ftltxtytcqdqcada"
                                               "              ptmalela            mt  cxsxfx";

// Indexed by event number, so the order is fixed: InvalidEvent has to stay at index 38, the value
// of kV8InvalidEvent.
const char* const kNames[kV8EventCount] = {
    "CaseCreatedEvent",
    "CaseDeletedEvent",
    "CaseNameChangedEvent",
    "CurrentIssuesChangedEvent",
    "IndexUpdatedEvent",
    "IndexDeletedEvent",
    "IssueCreatedEvent",
    "IssueDeletedEvent",
    "IssueUndeletedEvent",
    "IssueNameChangedEvent",
    "IssueColorChangedEvent",
    "TranscriptGroupCreatedEvent",
    "TranscriptGroupDeletedEvent",
    "TranscriptGroupNameChangedEvent",
    "TranscriptGroupIDsChangedEvent",
    "TranscriptCreatedEvent",
    "TranscriptOpenedEvent",
    "TranscriptClosedEvent",
    "TranscriptDeletedEvent",
    "TranscriptNameChangedEvent",
    "TranscriptDateChangedEvent",
    "TranscriptCommentsChangedEvent",
    "TranscriptStatusChangedEvent",
    "TranscriptVideoFolderChangedEvent",
    "TranscriptFirstPageChangedEvent",
    "TranscriptNumLinesPerPageChangedEvent",
    "TranscriptConnectedEvent",
    "TranscriptDisconnectedEvent",
    "QuickAnnoCreatedEvent",
    "QuickAnnoDeletedEvent",
    "IssueAnnoCreatedEvent",
    "IssueAnnoDeletedEvent",
    "TextLineAppendedEvent",
    "TextLineUnappendedEvent",
    "TextLineUpdatedEvent",
    "AsyncGetHostByNameEvent   ",
    "AsyncSelectEvent,",
    "TimerEvent",
    "InvalidEvent",
    "TranscriptNumLinesChangedEvent",
    "auto tag modified",
    "TranscriptExhibitLinksChangedEvent",
    "TranscriptAutoHLsChangedEvent",
    "MessageCreatedEvent",
    "MessageSelectedEvent",
    "MessageDeletedEvent",
    "MessagePinnedEvent",
    "MessageUnpinnedEvent",
    "MessageSavedEvent",
    "TranscriptModifiedEvent",
    "AnnoFilterChangedEvent",
    "IndexCreatedEvent",
    "IndexingStartedEvent",
    "IndexingCompletedEvent",
};

// Low byte first whatever the machine's own order: 300 in 4 bytes becomes 2C 01 00 00. bytes may
// be at most 4, the width of value.
void PutLE(unsigned char* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetLE(const unsigned char* in, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

bool FileExists(const LString& path)
{
    LFileInfo info(V8OsPath(path.c_str()));
    return info.Exists();
}

// The result is not checked here; Open tries again while the file is missing and throws if it
// cannot be opened.
void CreateEmpty(const LString& path)
{
    LRawFile file = OpenV8File(path.c_str(), 1, 0);
}

} // namespace

// Splits the table once into null-terminated strings that callers may keep, as they are static.
// Event 6 takes characters 12 and 13, "ci".
const char* V8EventCode(int event)
{
    static char codes[kV8EventCount][3];
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < kV8EventCount; ++i) {
            codes[i][0] = kCodeTable[2 * i];
            codes[i][1] = kCodeTable[2 * i + 1];
            codes[i][2] = 0;
        }
    });
    return event >= 0 && event < kV8EventCount ? codes[event] : nullptr;
}

const char* V8EventName(int event)
{
    return event >= 0 && event < kV8EventCount ? kNames[event] : nullptr;
}

// The lowest matching number wins, so two blanks, shared by several events, give 0, while "ca"
// gives 30.
int V8EventForCode(const char code[2])
{
    for (int i = 0; i < kV8EventCount; ++i)
        if (kCodeTable[2 * i] == code[0] && kCodeTable[2 * i + 1] == code[1])
            return i;
    return kV8InvalidEvent;
}

LEventLog::LEventLog(const char* path) : m_path(path ? path : "")
{
    if (!m_path.empty() && !FileExists(m_path))
        CreateEmpty(m_path);
}

LEventLog::~LEventLog()
{
    m_file.Close();
}

// limitMs bounds only the opening of the file, not the wait for m_lock. A caller whose Open threw
// holds nothing and must not call Close, which could release another holder.
void LEventLog::Open(int mode, uint32_t limitMs)
{
    LTrace trace("LEventLog", "Open");
    bool reading = mode == modeRead;
    // Taken before m_mutex: waiting for m_lock with m_mutex held would block the Close that has to
    // release it.
    if (reading)
        m_lock.ReadLock();
    else
        m_lock.WriteLock();
    LScopedLock lock(m_mutex);
    // A reader reuses the handle another reader has open. It opens its own when the last counted
    // reader closed the file while this one was waiting for m_mutex.
    if (!m_file.IsOpen() || m_mode != mode || !reading) {
        if (!FileExists(m_path))
            CreateEmpty(m_path);
        m_file = OpenV8File(m_path.c_str(), reading ? 0 : 1, limitMs);
    }
    if (!m_file.IsOpen()) {
        // Saved first, since the unlock calls below may change errno.
        int error = errno;
        if (reading)
            m_lock.ReadUnlock();
        else
            m_lock.WriteUnlock();
        LString text;
        text.Format("Failed to open event log %s in %d seconds: %s (errno %d)", m_path.c_str(),
                    static_cast<int>(limitMs), std::strerror(error), error);
        trace.Error("%s: %s", m_path.c_str(), text.c_str());
        throw V8Exception(text);
    }
    m_mode = reading ? modeRead : modeWrite;
    if (reading)
        ++m_readers;
}

// Goes by m_mode, not by who calls, so each successful Open needs exactly one Close. On a closed
// log it does nothing.
void LEventLog::Close()
{
    LTrace trace("LEventLog", "Close");
    LScopedLock lock(m_mutex);
    if (m_mode == modeWrite) {
        m_file.Close();
        m_mode = modeClosed;
        m_lock.WriteUnlock();
    } else if (m_mode == modeRead) {
        // The readers share one handle: only the last of them, as counted here, closes it.
        if (--m_readers <= 0) {
            m_readers = 0;
            m_file.Close();
            m_mode = modeClosed;
        }
        m_lock.ReadUnlock();
    }
}

bool LEventLog::AddEvent(int event, int number, uint32_t position)
{
    SV8Event record;
    record.m_event = event;
    // Keeps the low 16 bits: 70000 is stored as 4464.
    record.m_number = static_cast<uint16_t>(number);
    record.m_position = position;
    return AddEvent(record);
}

// False does not mean the event is lost: it stays queued, and adding it again would log it twice.
// Neither Open nor Close writes the queue; only the next AddEvent does, oldest first.
bool LEventLog::AddEvent(const SV8Event& event)
{
    LTrace trace("LEventLog", "AddEvent");
    LScopedLock lock(m_mutex);
    m_pending.push_back(event);
    if (!m_file.IsOpen()) {
        trace.Error("%s: is NOT open - event stored (%d events)", m_path.c_str(), static_cast<int>(m_pending.size()));
        return false;
    }
    if (!WritePending()) {
        trace.Error("%s: failed to write an event - %d events stored", m_path.c_str(),
                    static_cast<int>(m_pending.size()));
        return false;
    }
    return true;
}

// The caller holds m_mutex and has checked that the file is open.
bool LEventLog::WritePending()
{
    int64_t end = m_file.Seek(0, LRawFile::seekEnd);
    if (end < 0)
        return false;
    while (!m_pending.empty()) {
        const SV8Event& event = m_pending.front();
        const char* code = V8EventCode(event.m_event);
        unsigned char record[8];
        record[0] = static_cast<unsigned char>(code ? code[0] : ' ');
        record[1] = static_cast<unsigned char>(code ? code[1] : ' ');
        PutLE(record + 2, event.m_number, 2);
        PutLE(record + 4, event.m_position, 4);
        if (m_file.Write(record, 8) != 8 || !m_file.Flush()) {
            // A torn record would shift every later one: the file goes back to where it ended,
            // and the event stays queued for the next try.
            m_file.Seek(static_cast<int32_t>(end), LRawFile::seekBegin);
            m_file.SetEndOfFile();
            return false;
        }
        // Moves past each finished record, so a later failure cuts off only its own. With 80 bytes
        // in the log and the second of two events failing, the file is cut back to 88.
        end += 8;
        m_pending.pop_front();
    }
    return true;
}

// position must be a record boundary: 0 or a value returned earlier. Records are added to events
// without clearing it, and a closed log or failed seek returns position unchanged.
uint32_t LEventLog::ReadEvents(uint32_t position, std::vector<SV8Event>& events)
{
    LTrace trace("LEventLog", "ReadEvents");
    LScopedLock lock(m_mutex);
    if (!m_file.IsOpen()) {
        trace.Error("%s: is NOT open!", m_path.c_str());
        return position;
    }
    if (m_file.Seek(static_cast<int32_t>(position), LRawFile::seekBegin) < 0)
        return position;
    unsigned char record[8];
    for (;;) {
        int n = 0;
        // A read may deliver fewer bytes than asked for, so the pieces are gathered until the
        // record is full or nothing more comes.
        while (n < 8) {
            int got = m_file.Read(record + n, 8 - n);
            if (got <= 0)
                break;
            n += got;
        }
        if (n < 8)
            break;
        SV8Event event;
        event.m_event = V8EventForCode(reinterpret_cast<const char*>(record));
        event.m_number = static_cast<uint16_t>(GetLE(record + 2, 2));
        event.m_position = GetLE(record + 4, 4);
        events.push_back(event);
    }
    // Started at 16 and stopped at 43, 27 bytes were read, 3 of them beyond the last whole record,
    // so the answer is 40.
    int64_t at = m_file.Tell();
    if (at < 0)
        return position;
    // A trailing piece of a record is not read: the next reading starts at it.
    return static_cast<uint32_t>(at - (at - position) % 8);
}

size_t LEventLog::GetPendingCount()
{
    LScopedLock lock(m_mutex);
    return m_pending.size();
}

// The registry lock covers both lookup and creation, so two threads cannot make two logs for one
// folder; each would have its own m_lock, and writers would no longer exclude each other.
LEventLog* GetCaseEventLog(const char* path)
{
    static std::mutex registryMutex;
    static std::map<std::string, LEventLog*>* registry = new std::map<std::string, LEventLog*>;
    std::lock_guard<std::mutex> lock(registryMutex);
    LString logPath = GetCaseLogPath(path);
    LString key = logPath;
    key.MakeLower();
    auto found = registry->find(key);
    if (found != registry->end())
        return found->second;
    // Kept for the life of the process: readers of every case folder find their log again.
    LEventLog* log = new LEventLog(logPath.c_str());
    // The registry's own reference, which is never given back.
    log->AddRef();
    registry->emplace(key, log);
    return log;
}

// The source is opened first, so a missing one leaves the target untouched. A failure during the
// copy leaves the target incomplete.
bool CopyV8File(const char* source, const char* target)
{
    if (!source || !target)
        return false;
    LRawFile in = OpenV8File(source, 0, 0);
    if (!in.IsOpen())
        return false;
    LRawFile out = OpenV8File(target, 2, 0);
    if (!out.IsOpen())
        return false;
    char buffer[65536];
    for (;;) {
        int n = in.Read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.Write(buffer, n) != n)
            return false;
    }
    return out.Flush();
}

} // namespace QVFC
