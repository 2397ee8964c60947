#pragma once
// The administration program's numbers: window messages, command ids, string ids, update hints
// (AdminUpdateHint, IAdminView.h), image indexes of the list and tree views, help ids. The
// texts of the string ids are in the STRINGTABLE resource of qvadmin (res/STRINGTABLE/),
// loaded with LoadResourceString; a string-table message box's help id is its string id.
#include "qvadmin/base/IAdminView.h"

#include <string>

namespace AdminIds {

// ---- window messages ----
enum : unsigned {
    kMsgShowEntity = 1024,    // WM_USER: the child frame shows the report of the CEntity
    kMsgLoadStatus = 1025,    // WM_USER+1: wParam a string id of a load step, lParam 0
    kMsgDocument = 1026,      // WM_USER+2: wParam one of the below, lParam the document
};
enum : unsigned {
    kDocMerge = 0,            // the load ended: merge (CAdminDoc::UpdateEntities)
    kDocLostConnection = 1,   // show 61472 and close the document
    kDocRunRefreshQueues = 2, // run the queued single-entity refreshes
};

// ---- end codes of dialogs and message boxes ----
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// ---- commands ----
enum : unsigned {
    kCmdAddUser = 32804,
    kCmdUpdateSearchIndex = 32952,  // "Update Search Index..."
    kCmdRebuildSearchIndex = 32953, // "Rebuild Search Index..."
};

// ---- strings ----
enum : unsigned {
    kStrOpeningDatabase = 61446,    // "Opening Database ..."
    kStrLoadingCases = 61447,       // "Loading Case Information ..."
    kStrLoadingUsers = 61448,       // "Loading User Information ..."
    kStrLoadingGroups = 61449,      // "Loading Group Information ..."
    kStrLoadDone = 61450,           // "Done!"
    kStrLoadingUserTypes = 61451,   // "Loading User Type Information ..."
    kStrLoadingPermissions = 61452, // "Loading Permission Information"
    kStrCannotConnect = 61471,      // the connection could not be made
    kStrConnectionLost = 61472,     // the connection was lost
    kStrByeBye = 61558,             // "Bye bye!": the document closed
};

// ---- image indexes of the application image list ----
enum : int {
    kImgCasesFolder = 0,       // user report folder: cases
    kImgCaseUnmanaged = 1,
    kImgOpenCasesFolder = 2,   // user report folder: open cases
    kImgOpenCase = 3,
    kImgOfflineCasesFolder = 4, // user report folder: offline cases
    kImgOfflineCase = 5,
    kImgUserActive = 7,
    kImgUserInactive = 8,
    kImgGroupsFolder = 13,     // user report folder: groups
    kImgGroup = 14,
    kImgCaseManaged = 15,
    kImgOpenCaseManaged = 16,
    kImgOfflineCaseManaged = 17,
};

// ---- help ids ----
// A string-table message's help topic is its string id.
constexpr unsigned HelpIdOfString(unsigned stringId)
{
    return stringId;
}

} // namespace AdminIds

// The text of a string id of the program's string table; empty when the table has none.
std::string AdminString(unsigned id);
