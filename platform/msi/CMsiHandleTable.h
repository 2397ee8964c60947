#pragma once
// The process's installer handles: each names a session or a record until it is closed.
#include "platform/msi/MsiTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMsiSession;

class CMsiHandleTable {
public:
    static CMsiHandleTable& Process();

    MSIHANDLE AddSession(std::shared_ptr<CMsiSession> session);
    MSIHANDLE AddRecord(UINT fields);
    std::shared_ptr<CMsiSession> Session(MSIHANDLE handle) const;
    // Sets a field of a record; false when the handle is no record or the field is out of range.
    bool SetRecordField(MSIHANDLE handle, UINT field, const std::string& value);
    // Field 0 of a record; false when the handle is no record.
    bool RecordText(MSIHANDLE handle, std::string& text) const;
    bool Close(MSIHANDLE handle);

private:
    struct Entry {
        std::shared_ptr<CMsiSession> session;
        std::vector<std::string> fields; // a record: fields 0 to n
    };
    mutable std::mutex m_mutex;
    MSIHANDLE m_next = 1;
    std::map<MSIHANDLE, Entry> m_entries;
};
