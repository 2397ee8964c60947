/*
 * Writes one ORDER BY item; ascending adds only the blank, being SQL's default order.
 */
#include "kestrinconverter/tables/CQuerySortItem.h"

#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

namespace KestrinConv {

std::string CQuerySortItem::GetText(const CKestrinQueryDatabase& db) const
{
    return db.GetTableAlias(TableId) + "." + db.GetFieldName(TableId, FieldId) + (Ascending ? " " : " DESC ");
}

} // namespace KestrinConv
