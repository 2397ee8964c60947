#pragma once
// The user report without the window: the tree of one user (root) with the folders "Groups",
// "Cases", "Offline Cases" and "Open Cases", merged in place from a load so that unchanged items
// keep their place and expansion; the selection collected by item image; the context menus;
// the tool tips; the commands on the selection; and the XML printout.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CReportTreeWriter.h"
#include "qvadmin/views/IReportTree.h"

#include <cstdint>
#include <string>
#include <vector>

// What one load brings.
struct SUserReportData {
    QVDB::SUserEntryEx user;
    CAdminDoc::QuarrelMultimap groups;
    CAdminDoc::CaseMultimap cases, offlineCases, openCases;
};

class CUserReportModel {
public:
    enum Folder { eGroups = 0, eCases = 1, eOffline = 2, eOpen = 3, eFolders = 4 };
    static constexpr const char* kFolderText[eFolders] = {"Groups", "Cases", "Offline Cases", "Open Cases"};
    static constexpr int kFolderImage[eFolders] = {13, 0, 4, 2};

    CUserReportModel(CAdminDoc* doc, IReportTree& tree)
        : m_pDoc(doc), m_tree(tree), m_writer(tree, kFolderText, kFolderImage)
    {
    }

    // Brings the tree in step with the load (the user-interface thread, with the load lock).
    void Merge(SUserReportData& loaded);

    // ---- selection ----
    struct SSelection {
        CEntitySelection users, cases, offlineCases, openCases, groups;
        IReportTree::Item first = 0;
        int count = 0;
        bool allManaged = true; // every selected case item is of a managed case
        bool HasCases() const { return !cases.empty() || !offlineCases.empty() || !openCases.empty(); }
    };
    SSelection CollectSelection(const std::vector<IReportTree::Item>& selected) const;
    // The menu for the selection; empty when the view shows no user or there is none.
    SContextMenu ContextMenu(const std::vector<IReportTree::Item>& selected);
    const std::vector<std::string>& RoleNames() const { return m_roleNames; }

    // ---- commands (each answers whether the report must be loaded again) ----
    bool Remove(const std::vector<IReportTree::Item>& selected, IAdminListCommands& commands);
    bool MarkOnline(const std::vector<IReportTree::Item>& selected, IAdminListCommands& commands);
    bool MarkOffline(const std::vector<IReportTree::Item>& selected, IAdminListCommands& commands);
    // "Edit" and a double click: the dialog of the first selected item's entity.
    bool Edit(const std::vector<IReportTree::Item>& selected);
    // "Print": writes the printout and shows it as the report "UserReport" once reports are
    // installed; false, after saying so to the person, when the file could not be written.
    bool Print();
    // Dropped entities on the "Groups" or "Cases" folder; the selection is emptied.
    bool Drop(CEntitySelection& dropped, IReportTree::Item target, IAdminListCommands& commands);
    // Command 60051 + k: the user's type in each selected item of the Cases folder. False when
    // the command names no role (not handled).
    bool SetUserTypeInCases(unsigned command, const std::vector<IReportTree::Item>& selected);
    // The entity of an item: groups' children groups, case folders' children cases, the root
    // the user; anything else none.
    CEntity EntityOf(IReportTree::Item item) const;

    std::string ToolTip(IReportTree::Item item) const;
    // The printout text: XML, the items escaped, CRLF line ends when written.
    std::string PrintoutText();
    // Writes the printout to "UserReport.xml" in this user's own temporary folder
    // (PrintoutPath); the path, or empty (logged, the reason in error) when the file could not
    // be written, in which case no file of that name is left.
    std::string WritePrintout(std::string* error = nullptr);
    static std::string PrintoutPath();

    bool ShowsUser() const { return !m_shownUser.m_ident.IsEmpty() && Root(); }
    const QVDB::SUserEntryEx& ShownUser() const { return m_shownUser; }
    IReportTree::Item Root() const { return m_writer.Root(); }
    IReportTree::Item FolderItem(Folder folder) const { return m_writer.Folder(folder); }

private:
    void MergeCases(Folder folder, CAdminDoc::CaseMultimap& loaded, CAdminDoc::CaseMultimap& shown);
    static int ItemImage(Folder folder, int32_t caseState);
    void Clear();

    CAdminDoc* m_pDoc;
    IReportTree& m_tree;
    CReportTreeWriter m_writer;
    QVDB::SUserEntryEx m_shownUser;
    CAdminDoc::QuarrelMultimap m_shownGroups;
    CAdminDoc::CaseMultimap m_shownCases[3]; // cases, offline, open
    std::vector<std::string> m_roleNames;
};
