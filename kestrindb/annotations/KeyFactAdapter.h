#pragma once
// Moves one in-memory key fact (CKeyFactData) to and from the columns of a key fact query set:
// the KeyFact columns (table 10) and the key fact's TVRItem id (table 37). Loading goes through
// the record's setters, so only the fields whose value changed count as changed.
#include "kestrindb/content/DBAdapter.h"
#include "kestrindb/annotations/KeyFactData.h"

#include <memory>

class CKeyFactAdapter : public CBaseDBAdapter {
public:
    // Without a record the adapter works on a new default key fact.
    explicit CKeyFactAdapter(std::shared_ptr<CKeyFactData> record = nullptr);
    ~CKeyFactAdapter() override = default;

    // Known columns answer true; the field index receives the column's change bit for action 4
    // and 255 for every other action. Unknown columns are logged and answer false.
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

    std::shared_ptr<CKeyFactData> GetKeyFact() const { return m_pKeyFact; }

private:
    bool RouteText(int table, int field, EAdapterAction action, _variant_t* value, bool title);
    bool RouteDate(EAdapterAction action, _variant_t* value, bool start);
    std::shared_ptr<CKeyFactData> m_pKeyFact;
};
