/*
 * Maps exhibit records between the DOCUMENT table and the members of CPubExhibitQuerySet. The
 * constructor selects the columns, LoadCurrentRecord fills the members from a row, and
 * SetDataToRecordset writes them back. SetExhibit and GetExhibit exchange the whole exhibit with a
 * caller, and the two derived sets narrow the same query to one id or GUID. Dates travel as one
 * packed number with a validity flag beside it. Two helpers at the end build file names for
 * transcripts.
 */
#include "kestrindb/PubExhibitQuerySets.h"

#include "kestrindb/ItemQuerySet.h"
#include "kestrindb/KestrinSchema.h"
#include "kestrindb/TranscriptAdapter.h"
#include "platform/mfc/COleDateTime.h"

namespace {
namespace KS = KestrinSchema;
// Column numbers within the DOCUMENT table; they are passed together with that table's id, so
// their values must match the case schema and are not free to be reordered.
enum EField : int32_t {
    kId = 0, kGuid = 1, kName = 2, kType = 3, kAuthor = 4, kRecipient = 5, kBeginBates = 6, kEndBates = 7,
    kDate = 8, kFlags = 9, kNumImages = 10, kHasOCR = 11, kIsImage = 12, kCustodian = 13, kCC = 14, kBCC = 15,
};
} // namespace

CPubExhibitQuerySet::CPubExhibitQuerySet(IKestrinDB* database, const CSortInfo* modifier) : CKestrinQuerySet(database)
{
    for (int32_t f : {kId, kGuid, kName, kType, kAuthor, kRecipient, kBeginBates, kEndBates, kDate, kFlags, kNumImages,
                      kHasOCR, kIsImage, kCC, kBCC, kCustodian})
        AddField(KS::DOCUMENT, f);
    SetSortInfo(KS::DOCUMENT, kId, modifier);
}

void CPubExhibitQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    // Assigning a fresh base object resets the shared exhibit members in one step, so a member
    // added to CPubExhibitSuper is covered here; the members declared outside it need their own
    // lines below.
    static_cast<CPubExhibitSuper&>(*this) = CPubExhibitSuper();
    m_nId = 0;
    m_nNumImages = 0;
    m_bIsImage = 0;
}

bool CPubExhibitQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::DOCUMENT;
    m_nId = static_cast<uint32_t>(GetFieldLong(t, kId));
    // The row id is kept twice, as the exhibit's own id and as the object id of the base set;
    // SetExhibit keeps the two equal as well.
    m_nObjectId = m_nId;
    m_strName = GetFieldString(t, kName);
    m_strType = GetFieldString(t, kType);
    m_strAuthor = GetFieldString(t, kAuthor);
    m_strRecipient = GetFieldString(t, kRecipient);
    m_strCC = GetFieldString(t, kCC);
    m_strBCC = GetFieldString(t, kBCC);
    m_strCustodian = GetFieldString(t, kCustodian);
    m_strBeginBates = GetFieldString(t, kBeginBates);
    m_strEndBates = GetFieldString(t, kEndBates);
    COleDateTime date;
    GetFieldDate(date, t, kDate);
    if (date.GetStatus() == COleDateTime::valid) {
        m_bDateValid = 1;
        // Year, month and day are packed into one number that sorts by date: 7 March 2019 gives
        // 2019 * 65536 + 3 * 256 + 7 = 132317959. The time of day is dropped.
        m_nDate = date.GetYear() * 65536 + date.GetMonth() * 256 + date.GetDay();
    } else {
        m_bDateValid = 0;
        m_nDate = 0;
    }
    m_strGUID = GetFieldString(t, kGuid);
    m_nFlags = static_cast<int32_t>(GetFieldLong(t, kFlags));
    m_nNumImages = static_cast<int32_t>(GetFieldLong(t, kNumImages));
    m_bHasOCR = GetFieldBool(t, kHasOCR) ? 1 : 0;
    m_bIsImage = GetFieldBool(t, kIsImage) ? 1 : 0;
    return true;
}

