#pragma once
// Well-known folders as process-wide texts, each ending with one path separator so callers only
// append their own sub-folders and file names. The Windows folders map to these:
//
//   user's documents             the XDG documents folder (XDG_DOCUMENTS_DIR of
//                                $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Documents
//   user's application data      $XDG_DATA_HOME (default ~/.local/share)
//   user's local application data  $XDG_STATE_HOME (default ~/.local/state)
//   program files                the folder above the running program's folder
//   program folder               the running program's folder
//   common templates, documents, start menu, programs, start-up, desktop, favourites and
//   application data             $TAVREL_HOME/common/<Templates, Documents, StartMenu, Programs,
//                                Startup, Desktop, Favorites, AppData>, made when missing
//                                (folders shared by every user would need root rights)
//
// Paths are POSIX paths, so the separator is '/'.
#include "foundation/text/LString.h"

namespace QVFC {

struct ShellFolderPaths {
    LString commonTemplates;
    LString commonDocuments;
    LString commonStartMenu;
    LString commonPrograms;
    LString commonStartup;
    LString commonDesktop;
    LString commonFavorites;
    LString commonAppData;
    LString myDocuments;
    LString programFiles;
    LString appData;
    LString localAppData;
    LString programFolder;
};

// The process-wide paths (filled by InitShellFolderPaths) and whether they were filled.
ShellFolderPaths& ShellFolders();
bool ShellFoldersInitialised();

bool InitShellFolderPaths();
void GetMyDocumentsPath(LString& out);
// Stores the two sub-folder names and the trailing-separator option and fills the paths anew.
void ConfigureShellFolderPaths(const char* firstName, const char* secondName, bool trailingSeparator);

class CShellFolderConfig {
public:
    CShellFolderConfig(const char* firstName, const char* secondName, bool trailingSeparator)
    {
        ConfigureShellFolderPaths(firstName, secondName, trailingSeparator);
    }
};

LString GetCurrentFolderPath();
// There are no drive letters here: always empty.
LString GetCurrentDriveText();

} // namespace QVFC
