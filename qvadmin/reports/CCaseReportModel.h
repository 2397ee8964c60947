#pragma once
// What the case report tree shows, without a window: the case at the root with its groups,
// users, offline users, open users and custom categories, merged in place from each load (a
// new case rebuilds the tree); the placeholders of an unmanaged case; inactive users only
// while the document shows them; the entities of the items, their tips, what a drop on the
// Groups or Users folder adds, and the menus and commands of the case, its groups and users.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CReportTreeWriter.h"
#include "qvadmin/views/IReportTree.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What one load brings.
struct SCaseReportData {
    QVDB::SCaseEntry entry; // no identifier: the window shows no case
    CAdminDoc::QuarrelMultimap groups;
    CAdminDoc::UserMultimap users, offlineUsers, openUsers;
    std::vector<QVFC::LString> categories;
};

class CCaseReportModel {
public:
    using Item = IReportTree::Item;
    enum Folder { eGroups = 0, eUsers = 1, eOffline = 2, eOpen = 3, eCategories = 4, eFolders = 5 };
    static constexpr const char* kFolderText[eFolders] = {"Groups", "Users", "Offline Users", "Open Users",
                                                          "Custom Category "};
    static constexpr int kFolderImage[eFolders] = {13, 6, 11, 9, 23};
    static constexpr const char* kAllGroups = "[All Groups have access]";
    static constexpr const char* kAllUsers = "[All Users have access]";

    CCaseReportModel(CAdminDoc* doc, IReportTree& tree)
        : m_pDoc(doc), m_tree(tree), m_writer(tree, kFolderText, kFolderImage)
    {
    }

    // Brings the tree in step with the load (user-interface thread, the load lock held); the
    // loaded sets are used up. showInactive: whether inactive users are listed (the document's
    // option).
    void Merge(SCaseReportData& loaded, bool showInactive);

    bool ShowsCase() const { return !m_shownCase.m_ident.IsEmpty() && Root(); }
    const QVDB::SCaseEntry& ShownCase() const { return m_shownCase; }
    Item Root() const { return m_writer.Root(); }
    Item FolderItem(Folder folder) const { return m_writer.Folder(folder); }

    // The entity of an item: the root the case, items of the group and user folders theirs;
    // folders, placeholders and categories none.
    CEntity EntityOf(Item item) const;
    // "Case: …\nPath: …\nClient-Matter: …" for the root, "User: …\nUsername: …\nUser Type: …"
    // for a user item, else empty.
    std::string ToolTip(Item item) const;
    // Dropped groups on "Groups" or users on "Users" are added to the case; the selection is
    // emptied. True when the report must be loaded again.
    bool Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands);

    // Remove from the case (the Delete key): the selected users of the Users folder, then the
    // selected groups, each call only when it has something to take. True when either changed
    // the case. Open and offline user items are not members and are left alone.
    using RemoveFn = std::function<bool(const QVFC::LIdent& caseIdent, const CEntitySelection& entities)>;
    bool Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers, const RemoveFn& removeGroups) const;

    // The selection by the folder of each item: the case (root), the Users folder's users, the
    // offline and open user items, the groups; the first item that counted, and how many did.
    struct SSelection {
        CEntitySelection cases, users, offlineUsers, openUsers, groups;
        Item first = 0;
        int count = 0;
        bool HasUsers() const { return !users.empty() || !offlineUsers.empty() || !openUsers.empty(); }
    };
    SSelection CollectSelection(const std::vector<Item>& selected) const;

    // The menu of the selection: the case alone 192, one group 194; one user 202 when the user
    // reaches the case only through a group, else 241 for an open-user item or an unmanaged
    // case (without Edit there), else 240 with the document's user types under "Set user type"
    // (the user's own checked); the force and mark items by whether the user has the case open
    // or offline. Several items: 227 when a user is among them, else 228 when a group is;
    // nothing while no case is shown. Remembers the offered user types (SetUserType).
    SContextMenu ContextMenu(const std::vector<Item>& selected);
    // The user types the last menu offered, in the order of their commands.
    const std::vector<std::string>& UserTypeNames() const { return m_typeNames; }
    // The entity of the first selected item that has one: what Edit and Report act on.
    CEntity SingleEntity(const std::vector<Item>& selected) const;

    // ---- the users' commands (each answers whether the report must be loaded again) ----
    // Force close: the selected users, open users and offline users; force open: users and
    // offline users; mark offline: users and open users; mark online: all three. Each
    // document call only for a set that is not empty.
    bool ForceClose(const std::vector<Item>& selected);
    bool ForceOpen(const std::vector<Item>& selected);
    bool MarkOffline(const std::vector<Item>& selected);
    bool MarkOnline(const std::vector<Item>& selected);
    // Command CaseReportTypeFirst + n: the n-th offered user type for each selected user of the
    // Users folder, over a progress window; every changed user's entry goes to the views (hint
    // 6). False when the command names no user type the document knows (not handled).
    bool SetUserType(unsigned command, const std::vector<Item>& selected);
    // "Edit" and a double click, on the first item with an entity: the case's or the group's
    // dialog; a user's dialog within the case when the user has a user type in it, and after
    // OK the user's entry fetched again and sent to the views. False when nothing opened.
    bool Edit(const std::vector<Item>& selected);

private:
    void Clear();
    void MergeGroups(CAdminDoc::QuarrelMultimap& loaded, bool unmanaged);
    void MergeUsers(Folder folder, CAdminDoc::UserMultimap& loaded, CAdminDoc::UserMultimap& shown, bool placeholder,
                    bool showInactive);
    static int UserImage(Folder folder, const QVDB::SUserEntryEx& user);

    using ForceFn = bool (CAdminDoc::*)(const QVFC::LIdent&, const CEntitySelection&);
    bool Force(ForceFn force, std::initializer_list<const CEntitySelection*> sets) const;
    bool Unmanaged() const { return (m_shownCase.m_nState & 2) != 0; }
    void FillUserTypes(SContextMenu& menu, const std::string& checked);

    CAdminDoc* m_pDoc;
    IReportTree& m_tree;
    CReportTreeWriter m_writer;
    std::vector<std::string> m_typeNames;
    QVDB::SCaseEntry m_shownCase;
    CAdminDoc::QuarrelMultimap m_shownGroups;
    CAdminDoc::UserMultimap m_shownUsers[3]; // users, offline, open
};

// The case's relations read through the document on the load thread: a window that shows no
// case delivers an empty entry; a read that fails delivers nothing.
bool LoadCaseReport(CAdminDoc& doc, const CEntity& entity, SCaseReportData& data);
