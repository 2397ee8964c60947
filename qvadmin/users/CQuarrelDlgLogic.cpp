/*
 * Adds or renames a group through the document and tells the window whether to stay open or close.
 * Init fills the name box, OnOK tidies the name, writes it, and then refreshes the document's view
 * of the group. The mode is fixed in the constructor and steers every later step.
 */
#include "qvadmin/users/CQuarrelDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/text/LTrace.h"
#include "platform/win/Utf8.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"

using namespace AdminIds;

CQuarrelDlgLogic::CQuarrelDlgLogic(CAdminDoc& doc, const CEntity* group) : m_doc(doc)
{
    if (group)
        m_entity = *group;
    // Computed once and not updated: after OnOK has created a group, m_entity is a group too, but
    // IsEditMode() must still answer false so that the new group gets selected.
    m_bEdit = m_entity.m_nType == CEntity::eQuarrel;
}

unsigned CQuarrelDlgLogic::GetTemplateId() const
{
    return kTplQuarrel;
}

bool CQuarrelDlgLogic::Init()
{
    QVFC::LTrace trace("CQuarrelDlg", "OnInitDialog");
    try {
        if (IsEditMode()) {
            const QVDB::SQuarrelEntry* entry = m_doc.GetQuarrelEntry(m_entity.m_id);
            // A group the document no longer finds opens with an empty name.
            m_strName = entry ? entry->m_strName : QVFC::LString();
            m_strCaption = "Edit Group";
        } else {
            m_strName.clear();
            m_strCaption = "Add New Group";
        }
        return true;
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return false;
    }
}

CQuarrelDlgLogic::EResult CQuarrelDlgLogic::Refuse(unsigned stringId)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(AdminString(stringId), XMB_OK, AdminIds::HelpIdOfString(stringId));
    m_nFocus = kIdcGroupName;
    return eStay;
}

CQuarrelDlgLogic::EResult CQuarrelDlgLogic::OnOK()
{
    QVFC::LTrace trace("CQuarrelDlg", "OnOK");
    QVFC::LString name = m_strName;
    name.TrimLeft();
    name.TrimRight();
    if (name.empty())
        return Refuse(kStrGroupNameRequired);
    name = Utf8Left(name, kMaxName); // the box takes no more characters
    // Stored back before the write, so a refused name shows in its trimmed and cut form. An empty
    // name returns earlier and leaves the box's text untouched.
    m_strName = name;

    QVDB::SQuarrelEntry entry;
    entry.m_strName = name;
    bool done = false;
    try {
        if (IsEditMode()) {
            entry.m_ident = m_entity.m_id;
            done = m_doc.UpdateQuarrel(entry);
        } else {
            const QVFC::LIdent created = m_doc.CreateQuarrel(entry);
            if (!created.IsEmpty()) {
                // From here m_entity names the new group; the refresh below and Entity() depend on
                // it.
                m_entity = CEntity(CEntity::eQuarrel, created, name.c_str());
                done = true;
            }
        }
    } catch (const QVDB::Exception& e) {
        // Error 11 is treated as a name already in use and keeps the dialog open. Other exceptions
        // are only logged here; done stays false, so the failure message below follows.
        if (e.ErrorCode() == 11)
            return Refuse(kStrGroupNameTaken);
        trace.Info("%s", QVDB::ExceptionLogText(e).c_str());
    }
    if (!done) {
        const unsigned failed = IsEditMode() ? kStrGroupNotUpdated : kStrGroupNotAdded;
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(AdminString(failed), XMB_OK, AdminIds::HelpIdOfString(failed));
        return eCancel;
    }
    // The group is already written at this point, so eCancel from this block does not mean that
    // nothing was stored.
    try {
        m_doc.RefreshQuarrel(m_entity.m_id);
        if (!IsEditMode())
            m_doc.SelectEntity(m_entity);
        return eOk;
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return eCancel;
    }
}

void CQuarrelDlgLogic::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(IsEditMode() ? kHelpGroupEdit : kHelpGroupAdd);
}
