#pragma once
// The change events of a case's item controllers: a document, pleading, outline, character,
// key fact, group, designation, auto tag or option changed. Each is a CZelEvent of a fixed class
// with its payload; none overrides Clone, so a copy keeps only class and number. The case event
// log stores them as rows (CaseEventRecord.h).
#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// Event numbers beyond the table events: a group's content changed; a key fact event with only
// its flags and content id (and every rebuilt real-time event).
constexpr int kGroupContentChanged = 16;
constexpr int kFlagsOnlyEvent = 37;

// The controller base of documents, pleadings, outlines, groups' content, smart tags and
// character aliases.
class CKstCtrlEvent : public CZelEvent {
public:
    // Texts empty, object id and numbers 0, date zero, second id and content kind -1, the
    // number that defaults to 6 at 6.
    CKstCtrlEvent(int eventClass, int number);
    CKstCtrlEvent(int eventClass, int number, uint32_t objectId, const CString& guid, const COleDateTime& date,
                  const CString& text, const CString& thirdText, const CString& further1, const CString& further2,
                  const CString& further3, const CString& further4, int32_t numberAfterTexts, int32_t defaultsTo6,
                  bool sixthFlag, int32_t secondId);

    uint32_t m_nObjectId = 0;
    int32_t m_nSecondId = -1;
    // 12 document, 19 pleading, 30 outline, 32 outline reference; -1 when unset.
    int32_t m_nContentKind = -1;
    CString m_strGuid;
    CString m_strUnused;
    CString m_strText;
    CString m_strThirdText;
    int32_t m_nNumber = 0;
    int32_t m_nLocation1 = 0;
    COleDateTime m_dtDate{0.0};
    bool m_bFlagA = false, m_bFlagB = false, m_bFlagC = false, m_bFlagD = false, m_bFlagE = false;
    bool m_bFlag6 = false;
    int32_t m_nNumber2 = 0, m_nNumber3 = 0;
    CString m_strFurther[4];
    int32_t m_nNumberAfterTexts = 0;
    int32_t m_nNumber4 = 0;
    int32_t m_nDisplayLocation = 0;
    int32_t m_nDefaultsTo6 = 6;
    uint32_t m_nColor = 0;
};

namespace kst {

class CKestrinDocumentCtrlEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 8200;
    CKestrinDocumentCtrlEvent(int number, uint32_t objectId, const CString& guid, const COleDateTime& date,
                              const CString& text, const CString& thirdText, const CString& further1,
                              const CString& further2, const CString& further3, const CString& further4,
                              uint8_t type, bool flag);
    int32_t m_nExtra = 1;
};

class CKestrinPleadingCtrlEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 9900;
    CKestrinPleadingCtrlEvent(int number, uint32_t objectId, const CString& guid, const COleDateTime& date,
                              const CString& text, const CString& thirdText, const CString& further1,
                              const CString& further2, uint8_t type, bool flag);
    int32_t m_nExtra = 1;
};

// An outline changed. The event keeps its own copy of the outline, so that it may outlive the
// record it was made from.
class COutlineCtrlEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 10600;
    COutlineCtrlEvent(int number, const COutlineData& outline);
    const COutlineData* GetOutline() const { return &m_outline; }

private:
    COutlineData m_outline;
};

class COutlineCtrlRefEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 10600;
    COutlineCtrlRefEvent(int number, const COutlineReferenceData& reference, int32_t value);
    COutlineReferenceData m_reference;
    int32_t m_nValue;
};

// The content id is kept in the object-id field and the content type in the content kind.
class CSmartTagEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 10900;
    CSmartTagEvent(int32_t contentType, uint32_t contentId, int number);
    std::vector<int32_t> m_ids;
};

class CCharacterAliasEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 11000;
    CCharacterAliasEvent(uint32_t contentId, uint32_t objectId, int number, const CString& alias)
        : CKstCtrlEvent(kClass, number), m_nAliasObjectId(objectId), m_nContentId(contentId), m_strAlias(alias)
    {
    }
    uint32_t m_nAliasObjectId;
    uint32_t m_nContentId;
    CString m_strAlias;
};

class CKeyFactCtlrEvent : public CZelEvent {
public:
    static constexpr int kClass = 9500;
    // The key fact record, when given, is copied into an info the event owns.
    CKeyFactCtlrEvent(uint32_t objectId, int number, const CKeyFactInfo* keyFact, uint32_t flags, int32_t contentId,
                      int32_t value = 0);
    uint32_t m_nObjectId;
    uint32_t m_nFlags;
    std::unique_ptr<CKeyFactInfo> m_pKeyFact;
    int32_t m_nContentId;
    int32_t m_nValue;
};

class CCharacterCtlrEvent : public CZelEvent {
public:
    static constexpr int kClass = 9700;
    CCharacterCtlrEvent(uint32_t objectId, int number, const CCharacterBasicInfo* character, int32_t value,
                        uint8_t byte1, uint8_t byte2);
    uint32_t m_nObjectId;
    std::shared_ptr<CCharacterBasicInfo> m_pCharacter;
    int32_t m_nValue;
    uint8_t m_nByte1;
    uint8_t m_nByte2;
};

class CItemManagerEvent : public CZelEvent {
public:
    static constexpr int kClass = 11200;
    CItemManagerEvent(int number, uint32_t objectId, int32_t contentType, int32_t contentId, int32_t value)
        : CZelEvent(kClass, number), m_nObjectId(objectId), m_nContentType(contentType), m_nContentId(contentId),
          m_nValue(value)
    {
    }
    uint32_t m_nObjectId;
    int32_t m_nContentType;
    int32_t m_nContentId;
    int32_t m_nValue;
    std::optional<CString> m_text;
    std::optional<CString> m_secondText;
    std::optional<COleDateTime> m_date;
    std::optional<bool> m_flag;
};

