#pragma once
// A key fact in memory (a row of KeyFact with its TVRItem id, its characters, sources and
// issues) with per-field change tracking: each setter marks its field bit in the changed and set
// masks unless the field was set to the same value before, so writers store only what changed.
//
// Field bits: 0 id, 1 user id, 2 title, 3 start date, 4 end date, 5 date-time flags,
// 6 description, 7 undisputed, 8 item id.
#include "kestrindb/content/CharacterDisplayInfo.h"
#include "kestrindb/content/DBAdapter.h"
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/core/CSimpleIssueData.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class XMLDoc;
namespace uicore {
class IProgress;
}

class CKeyFactRequiredInfo : public CDBDataObj {
public:
    enum EField : int {
        eKeyFactId = 0,
        eUserId = 1,
        eTitle = 2,
        eStartDate = 3,
        eEndDate = 4,
        eDateTimeFlags = 5,
        eDescription = 6,
        eUndisputed = 7,
        eItemId = 8,
    };

    CKeyFactRequiredInfo() = default;
    // Every field counts as set, none as changed.
    CKeyFactRequiredInfo(int32_t keyFactId, int32_t userId);
    ~CKeyFactRequiredInfo() override = default;

    // Back to a new key fact: id -1, user 1, no field set or changed.
    void Clear() override;
    // A stored key fact's id.
    bool IsValid() const override { return m_nKeyFactId > 0; }

    int32_t GetKeyFactId() const { return m_nKeyFactId; }
    void SetKeyFactId(int32_t id) { SetField(eKeyFactId, m_nKeyFactId, id); }
    int32_t GetUserId() const { return m_nUserId; }
    void SetUserId(int32_t id) { SetField(eUserId, m_nUserId, id); }

    // Two date-time values are equal when their statuses are and, when valid, they differ by
    // less than half a second; invalid values are never equal.
    static bool DatesEqual(const COleDateTime& a, const COleDateTime& b);

protected:
    void MarkAllSet()
    {
        m_nSet = ~0u;
        m_nChanged = 0;
    }

private:
    int32_t m_nKeyFactId = -1;
    int32_t m_nUserId = 1;
};

class CKeyFactBasicInfo : public CKeyFactRequiredInfo {
public:
    enum : int32_t { eStartHasTime = 1, eEndHasTime = 2 };

    CKeyFactBasicInfo();
    CKeyFactBasicInfo(int32_t keyFactId, const CString& title, const COleDateTime& start,
                      COleDateTime::DateTimeStatus startStatus, int32_t userId);
    ~CKeyFactBasicInfo() override = default;
    void Clear() override;

    const CNaturalSortString& GetTitle() const { return m_title; }
    const CString& GetTitleText() const { return m_title.GetText(); }
    void SetTitle(const CString& title);
    const COleDateTime& GetStartDate() const { return m_dtStart; }
    void SetStartDate(const COleDateTime& date);
    void SetStartDateStatus(COleDateTime::DateTimeStatus status);
    const COleDateTime& GetEndDate() const { return m_dtEnd; }
    void SetEndDate(const COleDateTime& date);
    void SetEndDateStatus(COleDateTime::DateTimeStatus status);
    int32_t GetDateTimeFlags() const { return m_nDateTimeFlags; }
    void SetDateTimeFlags(int32_t flags) { SetField(eDateTimeFlags, m_nDateTimeFlags, flags); }
    bool StartHasTime() const { return m_nDateTimeFlags & eStartHasTime; }
    bool EndHasTime() const { return m_nDateTimeFlags & eEndHasTime; }
    void SetStartHasTime(bool hasTime);
    void SetEndHasTime(bool hasTime);

    // Start dates compared on year, month, day (and hour and minute where the side carries a
    // time), then the end dates the same way; a date that is not valid sorts first.
    int CompareDates(const CKeyFactBasicInfo& other) const;
    // "Mar 05, 2024 2:30PM to Mar 06, 2024", the end alone when only it is valid, empty when
    // neither is.
    CString GetDateRangeText() const;
    // 0 valid, 1 a bad title, 2 bad dates, with the message of the first failed check.
    int Validate(CString& message) const;
    // The title of a new key fact.
    static CString GetDefaultTitle() { return CString(); }

private:
    void Reset();
    CNaturalSortString m_title;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    int32_t m_nDateTimeFlags = 0;
};

class CKeyFactInfo : public CKeyFactBasicInfo {
public:
    CKeyFactInfo() = default;
    CKeyFactInfo(int32_t keyFactId, const CString& title, const COleDateTime& start,
                 COleDateTime::DateTimeStatus startStatus, int32_t userId, const CString& description,
                 bool undisputed, int32_t itemId);
    ~CKeyFactInfo() override = default;
    void Clear() override;

    // Every field through its setter, so the copy marks what it takes over.
    void CopyFrom(const CKeyFactInfo& other);
    // Texts compared with regard to case; the item id is not compared.
    bool operator==(const CKeyFactInfo& other) const;
    bool operator!=(const CKeyFactInfo& other) const { return !(*this == other); }

    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& text) { SetField(eDescription, m_strDescription, text); }
    bool IsUndisputed() const { return m_bUndisputed; }
    void SetUndisputed(bool undisputed) { SetField(eUndisputed, m_bUndisputed, undisputed); }
    int32_t GetItemId() const { return m_nItemId; }
    // Compared with the current value only, whatever the set mask says.
    void SetItemId(int32_t id);

private:
    CString m_strDescription;
    bool m_bUndisputed = false;
    int32_t m_nItemId = 0;
};

class CKeyFactData : public CKeyFactInfo {
public:
    CKeyFactData() = default;
    // A new record that took every field over through its setters (so bits 0 to 7 are set and
    // changed, bit 8 when the item id is not 0), with copies of the lists.
    CKeyFactData(const CKeyFactData& other);
    CKeyFactData& operator=(const CKeyFactData& other);
    ~CKeyFactData() override = default;
    void Clear() override;

    CCharacterDisplayInfoVector& Characters() { return m_characters; }
    const CCharacterDisplayInfoVector& GetCharacters() const { return m_characters; }
    std::vector<uint32_t>& SourceIds() { return m_sourceIds; }
    const std::vector<uint32_t>& GetSourceIds() const { return m_sourceIds; }
    std::vector<CSimpleIssueData>& Issues() { return m_issues; }
    const std::vector<CSimpleIssueData>& GetIssues() const { return m_issues; }

    // Appends the key facts of the document element's child elements, in order. A missing
    // attribute or child element (or any other error) is logged and answers false; the key
    // facts appended before stay.
    static bool LoadFromXml(std::vector<CKeyFactData>& keyFacts, XMLDoc& document, uicore::IProgress* progress);

private:
    CCharacterDisplayInfoVector m_characters;
    std::vector<uint32_t> m_sourceIds;
    std::vector<CSimpleIssueData> m_issues;
};
