// The project file as anybody may have written it. A text is either refused with an exception or
// read; what was read is written again and reads back the same.
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
using fuzzsupport::Check;

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string made = fuzzsupport::ScratchFolder();
        std::filesystem::create_directory(std::string(made) + "/case.dir");
        return std::string(made);
    }();
    return folder;
}

std::string Stamp(const COleDateTime& date)
{
    return date.Format("%Y%m%d%H%M%S");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/case.qvs";
    const std::string again = Folder() + "/again.qvs";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    CQVProjectFile project;
    try {
        Check(project.Read(path), "a read answered false");
    } catch (const CCXException&) {
        return 0;
    }
    Check(project.Write(again, true), "a write answered false");
    CQVProjectFile copy;
    Check(copy.Read(again), "a written file read back false");
    Check(copy.GetDataDir() == project.GetDataDir(), "the data folder changed");
    Check(copy.GetCaseName() == project.GetCaseName() && copy.GetClientMatter() == project.GetClientMatter() &&
              copy.GetComments() == project.GetComments(),
          "the properties changed");
    Check(copy.GetIsSecure() == project.GetIsSecure() && copy.GetRepositoryUID() == project.GetRepositoryUID() &&
              copy.GetCaseUID() == project.GetCaseUID(),
          "the secure properties changed");
    Check(copy.GetVerNum() == project.GetVerNum(), "the version changed");
    if (project.GetDateCreated().GetStatus() == COleDateTime::valid)
        Check(Stamp(copy.GetDateCreated()) == Stamp(project.GetDateCreated()), "the date changed");
    auto* a = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
    auto* b = dynamic_cast<CQVDataSqlServer*>(copy.GetDataSource());
    Check(a && b && a->GetLocal() == b->GetLocal() && a->GetServer() == b->GetServer(), "the server changed");
    if (!a->GetLocal())
        Check(a->GetCatalog() == b->GetCatalog(), "the catalog changed");
    return 0;
}
