/*
 * Keeps a tree in step with the loads of one user's groups and cases and runs the commands on its
 * items. Merge writes the root and then the four folders, and remembers what is shown in
 * m_shownUser, m_shownGroups and m_shownCases. Menus and most commands first pass the selected
 * items through CollectSelection, which sorts them by image into sets of entities. ContextMenu
 * also fills m_roleNames, and SetUserTypeInCases reads its command number as an index into that
 * list, so the menu must be built before the command is handled. The printout is made from the
 * texts in the tree, not from the loaded data.
 */
#include "qvadmin/views/CUserReportModel.h"

#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XMessageBox.h"
#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/lists/CListExportWriter.h"
#include "qvadmin/views/ReportTreeItems.h"
#include "platform/win/WinError.h"
#include "repositorydb/model/QvdbException.h"

#include <cstdio>

using QVFC::LIdent;
using QVFC::TPtr;
using Item = IReportTree::Item;

namespace {
// The images come in pairs, unmanaged then managed: 1 and 15 for cases, 3 and 16 for open cases, 5
// and 17 for offline cases. They must match ItemImage and the switch in CollectSelection.
bool IsCaseImage(int image) { return image == 1 || image == 15 || image == 3 || image == 16 || image == 5 || image == 17; }

// The printout escapes as the repository report does.
std::string Escape(const std::string& text)
{
    return CRepositoryReportXml::Escape(text);
}
} // namespace

// The folder picks the pair and bit 2 of the state picks the image in it. In eOffline, state 3 has
// the bit set and gives 5, while state 1 gives 17. Groups ignore the state.
int CUserReportModel::ItemImage(Folder folder, int32_t caseState)
{
    const bool unmanaged = (caseState & 2) != 0;
    switch (folder) {
    case eGroups: return 14;
    case eCases: return unmanaged ? 1 : 15;
    case eOffline: return unmanaged ? 5 : 17;
    case eOpen: return unmanaged ? 3 : 16;
    default: return 0;
    }
}

// The shown sets describe the items in the tree, so both go together; a set left behind would tell
// the next merge of items that no longer exist.
void CUserReportModel::Clear()
{
    m_writer.Clear();
    m_shownGroups.clear();
    for (auto& shown : m_shownCases)
        shown.clear();
}

void CUserReportModel::Merge(SUserReportData& loaded)
{
    if (loaded.user.m_ident.IsEmpty()) {
        CXLogPPWarn("Invalid Username");
        Clear();
        m_shownUser = QVDB::SUserEntryEx();
        return;
    }
    // Another user starts from an empty tree, so that nothing of the previous user is merged with
    // the new one.
    if (loaded.user.m_ident != m_shownUser.m_ident)
        Clear();
    const QVDB::SUserEntryEx& user = loaded.user;
    // The user is stored and a refresh queued only when one of these fields differs, so loading
    // the same data again queues none here.
    if (user.m_ident != m_shownUser.m_ident || user.m_strDisplayName != m_shownUser.m_strDisplayName ||
        user.m_cState != m_shownUser.m_cState || user.m_strRoleName != m_shownUser.m_strRoleName ||
        user.m_strUserName != m_shownUser.m_strUserName) {
        m_shownUser = user;
        if (m_pDoc)
            m_pDoc->QueueUserRefresh(user.m_ident);
    }
    // The root comes before the folders, because each new folder is added as the root's last
    // child. That also makes the order of the merges below the order of the folders in a new tree.
    const bool newRoot = m_writer.WriteRoot(m_shownUser.m_strDisplayName, m_shownUser.m_cState == 'I' ? 8 : 7,
                                            reporttree::UserEntity(m_shownUser));
    TReportFolderRules<QVDB::SQuarrelEntry> groups = GroupFolderRules(m_pDoc);
    // The shared group rules are adapted to this view: a fixed image, and no expanding when the
    // folder had been emptied.
    groups.image = [](const QVDB::SQuarrelEntry&) { return ItemImage(eGroups, 0); };
    groups.expandWhenEmptied = false;
    m_writer.MergeFolder(eGroups, loaded.groups, m_shownGroups, groups);
    MergeCases(eCases, loaded.cases, m_shownCases[0]);
    MergeCases(eOffline, loaded.offlineCases, m_shownCases[1]);
    MergeCases(eOpen, loaded.openCases, m_shownCases[2]);
    // Expanded once it has its folders: a tree expands no item without children.
    if (newRoot)
        m_tree.Expand(Root());
    // The user refresh queued above is posted only now, when the root and all folders are merged.
    if (m_pDoc)
        m_pDoc->PostRefreshQueues();
}

