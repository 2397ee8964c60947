#pragma once
// Prepares the folder of a new build from the active one, and deletes a folder with everything
// in it. No object state; the word-index tables' delegate offers these to the search client.
#include <string>

class CCreateSearchDB {
public:
    // Makes the target build folder with its empty files; unless rebuild is set, fills it with
    // copies of the source build's lookups and page, speech and viewer files and its numbered
    // viewer image cache files. The word lookup and the word-index files are made anew by the
    // merge. False when the folder or a copy of a fixed file fails; the copies made stay.
    static bool CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder, int rebuild);
    // Deletes the folder and everything below it, never following a symbolic link. A file that
    // cannot be deleted keeps its folder and the folders above it, and the answer is false.
    static bool DeleteFolderTree(const std::string& folder);

    static bool CreateIndexFiles(const std::string& folder);
    static bool DeleteIndexFolder(const std::string& folder);

    // The fixed files copied into a new build folder, in the order they are copied.
    static const char* const kCopiedFiles[10];

    // Copies the file over the target path through a temporary file in the target's folder
    // renamed into place, so that a reader of the old target keeps reading whole bytes.
    static bool CopyFileReplacing(const std::string& source, const std::string& target);
};
