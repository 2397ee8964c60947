#pragma once
// The administration program's numbers, each defined here once: command ids of the menus, keys,
// toolbar and context menus, window messages, dialog templates and the controls their logic
// names, string ids, update hints (AdminUpdateHint, IAdminView.h), image indexes of the list and
// tree views, help ids. Message-box flags and answers are those of IUIServices
// (fileutil/XMessageBox.h). The texts of the string ids are in the STRINGTABLE resource of
// qvadmin (res/STRINGTABLE/), loaded with LoadResourceString; a string-table message box's help
// id is its string id.
#include "fileutil/files/XMessageBox.h"
#include "qvadmin/base/IAdminView.h"

#include <string>

// Command ids of the menus, keys and toolbar (the program's own numbers).
namespace AdminCmd {
enum : unsigned {
    New = 57600,
    Open = 57601,
    Save = 57603,
    Print = 57607,
    PrintDirect = 57608,
    PrintPreview = 57609,
    Copy = 57634,
    Cut = 57635,
    Paste = 57637,
    Undo = 57643,
    About = 57664,
    Exit = 57665,
    HelpTopics = 57667,
    ContextHelp = 57669,
    Help = 57670,
    DefaultHelp = 57671,
    NextPane = 57680,
    PrevPane = 57681,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ManageRepositories = 32820,
    InstallSqlServerRepository = 32919,
    PrivacyStatement = 32964,
    ChangeRepositoryName = 32922,
    ExportCaseList = 32874,
    ExportUserList = 32873,
    ImportRepository8 = 32815,
    ImportRepository910 = 32920,
    ImportList = 32877,
    UpdateQvsFiles = 32924,
    CloseRepository = 32923,
    Refresh = 32875,
    InactiveUsers = 32883,
    NewCase = 32803,
    CopyCase = 32955,
    ImportCase = 32814,
    BatchImport = 32914,
    ExportCase = 32956,
    RevokeAccess = 32958,
    UpgradeCase = 32954,
    UpdateSearchIndex = 32952,
    RebuildSearchIndex = 32953,
    NewUser = 32804,
    ChangeOwnership = 32918,
    NewGroup = 32805,
    ReportAudit = 32963,
    ReportUserTracking = 32965,
    ReportCasePermissions = 32961,
    ReportOfflineUsers = 32962,
    RepositoryReport = 32917,
    DefaultOptions = 32904,
    DeleteUser = 32786,
    PrintCase = 32906, // no menu item; the document's command does nothing
    PrintUser = 32907, // no menu item; the document's command does nothing
};
} // namespace AdminCmd

// Command ids of the context menus (AdminContextMenu); those the menu bars have too are theirs.
namespace ListCmd {
enum : unsigned {
    // cases list (menu 190)
    CaseAddToGroup = 32839,
    CaseAddToUser = 32833,
    CaseEdit = 32790,
    CaseActiveView = 32789,
    CasePrintPermissions = 32946,
    CaseUserTracking = 32966,
    CaseCopy = AdminCmd::CopyCase,
    CaseMove = 32902,
    CaseDelete = 32788,
    CaseUpgrade = AdminCmd::UpgradeCase,
    CaseUpdateIndex = AdminCmd::UpdateSearchIndex,
    CaseRebuildIndex = AdminCmd::RebuildSearchIndex,
    // groups list (menus 245, 246)
    GroupAddToUser = 32837,
    GroupAddToCase = 32836,
    GroupEdit = 32793,
    GroupActiveView = 32792,
    GroupDelete = 32791,
    GroupCopy = 32876,
    // users list (menu 163)
    UserAddToGroup = 32835,
    UserAddToCase = 32834,
    UserEdit = 32794,
    UserActiveView = 32772,
    UserTypePlaceholder = 60000,
    UserTypeFirst = 60001,
    UserTracking = 32967,
    UserActivate = 32812,
    UserDeactivate = 32811,
    UserDelete = AdminCmd::DeleteUser,
    // user report (menus 230, 242, 243, 144, 195, 199, 247)
    ReportTypePlaceholder = 60050,
    ReportTypeFirst = 60051,
    ReportRemove = 32900,
    ReportCaseEdit = 32859,
    ReportCaseReport = 32860,
    ReportRemoveFromCase = 32862,
    ReportForceOpen = 32863,
    ReportForceClose = 32864,
    ReportMarkOnline = 32865,
    ReportMarkOffline = 32866,
    ReportGroupEdit = 32867,
    ReportGroupReport = 32868,
    ReportRemoveFromGroups = 32869,
    ReportUserEdit = 32870,
    ReportPrint = 32908,
    // case report (menus 192, 194, 228, 202, 240, 241, 227)
    CaseReportCaseEdit = 32841,
    CaseReportPrintPermissions = 32909,
    CaseReportGroupEdit = 32843,
    CaseReportGroupReport = 32844,
    CaseReportGroupRemove = 32845,
    CaseReportRemove = 32898,
    CaseReportUserEdit = 32846,
    CaseReportUserReport = 32847,
    CaseReportUserRemove = 32849,
    CaseReportForceClose = 32827,
    CaseReportForceOpen = 32828,
    CaseReportMarkOffline = 32829,
    CaseReportMarkOnline = 32850,
    CaseReportTypeAnchor = 60100,
    CaseReportTypeFirst = 60101,
    // group report (menus 193, 197, 198, 229)
    GroupReportGroupEdit = 32851,
    GroupReportGroupReport = 32852,
    GroupReportCaseEdit = 32853,
    GroupReportCaseReport = 32854,
    GroupReportCaseRemove = 32855,
    GroupReportUserEdit = 32856,
    GroupReportUserReport = 32857,
    GroupReportUserRemove = 32858,
    GroupReportRemove = 32899,
};
} // namespace ListCmd