bool CPubExhibitQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::DOCUMENT;
    COleDateTime date;
    // Unpacks what LoadCurrentRecord packed: 132317959 >> 16 is 2019, the next byte is 3 and the
    // lowest is 7. The time is written as midnight, and an invalid date goes out as null.
    if (m_bDateValid)
        date = COleDateTime(m_nDate >> 16, (m_nDate >> 8) & 0xFF, m_nDate & 0xFF, 0, 0, 0);
    else
        date.SetStatus(COleDateTime::null);
    // The GUID is stored in lower case, and the member itself changes too, so a caller sees the
    // stored form after a save.
    m_strGUID.MakeLower();
    // The chain stops at the first field that cannot be set and answers false, leaving the later
    // fields unset. The document id is not among the fields written.
    return SetFieldString(m_strName, t, kName) && SetFieldString(m_strType, t, kType) &&
           SetFieldString(m_strAuthor, t, kAuthor) && SetFieldString(m_strRecipient, t, kRecipient) &&
           SetFieldString(m_strCC, t, kCC) && SetFieldString(m_strBCC, t, kBCC) &&
           SetFieldString(m_strCustodian, t, kCustodian) && SetFieldString(m_strBeginBates, t, kBeginBates) &&
           SetFieldString(m_strEndBates, t, kEndBates) && SetFieldDate(date, t, kDate) &&
           SetFieldString(m_strGUID, t, kGuid) && SetFieldLong(m_nFlags, t, kFlags) &&
           SetFieldLong(m_nNumImages, t, kNumImages) && SetFieldBool(m_bHasOCR != 0, t, kHasOCR) &&
           SetFieldBool(m_bIsImage != 0, t, kIsImage);
}

void CPubExhibitQuerySet::SetExhibit(const CPubExhibitSuper& exhibit, uint32_t id)
{
    static_cast<CPubExhibitSuper&>(*this) = exhibit;
    m_nId = m_nObjectId = id;
}

void CPubExhibitQuerySet::GetExhibit(CPubExhibitSuper& exhibit, uint32_t& id) const
{
    // Copies just the CPubExhibitSuper part of this set; the id lies outside it and is handed over
    // separately.
    exhibit = *this;
    id = m_nId;
}

void CPubExhibitQuerySet::GetDescription(SPubExhibitDescription& out) const
{
    out.id = m_nId;
    out.name = out.displayName = m_strName;
    out.type = m_strType;
    out.guid = m_strGUID;
    out.author = m_strAuthor;
    out.recipient = m_strRecipient;
    out.cc = m_strCC;
    out.bcc = m_strBCC;
    out.custodian = m_strCustodian;
    out.batesRange = JoinRangeText(m_strBeginBates, m_strEndBates);
    out.numImages = m_nNumImages;
}

CBasicPubExhibitByIdQuerySet::CBasicPubExhibitByIdQuerySet(IKestrinDB* database, unsigned long id,
                                                           const CSortInfo* modifier)
    : CPubExhibitQuerySet(database, modifier)
{
    CDataRestriction byId(KS::DOCUMENT, kId, static_cast<int32_t>(id));
    AddModifier(&byId);
}

CPubExhibitLookupByGUIDQuerySet::CPubExhibitLookupByGUIDQuerySet(IKestrinDB* database, const CString& guid,
                                                                 const CSortInfo* modifier)
    : CPubExhibitQuerySet(database, modifier)
{
    // Cuts the GUID to 36 characters, the length of its hyphenated form without braces; a shorter
    // text is used as it is.
    const std::string first36 = guid.str().substr(0, 36);
    CDataRestriction byGuid(KS::DOCUMENT, kGuid, first36.c_str(), false);
    AddModifier(&byGuid);
}

CString GetTranscriptFileName(const CTranscriptRecord& transcript)
{
    CString name = transcript.GetTitle();
    name += transcript.IsRealtime() ? ".rtx" : ".ptx";
    return name;
}

CString GetTranscriptFileName(CTranscriptQuerySet& set)
{
    // Without a current item the answer is an empty string, not a bare extension.
    const CTranscriptRecord* current = set.GetCurrentItem();
    return current ? GetTranscriptFileName(*current) : CString();
}
