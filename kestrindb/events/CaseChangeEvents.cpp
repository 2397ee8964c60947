/*
 * Builds the change events of a case's controllers by copying the caller's values into fields the
 * event owns. Most controller events pass through a common base that holds the shared fields, and
 * then set a content kind that tells receivers what changed. The group content event also parses
 * its id-list text into sets of updated and removed ids while it is constructed.
 */
#include "kestrindb/events/CaseChangeEvents.h"

#include "kestrindb/content/DataGroupModel.h"

#include <charconv>
#include <string>

namespace {

// The decimal number at the start of a piece of an id-list text; 0 when there is none or it
// does not fit.
int32_t LeadingNumber(const std::string& piece)
{
    // Parsing stops at the first non-digit, so "7R3" gives 7. Leading blanks are not skipped, so "
    // 7" gives 0.
    int32_t value = 0;
    const char* first = piece.data();
    const char* last = first + piece.size();
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
    if (first != last && *first == '+')
        ++first;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    return value;
}

// Splits the text at every separator and adds the leading number of each piece, when not 0.
void CollectIds(const std::string& text, char separator, std::set<int32_t>& ids)
{
    // The text after the last separator is a piece too, so the loop ends only after that piece is
    // handled. An empty text is one empty piece and adds nothing; repeated ids collapse in the
    // set.
    size_t start = 0;
    while (true) {
        const size_t next = text.find(separator, start);
        const int32_t id = LeadingNumber(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (id != 0)
            ids.insert(id);
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
}

} // namespace

CKstCtrlEvent::CKstCtrlEvent(int eventClass, int number) : CZelEvent(eventClass, number) {}

// The content kind is not a parameter and stays -1 until a derived constructor sets it. The many
// adjacent CString parameters make the argument order easy to get wrong unnoticed.
CKstCtrlEvent::CKstCtrlEvent(int eventClass, int number, uint32_t objectId, const CString& guid,
                             const COleDateTime& date, const CString& text, const CString& thirdText,
                             const CString& further1, const CString& further2, const CString& further3,
                             const CString& further4, int32_t numberAfterTexts, int32_t defaultsTo6, bool sixthFlag,
                             int32_t secondId)
    : CZelEvent(eventClass, number), m_nObjectId(objectId), m_nSecondId(secondId), m_strGuid(guid), m_strText(text),
      m_strThirdText(thirdText), m_dtDate(date), m_bFlag6(sixthFlag), m_strFurther{further1, further2, further3, further4},
      m_nNumberAfterTexts(numberAfterTexts), m_nDefaultsTo6(defaultsTo6)
{
}

namespace kst {

// The type goes into the field that otherwise defaults to 6, and the flag into the sixth flag.
CKestrinDocumentCtrlEvent::CKestrinDocumentCtrlEvent(int number, uint32_t objectId, const CString& guid,
                                                     const COleDateTime& date, const CString& text,
                                                     const CString& thirdText, const CString& further1,
                                                     const CString& further2, const CString& further3,
                                                     const CString& further4, uint8_t type, bool flag)
    : CKstCtrlEvent(kClass, number, objectId, guid, date, text, thirdText, further1, further2, further3, further4, 0,
                    type, flag, -1)
{
    // The field belongs to the base, so it can only be assigned once the base constructor has run.
    m_nContentKind = 12;
}

// Takes two further texts; the remaining two slots of the base array stay empty.
CKestrinPleadingCtrlEvent::CKestrinPleadingCtrlEvent(int number, uint32_t objectId, const CString& guid,
                                                     const COleDateTime& date, const CString& text,
                                                     const CString& thirdText, const CString& further1,
                                                     const CString& further2, uint8_t type, bool flag)
    : CKstCtrlEvent(kClass, number, objectId, guid, date, text, thirdText, further1, further2, CString(), CString(),
                    0, type, flag, -1)
{
    m_nContentKind = 19;
}

// Id, guid, modification date and title are repeated in the base fields, so code that knows only
// the base can still read them.
COutlineCtrlEvent::COutlineCtrlEvent(int number, const COutlineData& outline)
    : CKstCtrlEvent(kClass, number, outline.m_nOutlineId, outline.m_strGuid, outline.m_dtModified, outline.m_strTitle,
                    CString(), CString(), CString(), CString(), CString(), 0, 6, false, -1),
      m_outline(outline)
{
    m_nContentKind = 30;
}

// Shares class 10600 with the outline event, so the class number alone does not tell the two
// apart; content kind 32 against 30 does.
COutlineCtrlRefEvent::COutlineCtrlRefEvent(int number, const COutlineReferenceData& reference, int32_t value)
    : CKstCtrlEvent(kClass, number), m_reference(reference), m_nValue(value)
{
    m_nObjectId = reference.m_nReferenceId;
    m_nContentKind = 32;
}

CSmartTagEvent::CSmartTagEvent(int32_t contentType, uint32_t contentId, int number) : CKstCtrlEvent(kClass, number)
{
    m_nObjectId = contentId;
    m_nContentKind = contentType;
}

// A null key fact leaves the pointer null, so readers must test it before use. The unique_ptr also
// makes the event non-copyable.
CKeyFactCtlrEvent::CKeyFactCtlrEvent(uint32_t objectId, int number, const CKeyFactInfo* keyFact, uint32_t flags,
                                     int32_t contentId, int32_t value)
    : CZelEvent(kClass, number), m_nObjectId(objectId), m_nFlags(flags),
      m_pKeyFact(keyFact ? std::make_unique<CKeyFactInfo>(*keyFact) : nullptr), m_nContentId(contentId),
      m_nValue(value)
{
}

// The record is copied once from the caller, but copy-constructed events would share that one copy
// through the shared_ptr.
CCharacterCtlrEvent::CCharacterCtlrEvent(uint32_t objectId, int number, const CCharacterBasicInfo* character,
                                         int32_t value, uint8_t byte1, uint8_t byte2)
    : CZelEvent(kClass, number), m_nObjectId(objectId),
      m_pCharacter(character ? std::make_shared<CCharacterBasicInfo>(*character) : nullptr), m_nValue(value),
      m_nByte1(byte1), m_nByte2(byte2)
{
}

CAutoTagEvent::CAutoTagEvent(uint32_t objectId, const CString& text, int32_t value)
    : CZelEvent(kClass, 11), m_nObjectId(objectId), m_strText(text), m_nValue(value)
{
}

CAutoTagEvent::CAutoTagEvent(uint32_t objectId, int32_t value) : CZelEvent(kClass, 9), m_nObjectId(objectId), m_nValue(value)
{
}

// The empty tag type keeps this overload apart from the removal one: without it, a call with an
// int number and a value would clash with (object id, value).
CAutoTagEvent::CAutoTagEvent(SByEventNumber, int number, int32_t value) : CZelEvent(kClass, number), m_nValue(value) {}

} // namespace kst

// The content type is kept only as the group category derived from it; the inherited content kind
// stays -1.
CUpdateGroupContentEvent::CUpdateGroupContentEvent(int32_t contentType, int32_t contentId, const CString& idList,
                                                   const CString& secondText, int number)
    : CKstCtrlEvent(kClass, number), m_nGroupCategory(EGroupCategory::FromDataType(contentType)),
      m_nContentId(contentId), m_strIdList(idList), m_strSecondText(secondText), m_bWholeGroup(idList.IsEmpty())
{
    // Both id sets stay empty here, so receivers must look at the whole-group flag before reading
    // empty sets as no change.
    if (m_bWholeGroup)
        return;
    // The piece before the first "R" starts with "U" and so counts 0: only the ids after an "R"
    // are removed ones.
    CollectIds(idList.str(), 'U', m_updated);
    // For "U5U7R3R9", splitting at "U" gives "", "5" and "7R3R9", so updated is {5, 7}; splitting
    // at "R" gives "U5U7", "3" and "9", so removed is {3, 9}.
    CollectIds(idList.str(), 'R', m_removed);
}
