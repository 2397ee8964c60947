#include "kestrinconverter/tables/CExhibitListTable.h"

namespace KestrinConv {

const KestrinColumnMap<CExhibitListRow>& CExhibitListTable::Columns() const
{
    using R = CExhibitListRow;
    static const KestrinColumnMap<R> columns = {
        {"CaseItemID", &R::CaseItemID},
        {"ExhibitListItemID", &R::ExhibitListItemID},
        {"ExhibitItemID", &R::ExhibitItemID},
        {"ExhibitListID", &R::ExhibitListID},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CExhibitListTable::ForeignKeys() const
{
    return {{"fk_ExhibitListExhibit", "ExhibitItemID", "ExhibitCX", "ExhibitItemID"},
            {"fk_ExhibiListExhibitList", "ExhibitListID", "AnnotationCX", "AnnotationItemID"}};
}

void CExhibitListTable::DumpRow(std::FILE* file, const CExhibitListRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.ExhibitListItemID));
    std::fprintf(file, "dwExhibitID: %d\n", static_cast<int>(row.ExhibitItemID));
    std::fprintf(file, "dwListID: %d\n\n", static_cast<int>(row.ExhibitListID));
}

} // namespace KestrinConv
