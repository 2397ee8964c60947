#pragma once
// The file-system steps around a case's word-index folders: an index folder with its empty index
// files, a fresh empty index, and the deletion of an index folder that no search client has open.
#include <cstdint>
#include <string>

class CCreateSearchFiles {
public:
    // The index folder (ending in '/') with its thirteen empty files, in their fixed order. False,
    // with the file that could not be made logged, at the first failure; files made stay.
    static bool CreateIndexFiles(const std::string& folder);
    // A fresh index in the main folder: everything in it goes, then "wheel.0/" and the index
    // folder "0/" with its empty files.
    static bool CreateEmptyIndex(const std::string& mainFolder);
    // Deletes the index folder with everything in it, unless a search client holds its
    // "login.mtx": then the folder stays and the answer is false. A link in the folder's place
    // is removed as a link.
    static bool DeleteIndexFolder(const std::string& folder);

    // The thirteen files of a new index folder, in the order they are made.
    static const char* const kIndexFiles[13];

    // Removes the folder and everything below it without following a symbolic link: a link is
    // removed as a link, what it points at stays. Stops at the first entry that cannot go;
    // 0, or the Win32 error of that entry.
    static uint32_t RemoveTree(const std::string& folder);
};