namespace AdminIds {

// ---- window messages ----
enum : unsigned {
    kMsgShowEntity = 1024,    // WM_USER: the child frame shows the report of the CEntity
    kMsgLoadStatus = 1025,    // WM_USER+1: wParam a string id of a load step
    kMsgDocument = 1026,      // WM_USER+2: wParam one of the below, for the document
};
enum : unsigned {
    kDocMerge = 0,            // the load ended: merge (CAdminDoc::UpdateEntities)
    kDocLostConnection = 1,   // show 61472 and close the document
    kDocRunRefreshQueues = 2, // run the queued single-entity refreshes
};

// ---- end codes of dialogs: those of the message boxes ----
enum : int { kIdOk = XID_OK, kIdCancel = XID_CANCEL, kIdYes = XID_YES, kIdNo = XID_NO };

// ---- dialog templates ----
enum : unsigned {
    kTplErrors = 200,
    kTplUser = 152,
    kTplQuarrel = 154,
    kTplBaseUserChild = 104,
    kTplDefaultOptions = 235,
};

// ---- controls the dialogs' logic names (focus, tips) ----
enum : int {
    kIdcFirstName = 1010,
    kIdcLastName = 1011,
    kIdcGroupName = 1010, // of the group dialog
    kIdcUserName = 7094,
    kIdcPassword = 7093,
    kIdcConfirmPassword = 1014,
    kIdcAuthDomain = 1122,
    kIdcRefreshPeriod = 1084,
    kIdcSessionTimeout = 1144,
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

    // the user, group and default-options dialogs
    kStrUserNameRequired = 61453,
    kStrFirstNameRequired = 61454,
    kStrLastNameRequired = 61455,
    kStrPasswordLength = 61456,
    kStrPasswordMismatch = 61457,
    kStrGroupNameRequired = 61458,
    kStrLoginFailed = 61459,        // the administrator login was refused
    kStrGroupNameTaken = 61517,
    kStrGroupNotAdded = 61520,
    kStrGroupNotUpdated = 61521,
    kStrRefreshPeriod = 61555,

    // moving a case
    kStrMoveBadDestination = 61463, // the destination exists or is no valid path
    kStrMoveUpdateFailed = 61466,   // the repository refused the new location
    kStrMoveWriteFailed = 61467,    // the settings file could not be copied
    kStrMoveCopyFailed = 61468,     // the data folder could not be copied
    kStrCaseNotAccessible = 61529,  // the case's folder cannot be read (%s: the folder)
    kStrCaseFilesLocked = 61545,    // the old case files could not be deleted

    // case management: the exclusive case lock
    kStrCaseAccessedBy = 57682,     // heading: users have the case open (%s: the case)
    kStrCaseAvailableHint = 57683,  // the 30 seconds a released case takes
    kStrCaseBeingAccessed = 61536,  // the case is in use, nobody listed (%s: the case)
    kStrCaseOfflineFor = 61598,     // heading: users have the case offline (%s: the case)

    // the cases list and the document's commands
    kStrCaseNotDeleted = 61473,
    kStrUserNotDeleted = 61474,
    kStrGroupNotDeleted = 61475,
    kStrDeleteCases = 61511,
    kStrGroupsNotCopied = 61515,
    kStrNowUnmanaged = 61537,
    kStrNowManaged = 61538,
    kStrAddNewCase = 61542,         // "Add New Case", also the caption of a case's properties
    kStrCaseInUse = 61553,
    kStrCaseFileGone = 61554,
    kStrCaseFilesMissing = 61556,
    kStrCopyCaseCaption = 61601,
    kStrCopyMany = 61602,

    // the case properties dialog
    kStrCaseNameMissing = 61460,
    kStrCaseNotCreated = 61465,     // the case file could not be made in the folder
    kStrCaseLocationPrompt = 61469,
    kStrCaseEditPrompt = 61470,
    kStrCaseNameTaken = 61516,
    kStrCaseNotAdded = 61518,
    kStrCaseNotUpdated = 61519,
    kStrCaseEditBadPath = 61528,    // an edited case's path names no case file
    kStrCaseEditCaption = 61543,
    kStrCaseBadPath = 61552,

    // the exports
    kStrUnableToWrite = 61513,      // the destination file cannot be written
    kStrUnableToExport = 61514,     // heading of the errors dialog of the user list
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
enum : unsigned {
    kHelpUserAdd = 300,
    kHelpUserEdit = 600,
    kHelpGroupAdd = 200,
    kHelpGroupEdit = 500,
    kHelpDefaultOptions = 2700,
    kHelpProcessInformation = 4013, // results of an operation without a topic of its own
};
// A string-table message's help topic is its string id.
constexpr unsigned HelpIdOfString(unsigned stringId)
{
    return stringId;
}

} // namespace AdminIds

// The text of a string id of the program's string table; empty when the table has none.
std::string AdminString(unsigned id);
