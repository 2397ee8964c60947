/*
 * Supplies the inherited row code with what it needs for exhibit list rows: which column belongs
 * to which row member, and which columns refer to other tables. The dump prints one row as text,
 * with a blank line after it.
 */
#include "kestrinconverter/tables/CExhibitListTable.h"

namespace KestrinConv {

const KestrinColumnMap<CExhibitListRow>& CExhibitListTable::Columns() const
{
    using L = kestrin70::ExhibitListCX;
    using R = CExhibitListRow;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::ExhibitListItemID, &R::ExhibitListItemID},
        {L::ExhibitItemID, &R::ExhibitItemID},
        {L::ExhibitListID, &R::ExhibitListID},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CExhibitListTable::ForeignKeys() const
{
    using L = kestrin70::ExhibitListCX;
    // In each entry the name of the constraint comes first, then this table's column, then the
    // table and column it refers to.
    return {{"fk_ExhibitListExhibit", L::ExhibitItemID, kestrin70::ExhibitCX::Name,
             kestrin70::ExhibitCX::ExhibitItemID},
            {"fk_ExhibiListExhibitList", L::ExhibitListID, kestrin70::AnnotationCX::Name,
             kestrin70::AnnotationCX::AnnotationItemID}};
}

void CExhibitListTable::DumpRow(std::FILE* file, const CExhibitListRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.ExhibitListItemID));
    std::fprintf(file, "dwExhibitID: %d\n", static_cast<int>(row.ExhibitItemID));
    std::fprintf(file, "dwListID: %d\n\n", static_cast<int>(row.ExhibitListID));
}

} // namespace KestrinConv
