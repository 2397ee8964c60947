#pragma once
// A query set that does not write: the values its row write would store are captured, and the
// extractor turns them into one INSERT statement of its table (columns that are excluded, of
// another table or identity columns left out). Values become the engine's literals, or bound
// parameters in the marker form.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/mfc/CString.h"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The text forms of the values in order, the separator between two neighbours.
template <class Range>
CString& JoinStrings(CString& result, const Range& values, const char* separator)
{
    result.Empty();
    bool first = true;
    for (const auto& value : values) {
        if (!first)
            result += separator;
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            result += CString(std::to_string(value));
        else
            result += CString(value);
        first = false;
    }
    return result;
}

template <class T>
class CCorvantisSQLValueExtractor : public T {
public:
    // Made over the database its query set takes (a case database for the case sets).
    template <class Database>
    explicit CCorvantisSQLValueExtractor(Database* database) : T(database)
    {
    }

    void ExcludeField(int32_t tableId, int32_t fieldId) { m_excluded.insert(SCorvantisDBField(tableId, fieldId)); }

    // Captures a value of the extractor's table (the first field's) instead of writing it.
    bool TakeFieldVar(_variant_t&& value, int32_t tableId, int32_t fieldId) override
    {
        if (this->m_fields.empty() || tableId != this->m_fields.front().m_nTableId)
            return false;
        m_values[fieldId] = std::move(value);
        return true;
    }
    _variant_t* FieldSlot(size_t) override { return nullptr; } // every value is captured
    bool GetFieldVar(_variant_t&, int32_t, int32_t) override { return false; }
    const _variant_t* FieldValue(int32_t, int32_t) override { return nullptr; }
    int GetDataType() const override { return -1; }

    CString GetColumnList()
    {
        std::vector<std::string> names;
        for (const SCorvantisDBField& field : IncludedFields())
            names.push_back(this->GetFieldName(field.m_nTableId, field.m_nFieldId).str());
        CString list;
        return JoinStrings(list, names, ",");
    }

    // Empty when the row could not be written or a value has no literal form.
    CString GetValueList()
    {
        std::vector<_variant_t> values;
        CString list;
        if (!Capture(values))
            return list;
        std::vector<std::string> literals;
        for (const _variant_t& value : values) {
            std::string literal = this->GetSqlDialect().VariantToSqlLiteral(value);
            if (literal.empty())
                return list;
            literals.push_back(std::move(literal));
        }
        return JoinStrings(list, literals, ",");
    }

    // "INSERT INTO <table> (<columns>) VALUES (<values>)"; empty without fields and when the row
    // could not be written: the caller then runs nothing.
    CString GetInsertStatement()
    {
        CString statement;
        if (this->m_fields.empty() || IncludedFields().empty())
            return statement;
        const CString values = GetValueList();
        if (values.IsEmpty())
            return statement;
        statement.Format("INSERT INTO %s (%s) VALUES (%s)", TableName().GetString(), GetColumnList().GetString(),
                         values.GetString());
        return statement;
    }

    // The same statement with a "?" marker for each value, the values in marker order; false
    // (statement empty) when it cannot be made.
    bool GetInsertStatement(CString& statement, std::vector<_variant_t>& params)
    {
        statement.Empty();
        params.clear();
        if (this->m_fields.empty() || IncludedFields().empty() || !Capture(params))
            return false;
        std::vector<std::string> markers(params.size(), "?");
        CString list;
        statement.Format("INSERT INTO %s (%s) VALUES (%s)", TableName().GetString(), GetColumnList().GetString(),
                         JoinStrings(list, markers, ",").GetString());
        return true;
    }

private:
    std::vector<SCorvantisDBField> IncludedFields() const
    {
        std::vector<SCorvantisDBField> included;
        if (this->m_fields.empty())
            return included;
        const int32_t table = this->m_fields.front().m_nTableId;
        for (const SCorvantisDBField& field : this->m_fields) {
            if (field.m_nTableId != table || m_excluded.count(field) ||
                this->GetFieldKind(field.m_nTableId, field.m_nFieldId) == DBF_IDENTITY)
                continue;
            bool seen = false;
            for (const SCorvantisDBField& taken : included)
                seen = seen || taken == field;
            if (!seen)
                included.push_back(field);
        }
        return included;
    }

    CString TableName() const { return this->GetTableName(this->m_fields.front().m_nTableId); }

    // The row write captured afresh; one value per included field (empty when none came).
    bool Capture(std::vector<_variant_t>& values)
    {
        values.clear();
        if (this->m_fields.empty())
            return false;
        m_values.clear();
        if (!this->SetDataToRecordset())
            return false;
        for (const SCorvantisDBField& field : IncludedFields())
            values.push_back(m_values[field.m_nFieldId]);
        return true;
    }

    std::unordered_map<int, _variant_t> m_values;
    std::unordered_set<SCorvantisDBField, SCorvantisDBFieldHash> m_excluded;
};
