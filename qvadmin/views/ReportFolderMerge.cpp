/*
 * Supplies the callbacks with which MergeReportFolder compares, labels and refreshes the items of
 * group, case and user folders. Each function returns a rules object whose image callback is still
 * empty; the caller must set it before merging, since the merge calls it unchecked for every item
 * it adds or resets.
 */
#include "qvadmin/views/ReportFolderMerge.h"

#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/views/ReportTreeItems.h"

using QVFC::LIdent;

TReportFolderRules<QVDB::SQuarrelEntry> GroupFolderRules(CAdminDoc* doc)
{
    TReportFolderRules<QVDB::SQuarrelEntry> rules;
    rules.same = [](const auto& a, const auto& b) { return a.m_strName == b.m_strName; };
    rules.text = [](const auto& group) { return group.m_strName; };
    rules.entity = [](const auto& group) { return CEntity(group); };
    // Holds the bare document pointer, so the rules must not be used after the document is gone.
    rules.queueRefresh = [doc](const LIdent& id) {
        if (doc)
            doc->QueueQuarrelRefresh(id);
    };
    return rules;
}

TReportFolderRules<QVDB::SCaseEntry> CaseFolderRules(CAdminDoc* doc)
{
    TReportFolderRules<QVDB::SCaseEntry> rules;
    rules.same = SameReportCase;
    rules.text = [](const auto& entry) { return entry.m_strName; };
    rules.entity = [](const auto& entry) { return CEntity(entry); };
    rules.queueRefresh = [doc](const LIdent& id) {
        if (doc)
            doc->QueueCaseRefresh(id);
    };
    return rules;
}

TReportFolderRules<QVDB::SUserEntryEx> UserFolderRules(CAdminDoc* doc, bool showInactive)
{
    TReportFolderRules<QVDB::SUserEntryEx> rules;
    rules.same = SameReportUser;
    rules.text = [](const auto& user) { return user.m_strDisplayName; };
    rules.entity = reporttree::UserEntity;
    // The flag is captured by value; a changed setting needs new rules.
    rules.leftOut = [showInactive](const auto& user) { return user.m_cState == 'I' && !showInactive; };
    rules.queueRefresh = [doc](const LIdent& id) {
        if (doc)
            doc->QueueUserRefresh(id);
    };
    return rules;
}
