#pragma once
// Moving a case of the cases list to another settings-file path: the exclusive lock, the choice
// of the destination, then either a move to another folder (the data folder copied, the
// repository pointed at the new place, the old files removed) or a rename in the same folder
// (the settings file copied, the data folder renamed). The case never loses its files: the
// repository is changed only once the new files are in place, the old files go only after the
// repository points to the new ones, and a failed step takes back what it had made.
//
// The data folder of a case is its settings-file path with the extension "dir"; its case
// file the same path with "qvc".
#include "fileutil/files/FolderOp.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <memory>
#include <string>

class CAdminDoc;
class IProgressWindow;

class CCaseMove : public FolderOpUser {
public:
    enum { eCopying = 0, eDeleting = 2 };

    explicit CCaseMove(CAdminDoc& doc);
    ~CCaseMove() override;
    CCaseMove(const CCaseMove&) = delete;
    CCaseMove& operator=(const CCaseMove&) = delete;

    // The Move command for the case: takes it exclusively (through the installed case
    // management), asks for the destination until one is acceptable or the person cancels,
    // moves or renames the case and refreshes it in the document. True when the case moved.
    bool Run(const QVDB::SCaseEntry& entry);

    // Why a chosen settings-file path (already given ".qvs") is refused: AdminIds::kStrMoveBadDestination
    // when it holds ".dir", when it names no place the system can reach or holds a character
    // a file name cannot (| < > * ? "), or when the file, its
    // case file or its data folder exists; 0 when it is acceptable.
    static unsigned CheckDestination(const std::string& path);

    // Another folder: the data folder is copied, then the settings file as in RenameCase
    // without the data folder, then the old data folder is deleted.
    bool MoveCase(const QVDB::SCaseEntry& entry, const std::string& newPath);
    // The settings file (and, withData, the data folder by a rename) to the new path, then the
    // repository, then the old settings file is deleted.
    bool RenameCase(const QVDB::SCaseEntry& entry, const std::string& newPath, bool withData);

    // FolderOpUser: one file copied or deleted.
    void OnFolderOpFile(const char* path, int* answer) override;

protected:
    // The steps on disk and in the repository, each on paths as the system holds them. A test
    // makes one of them fail.
    virtual bool CanDeleteOld(const std::string& settingsFile, const std::string& dataFolder);
    virtual bool CopyDataFolder(const std::string& from, const std::string& to);
    virtual bool CopySettingsFile(const std::string& from, const std::string& to);
    virtual bool RenameDataFolder(const std::string& from, const std::string& to);
    virtual bool UpdateRepository(const QVDB::SCaseEntry& moved);
    virtual bool DeleteDataFolder(const std::string& folder);
    // Logs a failure as "Failed to delete file <path>: <reason>" with the operation's name.
    virtual bool DeleteFile(const std::string& path, const char* signature);

private:
    void Message(unsigned stringId, const std::string& argument = {});
    void Phase(const char* caption, const std::string& folder, int mode);
    // True when the path was chosen (with ".qvs"), false when the person cancelled.
    bool ChooseDestination(const QVDB::SCaseEntry& entry, const std::string& folder, const std::string& file,
                           std::string& chosen);

    CAdminDoc& m_doc;
    std::unique_ptr<IProgressWindow> m_pMoveProgress;
    int m_nMoveFiles = 0;
    int m_nMoveMode = eCopying;
};
