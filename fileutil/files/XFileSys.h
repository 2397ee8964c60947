#pragma once
// File operations that need no open handle, and the questions about the machine that the file
// layer answers: status, copy with times and attributes, move, remove, temporary names, the
// program's and the temporary folder, free space, starting programs.
#include "fileutil/files/XFile.h"

#include <cstdint>
#include <string>

class XFileSys : public XFileErrObj {
public:
    XFileSys() = default;
    // The first two characters of the path, in upper case, name the object (the drive).
    explicit XFileSys(const char* path);

    static bool Exists(const char* path);
    bool Remove(const char* path);
    bool Copy(const char* source, const char* destination, bool clearReadOnly, bool createFolder);
    bool CopyData(const char* sourcePath, XFile& destination);
    bool SetStatus(const char* path, const XFileStatus& status);
    bool Touch(const char* path);
    bool GetFileVersion(const char* path, uint32_t& high, uint32_t& low);
    bool MakeTempFileName(const char* prefix, const char* folder, std::string& name);
    std::string CreateUniqueFile(const char* prefix, const char* folder, std::string& name,
                                 const char* extension);
    std::string CreateUniqueTempFile(const char* prefix, std::string& name, const char* extension);
    // Throws CCXException when the copy fails.
    void CopyReplace(const char* source, const char* destination);
    bool MoveByCopy(const char* source, const char* destination);
    bool MoveFile(const char* source, const char* destination);
    void DeleteFolderEntries(const char* folder);
    void ClearReadOnlyTree(const char* folder);
    static uint32_t GetFileSize(const char* path);
    static uint32_t GetOpenFileSize(FILE* stream);
    static bool IsAbsolutePath(const char* text);
    static bool EndsWithNoCase(const char* text, const char* suffix);
    static bool IsFolderWritable(const char* folder);
    bool ShellDeleteFolder(const char* path);

    // The machine.
    static std::string GetModulePath();
    // The folder below an installation's share/ that holds the programs' data files
    // (<prefix>/share/tavrel-admin beside <prefix>/bin).
    static constexpr const char* kInstalledDataFolder = "tavrel-admin";
    // The installation's folders below its prefix (beside <prefix>/bin) of the libraries the
    // programs load and of the helper programs they start.
    static constexpr const char* kInstalledLibraryFolder = "lib/tavrel-admin";
    static constexpr const char* kInstalledHelperFolder = "libexec/tavrel-admin";
    // A file a program loads or starts: buildPath (below the program's folder in the build)
    // when it is there, else the file of its name in the installed folder of that kind below the
    // prefix that programFolder lies in (<prefix>/bin/ or <prefix>/libexec/tavrel-admin/);
    // buildPath when neither is there.
    static std::string FindInstalledFile(const std::string& programFolder, const std::string& buildPath,
                                         const char* installedFolder);
    // Drive and folder of the module holding the address, ending in a separator; empty for null.
    static std::string GetModuleFolder(const void* addressInModule);
    // A folder of this user's own (mode 0700) under $TMPDIR, the runtime folder or /tmp, ending in a
    // separator; made on first use.
    static std::string GetTempPath();
    bool SetCurrentFolder(const char* base, const char* subPath);
    static bool GetDiskFreeSpace(const char* root, uint64_t& freeForCaller, uint64_t& total,
                                 uint64_t& free);
    static bool IsModuleLoaded(const char* name);
    // Starts "\"program\" arguments" (the arguments split as a shell would, never run by one).
    bool RunProgram(const char* program, const char* arguments, int show, bool waitForInput);
    // Opens the file with the desktop's default program; 0 after raising the failure.
    intptr_t ShellOpen(const char* file, const char* folder, int show, void* owner);

private:
    std::string m_second;
};