void CUserReportModel::MergeCases(Folder folder, CAdminDoc::CaseMultimap& loaded, CAdminDoc::CaseMultimap& shown)
{
    TReportFolderRules<QVDB::SCaseEntry> rules = CaseFolderRules(m_pDoc);
    // The folder is captured by value because the image depends on it: the same case has another
    // image in each of the three folders.
    rules.image = [folder](const QVDB::SCaseEntry& entry) { return ItemImage(folder, entry.m_nState); };
    rules.expandWhenEmptied = false;
    m_writer.MergeFolder(folder, loaded, shown, rules);
}

CEntity CUserReportModel::EntityOf(Item item) const
{
    // The writer knows only the items inside folders, so the root is answered here. Testing item
    // first keeps a null item from matching a root that is not there yet, which is 0 as well.
    if (item && item == Root())
        return reporttree::UserEntity(m_shownUser);
    return m_writer.EntityOf(item);
}

// Sorts by the item's image, not by the entity's type, because a case can stand in several
// folders. One case selected under both "Cases" and "Open Cases" gives count 2, with an entry in
// cases and one in openCases. The root counts as a user; folders are skipped and do not count.
CUserReportModel::SSelection CUserReportModel::CollectSelection(const std::vector<Item>& selected) const
{
    SSelection selection;
    for (Item item : selected) {
        const int image = m_tree.Image(item);
        const CEntity entity = EntityOf(item);
        CEntitySelection* target = nullptr;
        switch (image) {
        case 1: case 15: target = &selection.cases; break;
        case 3: case 16: target = &selection.openCases; break;
        case 5: case 17: target = &selection.offlineCases; break;
        case 7: case 8: target = &selection.users; break;
        case 14: target = &selection.groups; break;
        default: continue; // folders
        }
        // A selected user or group clears the flag too, so it stays true only for managed cases,
        // or when nothing was counted.
        if (!IsCaseImage(image) || image == 1 || image == 3 || image == 5)
            selection.allManaged = false;
        target->emplace(entity.m_id, entity);
        if (!selection.count++)
            selection.first = item;
    }
    return selection;
}

SContextMenu CUserReportModel::ContextMenu(const std::vector<Item>& selected)
{
    SContextMenu menu;
    if (!ShowsUser())
        return menu;
    // Rebuilt for each menu, since the position of a name in this list is what SetUserTypeInCases
    // gets back as a command number.
    m_roleNames.clear();
    if (m_pDoc)
        for (const auto& [key, role] : m_pDoc->m_mapRoles)
            m_roleNames.push_back(role.m_strName);
    const SSelection selection = CollectSelection(selected);
    if (selection.count == 1) {
        const Item item = selection.first;
        const int image = m_tree.Image(item);
        if (IsCaseImage(image)) {
            const CEntity entity = EntityOf(item);
            std::string roleName;
            bool hasRole = false;
            // A failed lookup is logged and the menu is still built; if it fails before a role is
            // found, the case is treated as one without a role.
            try {
                TPtr<QVDB::IUser> user = m_pDoc ? m_pDoc->GetUser(m_shownUser.m_ident) : TPtr<QVDB::IUser>();
                TPtr<QVDB::IRole> role = user ? user->GetCaseRole(entity.m_id) : TPtr<QVDB::IRole>();
                if (role) {
                    hasRole = true;
                    roleName = role->GetName();
                }
            } catch (const QVDB::Exception& e) {
                QVDB::LogException(e);
            }
            const bool open = image == 3 || image == 16, offline = image == 5 || image == 17;
            if (hasRole) {
                // An open case keeps menu 243 whole. Managed images 15 and 17 get menu 242 with
                // the role names filled in. What remains, the unmanaged images 1 and 5, gets 243
                // without the edit command and its first separator.
                if (open)
                    menu.popup = AdminContextMenu(243);
                else if (image == 15 || image == 17) {
                    menu.popup = AdminContextMenu(242);
                    FillPlaceholder(menu, ListCmd::ReportTypePlaceholder, ListCmd::ReportTypeFirst, m_roleNames,
                                    roleName);
                } else {
                    menu.popup = AdminContextMenu(243);
                    RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportCaseEdit);
                    for (auto it = menu.popup.begin(); it != menu.popup.end(); ++it)
                        if (it->IsSeparator()) {
                            // The loop must end here, as erasing invalidates the iterator.
                            menu.popup.erase(it);
                            break;
                        }
                }
                if (open || offline)
                    RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportRemoveFromCase);
            } else {
                menu.popup = AdminContextMenu(144);
                menu.greyed.insert(ListCmd::ReportRemoveFromCase);
            }
            // Looks in the shown offline set as well, so a case picked under "Cases" that is also
            // offline is offered "online". One of the two commands is taken out here, and an open
            // case loses both below.
            if (selection.offlineCases.count(entity.m_id) || m_shownCases[1].count(entity.m_id))
                RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportMarkOffline);
            else
                RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportMarkOnline);
            if (open) {
                RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportMarkOffline);
                RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportMarkOnline);
            }
        } else if (image == 7 || image == 8)
            menu.popup = AdminContextMenu(195);
        else if (image == 14)
            menu.popup = AdminContextMenu(199);
    } else if (selection.count > 1) {
        // Without cases, a menu appears only if a group is among the items; users alone give none.
        if (!selection.HasCases()) {
            if (!selection.groups.empty())
                menu.popup = AdminContextMenu(247);
        } else {
            menu.popup = AdminContextMenu(230);
            // One unmanaged case, user or group in the selection is enough to take out the user
            // type submenu.
            if (selection.allManaged)
                FillPlaceholder(menu, ListCmd::ReportTypePlaceholder, ListCmd::ReportTypeFirst, m_roleNames, "");
            else
                RemoveSubPopup(menu.popup, "Set user type");
            RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportTypePlaceholder);
        }
    }
    if (!GetCaseManagementServices())
        menu.greyed.insert(ListCmd::ReportCaseEdit);
    // This view never forces a case open or closed.
    RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportForceOpen);
    RemoveMenuCommand(&menu.popup, nullptr, ListCmd::ReportForceClose);
    // Comes after the last removal, so that separators left over by any of the removals above are
    // covered.
    TidyMenuSeparators(&menu.popup);
    return menu;
}

