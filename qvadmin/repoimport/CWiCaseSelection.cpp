/*
 * Shows the build bit of the import's case entries as ticks and writes the ticks back. OnSetActive
 * copies the bits into rows, and OnKillActive looks each entry up again by its ident, so no row
 * holds a pointer into the sheet's list.
 */
#include "qvadmin/repoimport/CWiCaseSelection.h"

QVDB::CCaseEntryOpt* CWiCaseSelection::EntryOf(const QVFC::LIdent& ident) const
{
    for (const auto& entry : m_pSheet->GetCaseEntries())
        if (entry && entry->m_entry.m_ident == ident)
            return entry.get();
    return nullptr;
}

void CWiCaseSelection::OnSetActive()
{
    m_rows.clear();
    if (!m_pSheet)
        return;
    std::vector<QVDB::SCaseEntry> cases;
    m_pSheet->GetSourceRepositoryCases(cases);
    // Source cases without an entry get no row.
    for (const QVDB::SCaseEntry& source : cases)
        if (const QVDB::CCaseEntryOpt* entry = EntryOf(source.m_ident))
            m_rows.push_back({source, entry->Has(QVDB::CCaseEntryOpt::eBuildWordIndex)});
}

void CWiCaseSelection::OnKillActive()
{
    if (!m_pSheet)
        return;
    for (const SRow& row : m_rows) {
        QVDB::CCaseEntryOpt* entry = EntryOf(row.entry.m_ident);
        if (!entry)
            continue;
        if (row.checked)
            entry->m_nFlags |= QVDB::CCaseEntryOpt::eBuildWordIndex;
        else
            entry->m_nFlags &= ~uint32_t(QVDB::CCaseEntryOpt::eBuildWordIndex);
    }
}
