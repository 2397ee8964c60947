#pragma once
// The issues of the open case as a data set: id, colour value and name of each IssueCX row (table
// 6 of the schema), in id order unless the caller gives its own modifier. A change of an issue's
// name or colour, and its deletion, is carried into the issue caches of the annotations that
// carry it.
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

#include <cstdint>
#include <string>

namespace KestrinConv {

class CKestrinIssue;

class CIssueDataSet : public CKestrinAdoRecordset {
public:
    enum { kTable = 6 };
    enum { kCaseField = 0, kIdField = 1, kColourField = 2, kNameField = 3 };
    static constexpr int32_t kEventKey = 17;

    // Without a modifier the rows come in id order; with one, only as it orders them.
    explicit CIssueDataSet(CKestrinQueryDatabase* db, const CQueryModifier* modifier = nullptr);

    bool LoadRow() override;
    bool WriteRecord() override;
    int32_t GetEventKey() const override { return kEventKey; }

    // An update whose after hook leaves the annotations' caches alone.
    bool UpdateForced();

    void Clear();
    // Id, name and colour; the issue is active and no quick mark.
    void CopyOut(CKestrinIssue& issue) const;
    void CopyIn(const CKestrinIssue& issue);

    uint32_t Colour = 0;
    std::string Name;

protected:
    void AfterWrite(bool insert) override;
    void BeforeDelete() override { m_removedId = RowId; }
    void AfterDelete() override;

private:
    uint32_t m_removedId = 0;
    std::string m_nameAsRead;
    uint32_t m_colourAsRead = 0;
    bool m_forced = false;
};

} // namespace KestrinConv