// Acts on groups and on items of the "Cases" folder; selected open and offline items are passed
// over. The |= does not short-circuit, so the cases are removed even when the groups already asked
// for a reload.
bool CUserReportModel::Remove(const std::vector<Item>& selected, IAdminListCommands& commands)
{
    SSelection selection = CollectSelection(selected);
    bool reload = false;
    if (!selection.groups.empty())
        reload |= commands.RemoveUserQuarrels(m_shownUser.m_ident, selection.groups);
    if (!selection.cases.empty())
        reload |= commands.RemoveUserCases(m_shownUser.m_ident, selection.cases);
    return reload;
}

bool CUserReportModel::MarkOnline(const std::vector<Item>& selected, IAdminListCommands& commands)
{
    SSelection selection = CollectSelection(selected);
    bool reload = false;
    // Each set that is not empty gets a call of its own, and one call asking for a reload is
    // enough.
    for (CEntitySelection* cases : {&selection.cases, &selection.openCases, &selection.offlineCases})
        if (!cases->empty())
            reload |= commands.ForceCasesOnline(m_shownUser.m_ident, *cases);
    return reload;
}

bool CUserReportModel::MarkOffline(const std::vector<Item>& selected, IAdminListCommands& commands)
{
    SSelection selection = CollectSelection(selected);
    bool reload = false;
    // Items of the offline folder are left out, being offline already.
    for (CEntitySelection* cases : {&selection.cases, &selection.openCases})
        if (!cases->empty())
            reload |= commands.ForceCasesOffline(m_shownUser.m_ident, *cases);
    return reload;
}

bool CUserReportModel::Edit(const std::vector<Item>& selected)
{
    const SSelection selection = CollectSelection(selected);
    if (!m_pDoc || !selection.count)
        return false;
    // The first item is the first one that is not a folder, in the order the caller passed them.
    return OpenEntityDialog(*m_pDoc, EntityOf(selection.first));
}

bool CUserReportModel::Print()
{
    std::string error;
    const std::string path = WritePrintout(&error);
    if (path.empty()) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("The report could not be written to " + PrintoutPath() + ": " + error + ".",
                           XMB_OK | XMB_ICONERROR, 0);
        return false;
    }
    // Without report services the file is still written and the answer is true.
    if (IReportServices* reports = GetReportServices())
        reports->ShowReport("UserReport", 0, path);
    return true;
}

bool CUserReportModel::Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands)
{
    bool reload = false;
    // A folder not made yet is 0, so target is tested first; otherwise a drop on no item would
    // match it. The dropped set is emptied whatever the target was.
    if (target && target == FolderItem(eGroups))
        reload = commands.AddUserQuarrels(m_shownUser.m_ident, dropped);
    else if (target && target == FolderItem(eCases))
        reload = commands.AddUserCases(m_shownUser.m_ident, dropped);
    dropped.clear();
    return reload;
}

