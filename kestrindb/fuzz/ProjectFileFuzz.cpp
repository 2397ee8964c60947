// The project file as anybody may have written it. A text is either refused with an exception or
// read; what was read is written again and reads back the same.
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
using fuzzsupport::Check;

// Gives the date to the whole second, so 5 March 2024 07:08:09 becomes 20240305070809 and anything
// finer is not compared.
std::string Stamp(const COleDateTime& date)
{
    return date.Format("%Y%m%d%H%M%S");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Being static, this runs once per process, on the first input, and not again for later ones.
    static const std::string caseFolder = fuzzsupport::ScratchFolder("case.dir");
    (void)caseFolder;
    const std::string path = fuzzsupport::InputFile("case.qvs", data, size);
    const std::string again = fuzzsupport::ScratchFolder() + "/again.qvs";
    CQVProjectFile project;
    // Only a CCXException counts as a refusal; a false answer from Read fails the check instead.
    try {
        Check(project.Read(path), "a read answered false");
    } catch (const CCXException&) {
        return 0;
    }
    // From here on nothing is caught: a project that was read must also write and read back
    // without an exception.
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
    // A file may leave the date without a valid value, and then there is no stamp to compare.
    if (project.GetDateCreated().GetStatus() == COleDateTime::valid)
        Check(Stamp(copy.GetDateCreated()) == Stamp(project.GetDateCreated()), "the date changed");
    // The cast gives null for any other kind of data source, so both pointers are tested before
    // use, and the catalog check below relies on that.
    auto* a = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
    auto* b = dynamic_cast<CQVDataSqlServer*>(copy.GetDataSource());
    Check(a && b && a->GetLocal() == b->GetLocal() && a->GetServer() == b->GetServer(), "the server changed");
    // The catalog is compared only when the server is not local.
    if (!a->GetLocal())
        Check(a->GetCatalog() == b->GetCatalog(), "the catalog changed");
    return 0;
}
