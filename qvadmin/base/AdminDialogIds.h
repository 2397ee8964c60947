#pragma once
// The numbers of the administration dialogs: templates, the controls their logic names (focus,
// tips), message-box flags, string and help ids.
namespace AdminDialogIds {

enum : unsigned {
    kTplErrors = 200,
    kTplUser = 152,
    kTplQuarrel = 154,
    kTplBaseUserChild = 104,
    kTplDefaultOptions = 235,
};

// Controls.
enum : int {
    kIdcFirstName = 1010,
    kIdcLastName = 1011,
    kIdcGroupName = 1010,
    kIdcUserName = 7094,
    kIdcPassword = 7093,
    kIdcConfirmPassword = 1014,
    kIdcAuthDomain = 1122,
    kIdcRefreshPeriod = 1084,
};

// Message-box flags as the system's message boxes take them.
enum : unsigned { kMbOk = 0x00, kMbYesNo = 0x04, kMbIconStop = 0x10, kMbIconInformation = 0x40 };

// Strings.
enum : unsigned {
    kStrUserNameRequired = 61453,
    kStrFirstNameRequired = 61454,
    kStrLastNameRequired = 61455,
    kStrPasswordLength = 61456,
    kStrPasswordMismatch = 61457,
    kStrGroupNameRequired = 61458,
    kStrGroupNameTaken = 61517,
    kStrGroupNotAdded = 61520,
    kStrGroupNotUpdated = 61521,
    kStrRefreshPeriod = 61555,
};

// Help topics.
enum : unsigned {
    kHelpUserAdd = 300,
    kHelpUserEdit = 600,
    kHelpGroupAdd = 200,
    kHelpGroupEdit = 500,
    kHelpDefaultOptions = 2700,
};

} // namespace AdminDialogIds
