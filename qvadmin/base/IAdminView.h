#pragma once
// What the document of an open repository tells its views: after a change it calls OnUpdate of
// every view it holds (but the sender) with a hint number and, where the hint names one, the
// object it concerns. The views are windows; the document holds them only through this
// interface, so it stays free of the window toolkit. Called on the user-interface thread only.
class IAdminView;

// The hint numbers of a view update and the object each passes.
enum AdminUpdateHint : long {
    eHintNone = 0,            // everything may have changed; no object
    eHintCasesLoaded = 1,     // first load of the cases
    eHintCaseChanged = 2,     // object: the cached case entry (QVDB::SCaseEntry)
    eHintCaseAdded = 3,       //   "
    eHintCaseRemoved = 4,     //   "
    eHintUsersLoaded = 5,
    eHintUserChanged = 6,     // object: the cached user entry (QVDB::SUserEntryEx)
    eHintUserAdded = 7,
    eHintUserRemoved = 8,
    eHintGroupsLoaded = 9,
    eHintGroupChanged = 10,   // object: the cached group entry (QVDB::SQuarrelEntry)
    eHintGroupAdded = 11,
    eHintGroupRemoved = 12,
    eHintUserTypesLoaded = 13,
    eHintUserTypeChanged = 14,
    eHintUserTypeAdded = 15,
    eHintUserTypeRemoved = 16,
    eHintPermissionsLoaded = 17,
    eHintPermissionChanged = 18,
    eHintPermissionAdded = 19,
    eHintPermissionRemoved = 20,
    eHintShownEntity = 21,    // object: the CEntity now shown, or none for the inactive-users option
    eHintListsChanged = 22,
    eHintBulkChangeEnded = 23,
    eHintCaseSelected = 24,   // object: the CEntity to select
    eHintUserSelected = 25,   //   "
    eHintGroupSelected = 26,  //   "
    eHintUserMergeEnded = 27,
    eHintGroupMergeEnded = 28,
    eHintCaseMergeEnded = 29,
    eHintEntryRefetchRemoved = 30,
    // A command that adds many entries at once (the list import) brackets each of its phases
    // with eHintBulkChangeBegun and eHintBulkChangeEnded: the lists take the added rows in
    // between and show them once, at the end, instead of sorting and drawing per entry.
    eHintBulkChangeBegun = 31,
};

class IAdminView {
public:
    virtual ~IAdminView() = default;
    // sender: the view that caused the change, or none; object: as the hint says, or none. The
    // object lives only during the call.
    virtual void OnUpdate(IAdminView* sender, long hint, const void* object) = 0;
};

class CEntity;

// The window a view sits in that shows one entity's report (the repository window): the views
// read the entity shown and ask for another one to be shown.
class IEntityFrame {
public:
    virtual ~IEntityFrame() = default;
    virtual CEntity& GetCurrentEntity() = 0;
    virtual void ShowEntity(const CEntity& entity) = 0;
};
