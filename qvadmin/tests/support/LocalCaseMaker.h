#pragma once
// Local cases as an older installation left them, for the import tests and benchmarks: the
// embedded local instance registered as the machine's local server, and a project file
// "<title>.qvp" naming a case database on it beside a content folder with one file.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/registry/RegKeyHandle.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace admintest {

constexpr const char* kLocalCaseServer = "(embedded)";

inline bool SetLocalCaseRegString(HKEY root, const std::string& key, const std::string& name,
                                  const std::string& value)
{
    RegKeyHandle handle;
    return RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.Receive(), nullptr) ==
               ERROR_SUCCESS &&
           RegSetValueExA(handle.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// Registers the embedded instance as the local server with an empty login; false when a
// setting cannot be stored.
inline bool PrepareLocalCaseServer()
{
    if (!SetLocalCaseRegString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "LocalSQLInstance",
                               kLocalCaseServer) ||
        !SetLocalCaseRegString(HKEY_LOCAL_MACHINE,
                               std::string("SOFTWARE\\Microsoft\\Microsoft SQL Server\\") + kLocalCaseServer +
                                   "\\MSSQLServer\\CurrentVersion",
                               "CurrentVersion", "16.0"))
        return false;
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, password;
    writer.EncryptText("", login);
    writer.EncryptText("", password);
    return writer.WriteLoginInfo(kLocalCaseServer, login, password, false);
}

// Makes the local case "<folder>/<title>.qvp" over a new database of that catalog; answers the
// project file's path, empty when it could not be written.
inline std::string MakeLocalCase(const std::filesystem::path& folder, const std::string& title,
                                 const std::string& catalogName, const std::string& comments = "50% settled")
{
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (title + ".qvp")).string();
    CString catalog(catalogName.c_str());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(catalog, kLocalCaseServer, path.c_str(), false, true, false, nullptr);
    CQVProjectFile project(path);
    auto* source = new CQVDataSqlServer;
    source->SetCatalog(catalog.str());
    source->SetServer(kLocalCaseServer);
    project.SetDataSource(source);
    project.SetCaseName(title + " v Jones");
    project.SetComments(comments);
    if (!project.Write(path, false))
        return {};
    const std::filesystem::path content = std::filesystem::path(path).replace_extension(".dir");
    std::filesystem::create_directories(content);
    std::ofstream(content / "note.txt") << "note";
    return path;
}

} // namespace admintest
