#include "platform/msi/CMsiHandleTable.h"

CMsiHandleTable& CMsiHandleTable::Process()
{
    static CMsiHandleTable table;
    return table;
}

MSIHANDLE CMsiHandleTable::AddSession(std::shared_ptr<CMsiSession> session)
{
    std::lock_guard lock(m_mutex);
    MSIHANDLE handle = m_next++;
    m_entries[handle].session = std::move(session);
    return handle;
}

MSIHANDLE CMsiHandleTable::AddRecord(UINT fields)
{
    std::lock_guard lock(m_mutex);
    MSIHANDLE handle = m_next++;
    m_entries[handle].fields.resize(size_t(fields) + 1);
    return handle;
}

std::shared_ptr<CMsiSession> CMsiHandleTable::Session(MSIHANDLE handle) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : it->second.session;
}

bool CMsiHandleTable::SetRecordField(MSIHANDLE handle, UINT field, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(handle);
    if (it == m_entries.end() || it->second.session || field >= it->second.fields.size())
        return false;
    it->second.fields[field] = value;
    return true;
}

bool CMsiHandleTable::RecordText(MSIHANDLE handle, std::string& text) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(handle);
    if (it == m_entries.end() || it->second.session)
        return false;
    text = it->second.fields[0];
    return true;
}

bool CMsiHandleTable::Close(MSIHANDLE handle)
{
    std::lock_guard lock(m_mutex);
    return m_entries.erase(handle) == 1;
}
