#pragma once
// One row of the case's event log (CaseEvent) in memory: made from a change event, written and
// read by the CaseEvent query sets, and turned back into a new event by ToEvent, which finds the
// services it needs in the object registry. Failures are logged and give no event.
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "platform/devkitcx/ObjectRegistry.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>

class CKestrinDB;

struct SCaseEventRecordBase {
    SCaseEventRecordBase();
    SCaseEventRecordBase(const SCaseEventRecordBase&) = default;
    SCaseEventRecordBase& operator=(const SCaseEventRecordBase&) = default;
    virtual ~SCaseEventRecordBase() = default;

    // Class and number only.
    explicit SCaseEventRecordBase(const CZelEvent* event);
    explicit SCaseEventRecordBase(const CAnnotEvent* event);
    explicit SCaseEventRecordBase(const CKestrinDataUtilityEvent* event);
    // Also the document and pleading events.
    explicit SCaseEventRecordBase(const CKstCtrlEvent* event);
    explicit SCaseEventRecordBase(const CGroupEvent* event);
    explicit SCaseEventRecordBase(const CUpdateGroupContentEvent* event);
    explicit SCaseEventRecordBase(const CRealTimeEvent* event);
    explicit SCaseEventRecordBase(const CWordIndexEvent* event);
    explicit SCaseEventRecordBase(const COptionsControllerEvent* event);
    explicit SCaseEventRecordBase(const kst::CKeyFactCtlrEvent* event);
    explicit SCaseEventRecordBase(const kst::CCharacterCtlrEvent* event);
    explicit SCaseEventRecordBase(const kst::CCaseInfoCtlrEvent* event);
    explicit SCaseEventRecordBase(const CQvSummaryCtlrEvent* event);
    explicit SCaseEventRecordBase(const kst::COutlineCtrlEvent* event);
    explicit SCaseEventRecordBase(const kst::COutlineCtrlRefEvent* event);
    explicit SCaseEventRecordBase(const kst::CSmartTagEvent* event);
    explicit SCaseEventRecordBase(const kst::CCharacterAliasEvent* event);
    explicit SCaseEventRecordBase(const kst::CItemManagerEvent* event);
    explicit SCaseEventRecordBase(const CQvDesignationCtlrEvent* event);
    explicit SCaseEventRecordBase(const CDesignationTypeCtrlEvent* event);
    explicit SCaseEventRecordBase(const CCustPropDefCtlrEvent* event);
    explicit SCaseEventRecordBase(const CNavigationCategoryEvent* event);
    explicit SCaseEventRecordBase(const CIssueEvent* event);
    explicit SCaseEventRecordBase(const kst::CAutoTagEvent* event);

    using Registry = std::shared_ptr<ObjReg::CObjectRegistry>;

    // A new event of the row's class, or none ("Unhandled event type: <class> : <number>" for a
    // class without a rule).
    std::unique_ptr<CZelEvent> ToEvent(const Registry& registry) const;
    // The case database of the registered IKestrinDBManager, or null (logged).
    CKestrinDB* GetDB(const Registry& registry) const;
    // Flags C (0x02), A (0x04), B (0x08), D (0x10), E (0x20), the first location, colour and
    // display location into the controller event.
    void FillCtrlEvent(CKstCtrlEvent* event) const;

    std::unique_ptr<CZelEvent> ToAnnotationEvent(const Registry& registry) const;
    std::unique_ptr<CZelEvent> ToKeyFactCtlrEvent(const Registry& registry) const;
    std::unique_ptr<CZelEvent> ToOutlineCtlrEvent(const Registry& registry) const;
    std::unique_ptr<CZelEvent> ToDataGroupEvent(const Registry& registry) const;
    std::unique_ptr<CZelEvent> ToCharacterEvent(const Registry& registry) const;
    std::unique_ptr<CZelEvent> ToCaseInfoEvent(const Registry& registry) const;

    void SetFlag(uint32_t bit, bool set) { m_nFlags = set ? (m_nFlags | bit) : (m_nFlags & ~bit); }
    bool GetFlag(uint32_t bit) const { return (m_nFlags & bit) != 0; }
    void SetFlag01(bool set) { SetFlag(0x01, set); }
    void SetFlag02(bool set) { SetFlag(0x02, set); }
    void SetFlag04(bool set) { SetFlag(0x04, set); }
    void SetFlag08(bool set) { SetFlag(0x08, set); }
    void SetFlag10(bool set) { SetFlag(0x10, set); }
    void SetFlag20(bool set) { SetFlag(0x20, set); }
    void SetFlag40(bool set) { SetFlag(0x40, set); }
    void SetFlag80(bool set) { SetFlag(0x80, set); }
    bool GetFlag01() const { return GetFlag(0x01); }
    bool GetFlag02() const { return GetFlag(0x02); }
    bool GetFlag04() const { return GetFlag(0x04); }
    bool GetFlag08() const { return GetFlag(0x08); }
    bool GetFlag10() const { return GetFlag(0x10); }
    bool GetFlag20() const { return GetFlag(0x20); }
    bool GetFlag40() const { return GetFlag(0x40); }
    bool GetFlag80() const { return GetFlag(0x80); }

    CString m_strClientID;
    int32_t m_nEventClass = 0;
    int32_t m_nEvent = 0;
    int32_t m_nObjectId = 0;
    int32_t m_nContentID = 0;
    int32_t m_nContentType = 0;
    CString m_strGUID;
    CString m_strText;
    COleDateTime m_dtDate;
    int32_t m_nRawLocation1 = 0;
    int32_t m_nRawLocation2 = 0;
    int32_t m_nRawLocation3 = 0;
    int32_t m_nRawLocation4 = 0;
    int32_t m_nDisplayLocation = 0;
    int32_t m_nColor = 0;
    uint32_t m_nFlags = 0;
    // Not stored: the working storage of the summary and outline conversions.
    mutable CTranscriptSummaryData m_summary;
    mutable COutlineData m_outline;

private:
    void FromCtrlEvent(const CKstCtrlEvent* event);
    void LogUnhandled() const;
};
