#pragma once
// What the group report tree shows, without a window: the group at the root with a "Users"
// folder of its members and a "Cases" folder of its cases, merged in place from each load (another
// group rebuilds the tree). Unmanaged cases are never listed: every group reaches them anyway.
// Inactive users only while the document shows them; the entities of the items, their tips,
// what a drop on either folder adds and what a removal takes out of the group.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CReportTreeWriter.h"
#include "qvadmin/views/IReportTree.h"

#include <functional>
#include <string>
#include <vector>

// What one load brings.
struct SQuarrelReportData {
    QVDB::SQuarrelEntry entry; // no identifier: the window shows no group
    CAdminDoc::CaseMultimap cases;
    CAdminDoc::UserMultimap users;
};

class CQuarrelReportModel {
public:
    using Item = IReportTree::Item;
    enum Folder { eUsers = 0, eCases = 1, eFolders = 2 };
    static constexpr const char* kFolderText[eFolders] = {"Users", "Cases"};
    static constexpr int kFolderImage[eFolders] = {6, 0};
    static constexpr int kGroupImage = 14;
    static constexpr int kCaseImage = 15;

    CQuarrelReportModel(CAdminDoc* doc, IReportTree& tree)
        : m_pDoc(doc), m_tree(tree), m_writer(tree, kFolderText, kFolderImage)
    {
    }

    // Brings the tree in step with the load (user-interface thread, the load lock held); the
    // loaded sets are used up. showInactive: whether inactive users are listed.
    void Merge(SQuarrelReportData& loaded, bool showInactive);

    bool ShowsGroup() const { return !m_shownGroup.m_ident.IsEmpty() && Root(); }
    const QVDB::SQuarrelEntry& ShownGroup() const { return m_shownGroup; }
    Item Root() const { return m_writer.Root(); }
    Item FolderItem(Folder folder) const { return m_writer.Folder(folder); }

    // The entity of an item: the root the group, the items of the two folders theirs.
    CEntity EntityOf(Item item) const;
    // "Case: …\nPath: …\nClient-Matter: …" for a case, "User: …\nUsername: …\nUser Type: …"
    // for a user, else (the group too) empty.
    std::string ToolTip(Item item) const;
    // Dropped users on "Users" or cases on "Cases" are added to the group; the selection is
    // emptied. True when the report must be loaded again.
    bool Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands);
    // The selected users, then the selected cases, are taken out of the group by the two calls
    // (each only when it has something to take). True when either changed the group.
    using RemoveFn = std::function<bool(const QVFC::LIdent& group, const CEntitySelection& entities)>;
    bool Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers, const RemoveFn& removeCases) const;

    // The menu of the selection: one case, user or the group alone gets its own (193, 197, 198),
    // anything else the removal (229); nothing while no group is shown.
    SContextMenu ContextMenu(const std::vector<Item>& selected) const;
    // The entity of the first selected case, user or group: what Edit and Report act on.
    CEntity SingleEntity(const std::vector<Item>& selected) const;
    // "Edit" and a double click: the dialog of that entity. False when nothing opened.
    bool Edit(const std::vector<Item>& selected);

private:
    void Clear();
    void MergeCases(CAdminDoc::CaseMultimap& loaded);
    void MergeUsers(CAdminDoc::UserMultimap& loaded, bool showInactive);

    CAdminDoc* m_pDoc;
    IReportTree& m_tree;
    CReportTreeWriter m_writer;
    QVDB::SQuarrelEntry m_shownGroup;
    CAdminDoc::CaseMultimap m_shownCases;
    CAdminDoc::UserMultimap m_shownUsers;
};

// The group's relations read through the document on the load thread: a window that shows no
// group delivers an empty entry; a read that fails or is stopped delivers nothing.
bool LoadQuarrelReport(CAdminDoc& doc, const CEntity& entity, const std::atomic<bool>& keepLoading,
                       SQuarrelReportData& data);
