/*
 * Keeps one line of text and one icon number in step with the entity a frame shows. OnUpdate takes
 * the document's hints: a change hint carries an entry whose concrete type depends on the hint,
 * and its name is used only if its kind and ident match the shown entity. Icon does not use the
 * stored text; it asks the frame again and looks up the state in the document's case and user
 * maps. The text changes only through OnUpdate, so it stays empty until the first accepted hint.
 */
#include "qvadmin/reports/CReportHeadingLogic.h"

#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CEntity.h"

namespace {

std::string Heading(int kind, const std::string& name)
{
    switch (kind) {
    case CEntity::eCase:
        return "Active Case View : " + name;
    case CEntity::eUser:
        return "Active User View : " + name;
    case CEntity::eQuarrel:
        return "Active Group View : " + name;
    default:
        return "No Active View Available";
    }
}

} // namespace

bool CReportHeadingLogic::OnUpdate(long hint, const void* object)
{
    const CEntity shown = m_pFrame ? m_pFrame->GetCurrentEntity() : CEntity();
    switch (hint) {
    case eHintNone:
        m_strText = "Active Case View";
        return true;
    case eHintCaseChanged: {
        // The hint number alone fixes what object points to, so each cast must stay paired with
        // its hint. The name is taken from the entry, not from the frame's entity.
        const auto* entry = static_cast<const QVDB::SCaseEntry*>(object);
        if (!entry || shown.m_nType != CEntity::eCase || !(entry->m_ident == shown.m_id))
            return false;
        m_strText = Heading(CEntity::eCase, entry->m_strName);
        return true;
    }
    case eHintUserChanged: {
        const auto* entry = static_cast<const QVDB::SUserEntryEx*>(object);
        if (!entry || shown.m_nType != CEntity::eUser || !(entry->m_ident == shown.m_id))
            return false;
        m_strText = Heading(CEntity::eUser, entry->m_strDisplayName);
        return true;
    }
    case eHintGroupChanged: {
        const auto* entry = static_cast<const QVDB::SQuarrelEntry*>(object);
        if (!entry || shown.m_nType != CEntity::eQuarrel || !(entry->m_ident == shown.m_id))
            return false;
        m_strText = Heading(CEntity::eQuarrel, entry->m_strName);
        return true;
    }
    case eHintShownEntity: {
        // The hint names the entity now shown; the frame may take it only after its views.
        const CEntity now = object ? *static_cast<const CEntity*>(object) : shown;
        m_strText = Heading(now.m_nType, now.m_strName);
        return true;
    }
    default:
        return false;
    }
}

void CReportHeadingLogic::OnKey(int key)
{
    if (key == kF5 && m_pDoc)
        m_pDoc->UpdateNow();
}

int CReportHeadingLogic::Icon() const
{
    const CEntity shown = m_pFrame ? m_pFrame->GetCurrentEntity() : CEntity();
    switch (shown.m_nType) {
    case CEntity::eCase: {
        // Looked up in the cache only: drawing never reads the repository.
        const QVDB::SCaseEntry* entry = nullptr;
        if (m_pDoc) {
            auto found = m_pDoc->m_mapCases.find(shown.m_id);
            entry = found == m_pDoc->m_mapCases.end() ? nullptr : &found->second;
        }
        // Bit 2 of the state picks the image: state 6 gives 6 & 2 = 2 and so 1, state 4 gives 15.
        // A case missing from the cache also gets 15.
        return entry && (entry->m_nState & 2) ? 1 : 15;
    }
    case CEntity::eUser: {
        const QVDB::SUserEntryEx* entry = nullptr;
        if (m_pDoc) {
            auto found = m_pDoc->m_mapUsers.find(shown.m_id);
            entry = found == m_pDoc->m_mapUsers.end() ? nullptr : &found->second;
        }
        return entry && entry->m_cState == 'I' ? 8 : 7;
    }
    case CEntity::eQuarrel:
        return 14;
    default:
        return kNoIcon;
    }
}
