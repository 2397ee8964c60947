#include "platform/msi/MsiQuery.h"

#include "platform/msi/CMsiHandleTable.h"
#include "platform/msi/CMsiSession.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Copies text into a caller's buffer by the installer's protocol: *size is the buffer's size
// in characters on entry; on return the text's length without its NUL. ERROR_MORE_DATA (with
// as much as fits, NUL-terminated) when the text and its NUL do not fit.
UINT CopyOut(const std::string& text, LPSTR buffer, DWORD* size)
{
    if (!size)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD capacity = buffer ? *size : 0;
    *size = DWORD(text.size());
    if (text.size() + 1 > capacity) {
        if (capacity > 0) {
            std::memcpy(buffer, text.data(), capacity - 1);
            buffer[capacity - 1] = '\0';
        }
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

struct ComponentTable {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::string> paths;
};

ComponentTable& Components()
{
    static ComponentTable table;
    return table;
}

} // namespace

extern "C" {

UINT MsiGetPropertyA(MSIHANDLE install, LPCSTR name, LPSTR value, DWORD* size)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!name)
        return ERROR_INVALID_PARAMETER;
    return CopyOut(session->Property(name).value_or(""), value, size);
}

UINT MsiSetPropertyA(MSIHANDLE install, LPCSTR name, LPCSTR value)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!name || !*name)
        return ERROR_INVALID_PARAMETER;
    session->SetProperty(name, value ? value : "");
    return ERROR_SUCCESS;
}

MSICONDITION MsiEvaluateConditionA(MSIHANDLE install, LPCSTR condition)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return MSICONDITION_ERROR;
    if (!condition)
        return MSICONDITION_NONE;
    std::string text = condition;
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return MSICONDITION_NONE;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Only a bare property name is understood; anything else cannot be evaluated here.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            return MSICONDITION_ERROR;
    return session->Property(text) ? MSICONDITION_TRUE : MSICONDITION_FALSE;
}

MSIHANDLE MsiCreateRecord(UINT fields)
{
    if (fields > 65536)
        return 0;
    return CMsiHandleTable::Process().AddRecord(fields);
}

UINT MsiRecordSetStringA(MSIHANDLE record, UINT field, LPCSTR value)
{
    if (!CMsiHandleTable::Process().SetRecordField(record, field, value ? value : ""))
        return record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}

int MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record)
{
    auto session = CMsiSession::FromHandle(install);
    std::string text;
    if (!session || !CMsiHandleTable::Process().RecordText(record, text))
        return -1;
    if ((type & 0xFF000000u) != INSTALLMESSAGE_INFO)
        return 0; // no other kind of message is asked for: "no action taken"
    session->Log(text);
    return 1; // IDOK
}

UINT MsiCloseHandle(MSIHANDLE handle)
{
    if (handle == 0)
        return ERROR_SUCCESS;
    return CMsiHandleTable::Process().Close(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

UINT MsiGetTargetPathA(MSIHANDLE install, LPCSTR folder, LPSTR path, DWORD* size)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!folder)
        return ERROR_INVALID_PARAMETER;
    auto target = session->TargetPath(folder);
    if (!target)
        return ERROR_DIRECTORY;
    return CopyOut(*target, path, size);
}

UINT MsiSetTargetPathA(MSIHANDLE install, LPCSTR folder, LPCSTR path)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!folder || !*folder || !path || !*path)
        return ERROR_INVALID_PARAMETER;
    session->SetTargetPath(folder, path);
    return ERROR_SUCCESS;
}

INSTALLSTATE MsiGetComponentPathA(LPCSTR product, LPCSTR component, LPSTR path, DWORD* size)
{
    if (!product || !component)
        return INSTALLSTATE_INVALIDARG;
    auto& table = Components();
    std::string found;
    {
        std::lock_guard lock(table.mutex);
        auto it = table.paths.find({product, component});
        if (it == table.paths.end())
            return INSTALLSTATE_UNKNOWN;
        found = it->second;
    }
    if (CopyOut(found, path, size) == ERROR_MORE_DATA)
        return INSTALLSTATE_MOREDATA;
    return INSTALLSTATE_LOCAL;
}

MSIHANDLE MsiStandInOpenSession(LPCSTR root)
{
    std::string folder = root && *root ? root : "/";
    if (folder.front() != '/')
        return 0;
    return CMsiHandleTable::Process().AddSession(std::make_shared<CMsiSession>(folder));
}

UINT MsiStandInGetRoot(MSIHANDLE install, LPSTR root, DWORD* size)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    return CopyOut(session->Root(), root, size);
}

UINT MsiStandInSetInitialProperty(MSIHANDLE install, LPCSTR name, LPCSTR value)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!name || !*name)
        return ERROR_INVALID_PARAMETER;
    session->Prime(name, value ? value : "");
    return ERROR_SUCCESS;
}

UINT MsiStandInAddComponent(LPCSTR product, LPCSTR component, LPCSTR path)
{
    if (!product || !component || !path)
        return ERROR_INVALID_PARAMETER;
    auto& table = Components();
    std::lock_guard lock(table.mutex);
    table.paths[{product, component}] = path;
    return ERROR_SUCCESS;
}

UINT MsiStandInReport(MSIHANDLE install, MsiStandInReportFn report, void* context)
{
    auto session = CMsiSession::FromHandle(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!report)
        return ERROR_INVALID_PARAMETER;
    for (const auto& line : session->LogLines())
        report(context, "log", line.c_str(), nullptr);
    for (const auto& change : session->Changes())
        report(context, "property", change.name.c_str(), change.value ? change.value->c_str() : nullptr);
    for (const auto& [folder, path] : session->TargetPaths())
        report(context, "target", folder.c_str(), path.c_str());
    return ERROR_SUCCESS;
}

} // extern "C"
