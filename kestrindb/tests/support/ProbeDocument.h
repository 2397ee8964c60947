/*
 * Gathers columns of three joined tables in one flat record. The query constants list column
 * numbers per table and nest through their joins, from Document to its item to the item's note,
 * while the adapter maps the same table and column numbers to the record's fields, so a column
 * added on one side has to be added on the other. A test sets the refused pair on the adapter to
 * make one read fail.
 */
#pragma once
// A record of a few document columns, the TVRItem row and its note, with an adapter that can
// be told to refuse one column: the content query sets' tests read and write through it.
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/TVRQuerySet.h"

namespace kestrintest {

namespace KS = KestrinSchema;

struct CProbeDocument : CDBDataObj {
    void Clear() override
    {
        // Assigning a fresh object puts the fields back to their initialisers, so a new field
        // needs no line here.
        CDBDataObj::Clear();
        *this = CProbeDocument();
    }
    bool IsValid() const override { return !m_strName.IsEmpty(); }
    uint32_t m_nId = 0, m_nItemId = 0;
    int32_t m_nNoteType = 0;
    CString m_strName, m_strType, m_strGuid;
    bool m_bIsImage = false, m_bHasOCR = false, m_bDatesTimeSet = false;
    COleDateTime m_dtDate;
};

class CProbeDocumentAdapter : public CBaseDBAdapter {
public:
    // The base is initialised before the member, so it takes its copy of the pointer before the
    // move empties it.
    explicit CProbeDocumentAdapter(std::shared_ptr<CProbeDocument> record = std::make_shared<CProbeDocument>())
        : CBaseDBAdapter(record), m_pDoc(std::move(record))
    {
    }
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* index) override
    {
        // Just the read into the record is refused; other actions on that column go on to the
        // mapping below.
        if (table == m_nRefusedTable && field == m_nRefusedField && action == eReadIntoRecord)
            return false;
        CProbeDocument& d = *m_pDoc;
        if (table == KS::DOCUMENT)
            switch (field) {
            // The case label is the column number, the number given to Route the record's own.
            // With item and note these run from 0 to 9 without a gap: column 8 is 3.
            case 0: return Route(0, action, value, index, d.m_nId);
            case 2: return Route(table, field, 1, action, value, index, d.m_strName);
            case 3: return Route(table, field, 2, action, value, index, d.m_strType);
            case 8: return Route(3, action, value, index, d.m_dtDate);
            case 12: return Route(4, action, value, index, d.m_bIsImage);
            case 1: return Route(table, field, 7, action, value, index, d.m_strGuid);
            case 11: return Route(8, action, value, index, d.m_bHasOCR);
            case 16: return Route(9, action, value, index, d.m_bDatesTimeSet);
            default: break;
            }
        if (table == KS::TVRITEM && field == 0)
            return Route(5, action, value, index, d.m_nItemId);
        if (table == KS::TVRITEMNOTE && field == 3)
            return Route(6, action, value, index, d.m_nNoteType);
        return Unknown(__PRETTY_FUNCTION__);
    }
    std::shared_ptr<CProbeDocument> m_pDoc;
    int m_nRefusedTable = -1, m_nRefusedField = -1;
};

using CProbeDocumentSet = CTVRQuerySetT<CProbeDocument>;

// Document (id, name, type, date, image, GUID, OCR, dates flag) with its item (ItemType 12) and the item's note.
inline const int kProbeDocFields[] = {0, 2, 3, 8, 12, 1, 11, 16};
inline const int kProbeItemFields[] = {0};
inline const int kProbeNoteFields[] = {3};
inline const SQueryArgs kProbeNoteArgs{KS::TVRITEMNOTE, kProbeNoteFields, 1, 0, nullptr, 0};
inline const SQueryJoin kProbeItemJoins[] = {{1, &kProbeNoteArgs, 0, 1, nullptr, 0}};
inline const SQueryArgs kProbeItemArgs{KS::TVRITEM, kProbeItemFields, 1, 0, kProbeItemJoins, 1};
inline const SQueryCondition kProbeItemConditions[] = {{0, KS::TVRITEM, 1, 12, nullptr}};
inline const SQueryJoin kProbeDocJoins[] = {{0, &kProbeItemArgs, 0, 2, kProbeItemConditions, 1}};
// The 8 is the length of kProbeDocFields, written by hand here and in the next constant.
inline const SQueryArgs kProbeDocArgs{KS::DOCUMENT, kProbeDocFields, 8, 0, kProbeDocJoins, 1};
inline const SQueryArgs kProbeDocOnlyArgs{KS::DOCUMENT, kProbeDocFields, 8, 0, nullptr, 0};

} // namespace kestrintest
