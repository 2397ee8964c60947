#pragma once
// What the older-project fuzz targets share: the input as a file of a private folder, and one
// throw-away SQLite case per process (the embedded server in that folder) to write into.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/mfc/CString.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace oldprojectfuzz {

inline const std::string& Folder()
{
    // The registry store and the settings of this run stay in its folder.
    static const bool home = setenv("TAVREL_HOME", fuzzsupport::ScratchFolder("home").c_str(), 1) == 0;
    (void)home;
    return fuzzsupport::ScratchFolder();
}

// The input as the file of that name in the folder; its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    Folder();
    return fuzzsupport::InputFile(name, data, size);
}

// The process's case, made and opened on first use.
inline CKestrinDB& Case()
{
    static std::unique_ptr<CKestrinDB> database = [] {
        const std::string server = "(embedded)" + Folder() + "/server";
        const std::string dataPath = Folder() + "/case/Case.mdf";
        std::filesystem::create_directories(Folder() + "/case");
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText("", login);
        writer.EncryptText("", password);
        writer.WriteLoginInfo(server, login, password, false);
        CString catalog(("Fuzz_" + std::to_string(getpid())).c_str());
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, server.c_str(), dataPath.c_str(), false, true, true, nullptr);
        auto db = std::make_unique<CKestrinDB>();
        UpgradeCallbackPtr none;
        if (!db->Open("", "", catalog.str().c_str(), server.c_str(), false, dataPath.c_str(), "Case", true, none)) {
            std::fprintf(stderr, "OldProjectFuzzCase: the case does not open\n");
            std::abort();
        }
        return db;
    }();
    return *database;
}

} // namespace oldprojectfuzz