bool CUserReportModel::SetUserTypeInCases(unsigned command, const std::vector<Item>& selected)
{
    // The lower bound is tested before the subtraction, which is unsigned and would wrap. With the
    // first command at 60051, command 60053 gives index 2, which needs at least three role names.
    if (!m_pDoc || command < ListCmd::ReportTypeFirst || command - ListCmd::ReportTypeFirst >= m_roleNames.size())
        return false;
    const std::string name = m_roleNames[command - ListCmd::ReportTypeFirst];
    const int role = m_pDoc->GetRoleIdByName(name);
    if (role < 0)
        return false;
    const SSelection selection = CollectSelection(selected);
    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Setting user types ...");
        progress->SetRange(0, static_cast<int>(selection.cases.size()));
    }
    TPtr<QVDB::IUser> user;
    try {
        user = m_pDoc->GetUser(m_shownUser.m_ident);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        // From here on the answer is true even on failure, because the command did name a role and
        // so counts as handled.
        return true;
    }
    if (!user)
        return true;
    int position = 0;
    // Only items of the "Cases" folder are changed. A case that fails is logged and the loop goes
    // on with the next, so some may be set and others not.
    for (const auto& [id, entity] : selection.cases) {
        if (progress)
            progress->SetPos(++position);
        try {
            user->SetCaseRole(id, role);
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
        }
        if (progress)
            if (const QVDB::SCaseEntry* entry = m_pDoc->GetCaseEntry(id))
                progress->SetStatus(entry->m_strName);
    }
    return true;
}

std::string CUserReportModel::ToolTip(Item item) const
{
    if (item && item == Root())
        return reporttree::UserTip(m_shownUser);
    // The image is tested first, so that folders, groups and a null document end here without a
    // lookup of the entity.
    if (!IsCaseImage(m_tree.Image(item)) || !m_pDoc)
        return {};
    const CEntity entity = EntityOf(item);
    if (entity.m_nType != CEntity::eCase)
        return {};
    return m_pDoc->GetUserCaseSummary(m_shownUser.m_ident, entity.m_id);
}

// Reads the items' texts in tree order, so the printout shows what the tree shows. A folder that
// has not been made is left out.
std::string CUserReportModel::PrintoutText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                       "<?xml-stylesheet type=\"text/xsl\" href=\"UserReport.xsl\"?>\n<USER>";
    auto element = [&text](const char* tag, const std::string& value) {
        text += std::string("\n\t<") + tag + ">" + Escape(value) + "</" + tag + ">";
    };
    if (Root())
        element("USERNAME", m_tree.Text(Root()));
    // Indexed by Folder, so the tags must keep the order of that enumeration.
    static const char* const tags[eFolders] = {"GROUP", "CASE", "OLCASE", "OCASE"};
    for (int f = 0; f < eFolders; ++f)
        if (const Item folder = FolderItem(static_cast<Folder>(f)))
            for (Item child : m_tree.Children(folder))
                element(tags[f], m_tree.Text(child));
    text += "\n</USER>\n";
    return text;
}

std::string CUserReportModel::PrintoutPath()
{
    const std::string folder = XFileSys::GetTempPath();
    // No separator is added, so the folder's path has to end in one. An empty path tells
    // WritePrintout that there is no folder.
    return folder.empty() ? std::string() : folder + "UserReport.xml";
}

std::string CUserReportModel::WritePrintout(std::string* error)
{
    // The printout lives only to be shown: it goes to this user's own temporary folder, where no
    // other user can read it or put a link in its place.
    const std::string path = PrintoutPath();
    // Logs the reason, hands it to the caller if wanted and returns the empty path that stands for
    // failure.
    auto fail = [&](const std::string& reason) {
        CXLOG_REPORT(CXLOG_ERROR, "The user report could not be written to " + path + ": " + reason);
        if (error)
            *error = reason;
        return std::string();
    };
    if (path.empty())
        return fail("there is no temporary folder of this user");
    // The file was written in text mode on Windows: its lines end in CR LF.
    std::string crlf;
    // Each line feed gets a carriage return before it: the three characters a, LF, b become four.
    // The file is opened as binary, so the line ends are made here alone.
    for (char c : PrintoutText()) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    XFile file;
    const bool written = file.Open(path.c_str(), XFile::modeCreate | XFile::modeWrite | XFile::typeBinary) &&
                         file.Write(crlf.data(), static_cast<unsigned>(crlf.size()));
    // Closed whether or not the write worked, and a failed close counts as a failed printout.
    const bool closed = file.Close();
    if (written && closed)
        return path;
    const std::string reason = Win32ErrorText(file.GetLastErrorCode());
    // A part of a printout, or an earlier one, is never shown as this one.
    XFileSys().Remove(path.c_str());
    return fail(reason);
}
