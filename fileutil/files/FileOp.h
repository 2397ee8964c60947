#pragma once
// One file named by a path, for the case commands: the path is tidied (blanks trimmed, slashes
// of Windows forms turned into backslashes), failures keep their text in the object and are
// logged under "FileOp".
#include "foundation/files/FileOpCore.h"

#include <cstdint>
#include <string>

class FileOp : public FileOpCore {
public:
    explicit FileOp(const char* path);
    bool SetPath(const char* path);
    // None of read-only, hidden, system, folder, compressed, offline or encrypted.
    bool IsNormalFile();
    // A test run only checks that the file could be deleted.
    bool Delete(bool testRun);
};

// What a test run of a delete asks of one file (its operating-system path): that it opens for
// writing and nobody else holds it. 0, or the Windows error that would stop the delete.
uint32_t ProbeDeletable(const std::string& osPath);

// The path as FileOp and FolderOp keep it: blanks trimmed, at most 259 characters, slashes
// turned into backslashes (an absolute POSIX path keeps its slashes).
QVFC::LString TidyOpPath(const char* path);

// Case file names from a path (tidied first).
QVFC::LString MakeQvsFileName(const char* path);
QVFC::LString MakeQvcFileName(const char* path);
QVFC::LString MakeDirFileName(const char* path);
// Drive and folder, with the folder's trailing separator.
QVFC::LString GetFolderOfPath(const char* path);
// The file's name with the extension ".qvs".
QVFC::LString GetQvsFileTitle(const char* path);
// Replaces the extension of the path in its 260-character buffer.
void ChangeExtension(char* path, const char* extension);