class CAutoTagEvent : public CZelEvent {
public:
    static constexpr int kClass = 17600;
    struct SByEventNumber {};
    // A tag added: event number 11.
    CAutoTagEvent(uint32_t objectId, const CString& text, int32_t value);
    // A tag removed: event number 9, the text empty.
    CAutoTagEvent(uint32_t objectId, int32_t value);
    // Any other event number: object id 0, the text empty.
    CAutoTagEvent(SByEventNumber, int number, int32_t value);
    uint32_t m_nObjectId = 0;
    CString m_strText;
    int32_t m_nValue = 0;
};

} // namespace kst

// Raised by the case-data utility and the bundle importer (class 3900 as they give it). The
// utility fills the text with the item's name, the first flag with its realtime byte, the second
// with the last-in-batch flag, the third and fourth with its image and OCR bytes and the last
// text with its type.
class CKestrinDataUtilityEvent : public CZelEvent {
public:
    CKestrinDataUtilityEvent(int eventClass, int number, int32_t contentType, int32_t contentId, const CString& guid)
        : CZelEvent(eventClass, number), m_nContentId(contentId), m_nContentType(contentType), m_strGuid(guid)
    {
    }
    int32_t m_nContentId;
    int32_t m_nContentType;
    CString m_strGuid;
    uint32_t m_nObjectId = 0;
    CString m_strText;
    bool m_bFlag1 = false, m_bFlag2 = false;
    int32_t m_nNumber = 0;
    COleDateTime m_dtDate{0.0};
    bool m_bFlag3 = false, m_bFlag4 = false;
    CString m_strLast;
    int32_t m_nTrailing[5] = {-1, -1, 1, 25, 1};
    int16_t m_nTrailingShort = 0;
    uint8_t m_nTrailingByte = 0;
    // The case-data utility's transcript bytes: the first, and whether a video file was added.
    uint8_t m_nTranscriptByte = 0;
    uint8_t m_nVideoAdded = 0;
};

// A group deleted (8 before, 9 after), added (11) or updated (13); the data-group code fills
// it from the group. The id sets and all flags are in the order of the indexes below; a
// category whose selection is everything keeps its id set empty.
class CGroupEvent : public CZelEvent {
public:
    static constexpr int kClass = 8300;
    enum EIds : int { iTx, iDoc, iRes, iPle, iOutline, iChar, iKF, iIdSets };
    enum EAll : int { aTx, aDoc, aRes, aPle, aOutline, aKF, aChar, aNotes, aItemNotes, aFlags };
    explicit CGroupEvent(int number) : CZelEvent(kClass, number) {}
    CZelEvent* Clone() const override { return new CGroupEvent(*this); }
    uint32_t m_nGroupId = 0;
    int32_t m_nParentId = 0;
    bool m_bVisible = false;
    CString m_strName;
    std::set<int32_t> m_ids[iIdSets];
    std::map<int32_t, std::set<int32_t>> m_customIds;
    std::map<int32_t, bool> m_customAll;
    bool m_bAll[aFlags] = {};
};

// The content of a group changed (class 8300, number 16 as raised). The id-list text is a run of
// "U<id>" items (updated) and then "R<id>" items (removed); an empty text means the whole group.
class CUpdateGroupContentEvent : public CKstCtrlEvent {
public:
    static constexpr int kClass = 8300;
    CUpdateGroupContentEvent(int32_t contentType, int32_t contentId, const CString& idList,
                             const CString& secondText, int number);
    int32_t m_nGroupCategory;
    int32_t m_nContentId;
    std::set<int32_t> m_updated;
    std::set<int32_t> m_removed;
    CString m_strIdList;
    CString m_strSecondText;
    bool m_bWholeGroup;
    int32_t m_nValue = 0;
};

class CRealTimeEvent : public CZelEvent {
public:
    static constexpr int kClass = 8800;
    explicit CRealTimeEvent(int number) : CZelEvent(kClass, number) {}
    int32_t m_nId = -1;
    CString m_strText;
    CString m_strSecondText;
    std::unique_ptr<std::vector<uint8_t>> m_pBuffer;
    int32_t m_nNumber = 0;
    std::shared_ptr<void> m_pShared;
};

class COptionsControllerEvent : public CZelEvent {
public:
    static constexpr int kClass = 9400;
    COptionsControllerEvent(int number, int32_t colorValue, int32_t flagsValue)
        : CZelEvent(kClass, number), m_nColorValue(colorValue), m_nFlagsValue(flagsValue)
    {
    }
    int32_t m_nColorValue;
    int32_t m_nFlagsValue;
};

class CQvSummaryCtlrEvent : public CZelEvent, public CTranscriptSummaryData {
public:
    static constexpr int kClass = 10500;
    CQvSummaryCtlrEvent(int number, const CTranscriptSummaryData& summary)
        : CZelEvent(kClass, number), CTranscriptSummaryData(summary)
    {
    }
};

class CQvDesignationCtlrEvent : public CZelEvent, public CTranscriptDesignationData {
public:
    static constexpr int kClass = 11300;
    CQvDesignationCtlrEvent(int number, const CTranscriptDesignationData& designation)
        : CZelEvent(kClass, number), CTranscriptDesignationData(designation)
    {
    }
    CString m_strExtraText;
};

class CDesignationTypeCtrlEvent : public CZelEvent, public CDesignationTypeData {
public:
    static constexpr int kClass = 11400;
    CDesignationTypeCtrlEvent(int number, const CDesignationTypeData& type)
        : CZelEvent(kClass, number), CDesignationTypeData(type)
    {
    }
};
