// A case's word-index folder from a share or a copy, with symbolic links planted at any of its
// names (to a file, a folder or a missing name outside it), then worked on by every folder and
// file operation of the index: an empty index, index files, a build folder copied from the
// active one, a copy between folders, a client's open with its words-per-file default and a
// converted older wheel, mapped and appended files, a wheel writer, and the deletions. Whatever
// succeeds or fails, nothing outside the case folder changes.
//
// Input: three bytes a step. The first picks the step; the other two pick a folder, a name and
// a link target, or an operation's arguments.
#include "platform/devkitcx/CCXException.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/files/CMemoryMapFile.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/CCreateSearchDB.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
using fuzzsupport::Check;

// Every entry under the folder, a link by its target's name, a file by its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        const std::string name = it->path().string();
        if (fs::is_symlink(status)) {
            entries[name] = "link " + fs::read_symlink(it->path(), error).string();
        } else if (fs::is_directory(status)) {
            entries[name] = "folder";
        } else {
            std::ifstream in(name, std::ios::binary);
            entries[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    Check(!error, "cannot list " + folder);
    return entries;
}

const char* const kFolders[] = {"", "0/", "1/", "wheel.0/", "wheel.1/"};
const char* const kNames[] = {
    "0",           "1",           "wheel.0",   "wheel.1",      "login.mtx",        "build.mtx",
    "text.idx",    "looktext.idx", "para.idx",  "lookword.idx", "lookdoc.idx",      "lookvtim.idx",
    "1.wix",       "1.wir",       "1.vtc",     "2.idz",        "2.idx",            "2.wrd",
    "WordsPerFile.xml", "sub",    "text.raw",  "looktext.raw",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = fuzzsupport::ScratchFolder() + "/";
    static const std::string outside = root + "outside/";
    static const std::string main = root + "case/words.ftr/";
    static bool made = false;
    if (!made) {
        CMemoryMapFile::SetRetrySleep([](uint32_t) {});
        fs::create_directories(outside + "folder/inner");
        fuzzsupport::WriteFixture(outside + "file", "outside bytes");
        fuzzsupport::WriteFixture(outside + "folder/text.idx", "outside index");
        fuzzsupport::WriteFixture(outside + "folder/inner/kept", "kept");
        made = true;
    }
    static const std::map<std::string, std::string> before = Snapshot(outside);
    std::error_code ignored;
    fs::remove_all(root + "case", ignored);
    fs::create_directories(main + "0");
    fs::create_directories(main + "wheel.0");
    fuzzsupport::WriteFixture(main + "0/login.mtx", "");
    fuzzsupport::WriteFixture(main + "0/text.idx", "rows");
    fuzzsupport::WriteFixture(main + "wheel.0/2.idx", std::string(20, '\1'));

    const std::string targets[] = {outside + "file", outside + "folder", outside + "missing",
                                   outside + "folder/text.idx"};
    for (size_t at = 0; at + 3 <= size; at += 3) {
        const uint8_t step = data[at], a = data[at + 1], b = data[at + 2];
        const std::string folder = main + kFolders[a % std::size(kFolders)];
        const std::string path = folder + kNames[b % std::size(kNames)];
        // The index is given its build folders' names, never a name inside a link: what is
        // asked of a name under a folder that is a link would be asked of the link's target.
        const bool throughLink = WordIndexFiles::IsLink(folder);
        const int kind = step % 14;
        if (throughLink && (kind <= 1 || (kind >= 5 && kind <= 7 && !(b & 1)) || (kind >= 9 && kind <= 12)))
            continue;
        switch (kind) {
        case 0: { // a link at a name, put in place of what is there
            fs::remove_all(path, ignored);
            fs::create_directories(folder, ignored);
            fs::create_symlink(targets[(a / 8) % std::size(targets)], path, ignored);
            break;
        }
        case 1:
            fs::create_directories(path, ignored);
            break;
        case 2:
            CCreateSearchFiles::CreateEmptyIndex(main);
            break;
        case 3:
            CCreateSearchFiles::CreateIndexFiles(folder);
            break;
        case 4:
            CCreateSearchDB::CreateBuildIndexFiles(main + "0/", main + std::to_string(b % 3) + "/", a & 1);
            break;
        case 5:
            CCreateSearchFiles::DeleteIndexFolder(b & 1 ? folder : path);
            break;
        case 6:
            CCreateSearchDB::DeleteFolderTree(b & 1 ? folder : path);
            break;
        case 7:
            CCreateSearchFiles::RemoveTree(b & 1 ? folder : path);
            break;
        case 8: {
            CSearchClient client;
            if (client.Open(main, a & 1, nullptr) == ESCR_OK && client.InitSearch() == ESCR_OK)
                client.GetWordWheelResultSet(2, b & 1);
            break;
        }
        case 9: {
            CMemoryMapFile file;
            if (a & 1)
                file.Create(path, 16, true, b & 1);
            else
                file.OpenAppend(path, b & 1) && file.Write("bytes", 5);
            break;
        }
        case 10: {
            CMemoryMapFile file;
            if (a & 1)
                file.OpenResize(path, 32);
            else
                file.OpenReadWrite(path);
            break;
        }
        case 11: {
            std::string error;
            AppendFileBytes(path, "appended", a & 1, error);
            break;
        }
        case 12: {
            CWordWheelFileWriter writer(folder, 2, 1, 1);
            if (writer.OpenForWrite())
                writer.AddWordText("word");
            writer.Close();
            break;
        }
        case 13: {
            // Between two build folders: a folder copied into itself never ends.
            const std::string target = main + kFolders[1 + b % (std::size(kFolders) - 1)];
            if (folder == main || folder == target)
                break;
            CSearchClient client;
            try {
                client.CopyAllFilesFromDirectoryToDirectory(folder, target, nullptr);
            } catch (const CCXException&) {
            }
            break;
        }
        }
        const std::map<std::string, std::string> after = Snapshot(outside);
        Check(after == before, "step " + std::to_string(at / 3) + " (" + std::to_string(kind) +
                                   ") changed what lies outside the case folder");
    }
    return 0;
}
