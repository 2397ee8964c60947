#pragma once
// The statement a query set composes, as its modifiers (conditions, joins, sort items) see it
// while they write their part: the names of tables and columns by id, a column's kind, the
// dialect, the values bound to the statement and the refusal of a statement the engine cannot
// run. CCorvantisQuerySet implements it; the modifiers take this face instead of the set, so
// the set includes them and none of them includes the set back.
#include "platform/ado/AdoVariant.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

class CDbDialect;

class IQueryComposer {
public:
    virtual ~IQueryComposer() = default;

    virtual CString GetTableAlias(int32_t tableId) const = 0;
    virtual CString GetTableName(int32_t tableId) const = 0;
    virtual CString GetFieldName(int32_t tableId, int32_t fieldId) const = 0;
    // The table's name while a DELETE is composed, otherwise its alias.
    virtual CString GetTableQualifier(int32_t tableId) const = 0;
    // The column's type code (DB_SCHEMA.h).
    virtual int GetFieldKind(int32_t tableId, int32_t fieldId) const = 0;

    // The dialect the statement is composed in.
    virtual const CDbDialect& GetSqlDialect() const = 0;
    // Puts a value into the statement as a bound value, never as SQL text: answers the "?"
    // marker that stands in its place.
    virtual std::string BindValue(const _variant_t& value) const = 0;
    // Marks the statement as one its engine cannot run, with the reason.
    virtual void RefuseComposition(const std::string& reason) const = 0;
};
