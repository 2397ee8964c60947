#pragma once
// The record writer of an updateable query set, and the one that writes through an ADO record
// set. Failures are raised as COM errors.
#include "platform/ado/AdoRecordset.h"

#include <string>
#include <vector>

class IUpdateableRecordset {
public:
    virtual void SetFromText(const std::string& text) {}
    // The filter of the rows written, with the values bound to its "?" markers.
    virtual void SetWhereText(const std::string& text, const std::vector<_variant_t>& params) {}
    virtual void AddNew() = 0;
    virtual void Update() = 0;
    virtual void Delete() = 0;
    virtual void SetFieldValue(unsigned long tableId, unsigned long fieldId, const _variant_t& column,
                               const _variant_t& value) = 0;
    // SetFieldValue of a value the writer may take, the column given by index.
    virtual void TakeFieldValue(unsigned long tableId, unsigned long fieldId, int index, _variant_t&& value)
    {
        SetFieldValue(tableId, fieldId, _variant_t(static_cast<int32_t>(index)), value);
    }
    // Where the value of the column given by index waits in the row being written, for a value
    // written in place; null for a writer that takes values only by SetFieldValue.
    virtual _variant_t* PendingValue(int index) { return nullptr; }
    virtual long GetNewRecordId() = 0;
    virtual ~IUpdateableRecordset() = default;
    virtual bool IsDirectSQL() { return false; }
    virtual void CancelUpdate() = 0;
};

class CUpdateableRecordset : public IUpdateableRecordset {
public:
    explicit CUpdateableRecordset(_RecordsetPtr recordset) : m_recordset(std::move(recordset)) {}
    void AddNew() override { Rs().AddNew(); }
    void Update() override { Rs().Update(); }
    void Delete() override { Rs().Delete(); }
    void CancelUpdate() override { Rs().CancelUpdate(); }
    // The column is given by index (or by name).
    void SetFieldValue(unsigned long tableId, unsigned long fieldId, const _variant_t& column,
                       const _variant_t& value) override;
    void TakeFieldValue(unsigned long tableId, unsigned long fieldId, int index, _variant_t&& value) override
    {
        *PendingValue(index) = std::move(value);
    }
    _variant_t* PendingValue(int index) override;
    // The first column of the current row when it is a 32-bit integer, else -1.
    long GetNewRecordId() override;

private:
    ado::Recordset& Rs();
    _RecordsetPtr m_recordset;
};
