/*
 * Moves exhibits between rows of the document table and a flat record, and works out a
 * transcript's record and file name from other data. The exhibit set inherits the record it fills,
 * so loading, resetting and saving work on its own members, while callers copy the record in and
 * out together with its id. Its constructor picks the fields and the sort, and the two look-up
 * sets each add one restriction to that. The transcript functions at the end stand alone and share
 * no state with the sets.
 */
#include "kestrindb/entries/PubExhibitQuerySets.h"

#include "fileutil/text/GuidText.h"
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "platform/mfc/COleDateTime.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <cstring>
#include <ctime>

namespace {
namespace KS = KestrinSchema;
// These are column numbers, passed with KS::DOCUMENT to each field call, so they follow the table
// and not the order in which the code uses them: custodian is 13, before CC at 14 and BCC at 15.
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
    // The cast limits the assignment to the exhibit part, so the query set's own state is left
    // alone.
    static_cast<CPubExhibitSuper&>(*this) = CPubExhibitSuper();
    m_nId = 0;
    // This has to follow the assignment above, which brings in the defaults of a new exhibit: one
    // image and the image flag set. A reset set has neither, unlike a freshly built one.
    m_nNumImages = 0;
    m_bIsImage = 0;
}

// Every stored member is overwritten, so nothing of the previous row stays behind; m_nUnstored has
// no column and keeps the value it had.
bool CPubExhibitQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::DOCUMENT;
    m_nId = static_cast<uint32_t>(GetFieldLong(t, kId));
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
        // Year 2000, month 2, day 3 becomes 131072000 + 512 + 3 = 131072515. Packed this way,
        // dates compare as plain numbers, but the time of day is dropped.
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

// Stops at the first field that is refused, with the earlier ones already set. The id is not among
// the fields written.
bool CPubExhibitQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::DOCUMENT;
    COleDateTime date;
    // The flag alone decides, and m_nDate is ignored when it is 0. Unpacking 131072515 gives 2000
    // from the top bits, then 2 and 3 from the two low bytes, at midnight.
    if (m_bDateValid)
        date = COleDateTime(m_nDate >> 16, (m_nDate >> 8) & 0xFF, m_nDate & 0xFF, 0, 0, 0);
    else
        date.SetStatus(COleDateTime::null);
    // This changes the record before any field is set, so the GUID stays in lower case even if the
    // write then fails.
    m_strGUID.MakeLower();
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
    // Both ids change together, as they do when a row is loaded, so the exhibit's id and the set's
    // object id agree.
    m_nId = m_nObjectId = id;
}

void CPubExhibitQuerySet::GetExhibit(CPubExhibitSuper& exhibit, uint32_t& id) const
{
    // Only the exhibit part is copied out; the id is not in it and has to travel separately.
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
    // 36 is the length of a GUID's text without braces: 32 hex digits and 4 hyphens. Shorter text
    // is taken whole.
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
    const CTranscriptRecord* current = set.GetCurrentItem();
    return current ? GetTranscriptFileName(*current) : CString();
}

// Where the record's values live in the auxiliary data of a transcript file:
//   name            m_pszTxTitle
//   flags           m_nStatus, the status flags: bit 0 draft, bit 4 signed, bit 9 (0x200) the
//                   deponent speaks for the defendant
//   document type   m_nValueA, the number stored beside the status flags (1 when absent)
//   date            m_nDate, year * 65536 + month * 256 + day (0: none)
//   time of day     m_nValueC, the time value stored last (seconds since 1970), taken in local time
//   deponent        m_pszWitness
//   attorney        m_pszInterviewer
//   volume, defendant, plaintiff, case number: m_pszVolume, m_pszDefendant, m_pszPlaintiff,
//                   m_pszCaseNum
//   GUID            m_guid, the 16 bytes of the transcript's GUID
bool SetTranscriptRecordFromAuxData(const CTXAuxData* aux, CTranscriptRecord& record)
{
    if (!aux)
        return false;
    record.SetTitle(CString(aux->m_pszTxTitle));
    // Realtime and video are not read from the auxiliary data; both are set to false for each
    // record filled here.
    record.SetIsRealtime(false);
    record.SetIsDraft((aux->m_nStatus & 0x1) != 0);
    record.SetIsSigned((aux->m_nStatus & 0x10) != 0);
    record.SetHasVideo(false);
    record.SetDocumentType(aux->m_nValueA);

    // Made unsigned first, so that the shift for the year brings in zeros and not copies of a sign
    // bit.
    const uint32_t packed = static_cast<uint32_t>(aux->m_nDate);
    // These stay at -1, which is no valid time, unless the conversion below succeeds.
    int hour = -1, minute = -1, second = -1;
    const std::time_t time = static_cast<std::time_t>(aux->m_nValueC);
    std::tm local{};
    // The result depends on the time zone of the process, so one file can give different hours on
    // two machines. A stored 0 is still a real time, the start of 1970 in UTC.
    if (localtime_r(&time, &local)) {
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    // An impossible date (none stored, or a time that would not break down) leaves it invalid.
    COleDateTime date;
    date.SetDateTime(static_cast<int>(packed >> 16), static_cast<int>((packed >> 8) & 0xFF),
                     static_cast<int>(packed & 0xFF), hour, minute, second);
    record.SetDate(date);

    record.SetDeponent(CString(aux->m_pszWitness));
    record.SetDepoAttorney(CString(aux->m_pszInterviewer));
    // There are just two outcomes: without the 0x200 bit the party is the plaintiff, even if
    // nothing was recorded.
    record.SetDepoParty(CString((aux->m_nStatus & 0x200) ? "Defendant" : "Plaintiff"));
    record.SetVolume(CString(aux->m_pszVolume));
    record.SetDefendant(CString(aux->m_pszDefendant));
    record.SetPlaintiff(CString(aux->m_pszPlaintiff));
    record.SetCaseNumber(CString(aux->m_pszCaseNum));

    GUID guid{};
    // Copying avoids reading the bytes through a misaligned pointer. The first three parts of the
    // GUID are taken in the machine's own byte order.
    std::memcpy(&guid, aux->m_guid.data(), sizeof guid);
    record.SetGuid(CString(GuidText(guid, true)));
    return true;
}
