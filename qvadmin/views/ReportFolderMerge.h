#pragma once
// One folder of a report tree (user, case or group report) brought in step with a load, so that
// unchanged items keep their place and expansion: the item of an entity the load no longer
// brings, or that is now left out, goes; a changed entity's item is set again and the entity is
// queued for a refresh of the document's lists; new entities get items. Items that stand for no
// entity (placeholders) go. The loaded set is used up.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/views/IReportTree.h"

#include <functional>
#include <map>
#include <string>

class CAdminDoc;

template <class Entry> struct TReportFolderRules {
    std::function<bool(const Entry& shown, const Entry& loaded)> same; // the compared fields
    std::function<std::string(const Entry&)> text;
    std::function<int(const Entry&)> image;
    std::function<CEntity(const Entry&)> entity;
    std::function<bool(const Entry&)> leftOut;            // none: every entity is listed
    std::function<void(const QVFC::LIdent&)> queueRefresh; // a changed entity
    const char* removedLog = nullptr;                      // logged at info level per removal
    // Expanded when created, and when it has no children: before the merge, or (true) once the
    // items that went are gone.
    bool expandWhenEmptied = true;
};

// The fields whose change sets a case's or a user's item again.
inline bool SameReportCase(const QVDB::SCaseEntry& a, const QVDB::SCaseEntry& b)
{
    return a.m_strName == b.m_strName && a.m_strLocation == b.m_strLocation && a.m_strClientRef == b.m_strClientRef &&
           a.m_nState == b.m_nState;
}
inline bool SameReportUser(const QVDB::SUserEntryEx& a, const QVDB::SUserEntryEx& b)
{
    return a.m_strDisplayName == b.m_strDisplayName && a.m_cState == b.m_cState && a.m_strRoleName == b.m_strRoleName;
}

// The rules of a folder of groups, cases or users as every report lists them: compared by the
// fields above (a group by its name), the name as the text (a user's display name), the entity,
// and a changed entity queued for the document's refresh (none without a document). A user
// folder leaves inactive users out unless showInactive. The image, and a removal's log line,
// are the folder's own.
TReportFolderRules<QVDB::SQuarrelEntry> GroupFolderRules(CAdminDoc* doc);
TReportFolderRules<QVDB::SCaseEntry> CaseFolderRules(CAdminDoc* doc);
TReportFolderRules<QVDB::SUserEntryEx> UserFolderRules(CAdminDoc* doc, bool showInactive);

// The folder's items and the entities they stand for (entities), the entries shown (shown)
// and those loaded (loaded, emptied). created: the folder is new.
template <class Map>
void MergeReportFolder(IReportTree& tree, IReportTree::Item folder, bool created, Map& loaded, Map& shown,
                       std::map<IReportTree::Item, CEntity>& entities,
                       const TReportFolderRules<typename Map::mapped_type>& rules)
{
    using Item = IReportTree::Item;
    auto leftOut = [&rules](const auto& entry) { return rules.leftOut && rules.leftOut(entry); };
    bool sort = false;
    const std::vector<Item> children = tree.Children(folder);
    for (Item child : children) {
        auto known = entities.find(child);
        if (known == entities.end()) {
            tree.DeleteItem(child);
            continue;
        }
        const QVFC::LIdent id = known->second.m_id;
        auto inLoaded = loaded.find(id);
        if (inLoaded == loaded.end() || leftOut(inLoaded->second)) {
            if (inLoaded == loaded.end() && rules.removedLog)
                CXLogPPInfo(rules.removedLog);
            shown.erase(id);
            entities.erase(known);
            tree.DeleteItem(child);
            loaded.erase(id);
            continue;
        }
        auto inShown = shown.find(id);
        if (inShown != shown.end() && !rules.same(inShown->second, inLoaded->second)) {
            inShown->second = inLoaded->second;
            const auto& entry = inShown->second;
            known->second = rules.entity(entry);
            tree.SetItem(child, rules.text(entry), rules.image(entry), known->second);
            if (rules.queueRefresh)
                rules.queueRefresh(id);
            sort = true;
        }
        loaded.erase(id);
    }
    const bool expand = created || (rules.expandWhenEmptied ? tree.Children(folder).empty() : children.empty());
    for (auto& [id, entry] : loaded) {
        if (leftOut(entry))
            continue;
        shown.emplace(id, entry);
        CEntity entity = rules.entity(entry);
        const Item item = tree.AddItem(folder, rules.text(entry), rules.image(entry), entity);
        entities[item] = std::move(entity);
        sort = true;
    }
    loaded.clear();
    if (expand)
        tree.Expand(folder);
    if (sort)
        tree.SortChildren(folder);
}
