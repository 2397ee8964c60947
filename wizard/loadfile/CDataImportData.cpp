/*
 * Holds what one imported document carries: files, texts, dates, ids, notes, and optional parts
 * that are allocated apart. Init sets the starting state, and the copy and move members treat the
 * owned parts separately from the plain values. Library data arrives either one document at a time
 * through PushDocData or as a whole through SetDSXLibData. The GUID setters cooperate through
 * m_bFromDsx, which turns true once both GUIDs are known.
 */
#include "wizard/loadfile/CDataImportData.h"

#include "wizard/loadfile/CKeyfactImportData.h"

#include <ctime>

namespace {

// The current local time as a COleDateTime. std::tm counts years from 1900 and months from 0, so
// March 2024 arrives as 124 and 2 and needs both offsets. localtime_r fills the caller's buffer
// rather than a shared static one.
COleDateTime LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

} // namespace

CDataImportData::CDataImportData()
{
    // Gives a new record its starting flags, ids and date status, which the members' own
    // constructors need not provide.
    Init();
}

CDataImportData::CDataImportData(const CDataImportData& other)
    : m_vecFileNames(other.m_vecFileNames),
      m_vecTranscriptLinkIds(other.m_vecTranscriptLinkIds),
      m_strTitle(other.m_strTitle),
      m_bTitleGenerated(other.m_bTitleGenerated),
      m_strType(other.m_strType),
      m_strAuthor(other.m_strAuthor),
      m_strBatesStart(other.m_strBatesStart),
      m_strBatesEnd(other.m_strBatesEnd),
      m_dtDate(other.m_dtDate),
      m_bDateHasTime(other.m_bDateHasTime),
      m_strTo(other.m_strTo),
      m_strCC(other.m_strCC),
      m_strBCC(other.m_strBCC),
      m_strCustodian(other.m_strCustodian),
      m_strDsxDocGuid(other.m_strDsxDocGuid),
      m_strDsxLibGuid(other.m_strDsxLibGuid),
      m_bOCR(other.m_bOCR),
      m_bFromDsx(other.m_bFromDsx),
      m_bVorbex(other.m_bVorbex),
      m_nPellavoId(other.m_nPellavoId),
      m_nPellavoId2(other.m_nPellavoId2),
      m_nNavCatId(other.m_nNavCatId),
      m_bIsDocument(other.m_bIsDocument),
      m_bIsPleading(other.m_bIsPleading),
      m_listGroupIds(other.m_listGroupIds),
      m_bGroupIdsSet(other.m_bGroupIdsSet),
      m_listNotes(other.m_listNotes),
      m_listIssues(other.m_listIssues),
      m_listDates(other.m_listDates),
      m_listGroupNames(other.m_listGroupNames),
      m_spCustPropDefs(other.m_spCustPropDefs)
{
    // The key-fact data has a single owner, so the copy gets an object of its own and changes to
    // one record do not reach the other. Without any in the source, the pointer stays null.
    if (other.m_pKeyfactData)
        m_pKeyfactData = std::make_unique<CKeyfactImportData>(*other.m_pKeyfactData);
}

// Being noexcept lets a std::vector move its records when it grows, where it would otherwise copy
// them.
CDataImportData::CDataImportData(CDataImportData&& other) noexcept
    : m_vecFileNames(std::move(other.m_vecFileNames)),
      m_vecTranscriptLinkIds(std::move(other.m_vecTranscriptLinkIds)),
      m_strTitle(std::move(other.m_strTitle)),
      m_bTitleGenerated(other.m_bTitleGenerated),
      m_strType(std::move(other.m_strType)),
      m_strAuthor(std::move(other.m_strAuthor)),
      m_strBatesStart(std::move(other.m_strBatesStart)),
      m_strBatesEnd(std::move(other.m_strBatesEnd)),
      m_dtDate(other.m_dtDate),
      m_bDateHasTime(other.m_bDateHasTime),
      m_strTo(std::move(other.m_strTo)),
      m_strCC(std::move(other.m_strCC)),
      m_strBCC(std::move(other.m_strBCC)),
      m_strCustodian(std::move(other.m_strCustodian)),
      m_strDsxDocGuid(std::move(other.m_strDsxDocGuid)),
      m_strDsxLibGuid(std::move(other.m_strDsxLibGuid)),
      m_bOCR(other.m_bOCR),
      m_bFromDsx(other.m_bFromDsx),
      m_bVorbex(other.m_bVorbex),
      m_nPellavoId(other.m_nPellavoId),
      m_nPellavoId2(other.m_nPellavoId2),
      m_nNavCatId(other.m_nNavCatId),
      m_bIsDocument(other.m_bIsDocument),
      m_bIsPleading(other.m_bIsPleading),
      m_listGroupIds(std::move(other.m_listGroupIds)),
      m_bGroupIdsSet(other.m_bGroupIdsSet),
      m_listNotes(std::move(other.m_listNotes)),
      m_listIssues(std::move(other.m_listIssues)),
      m_listDates(std::move(other.m_listDates)),
      m_listGroupNames(std::move(other.m_listGroupNames)),
      m_spCustPropDefs(std::move(other.m_spCustPropDefs))
{
    // Ownership passes over, leaving the source without key-fact data.
    m_pKeyfactData = std::move(other.m_pKeyfactData);
}

CDataImportData& CDataImportData::operator=(const CDataImportData& other)
{
    if (this == &other)
        return *this;
    m_vecFileNames = other.m_vecFileNames;
    m_strTitle = other.m_strTitle;
    m_strType = other.m_strType;
    m_strAuthor = other.m_strAuthor;
    m_strTo = other.m_strTo;
    m_strCC = other.m_strCC;
    m_strBCC = other.m_strBCC;
    m_strBatesStart = other.m_strBatesStart;
    m_strBatesEnd = other.m_strBatesEnd;
    m_dtDate = other.m_dtDate;
    m_bOCR = other.m_bOCR;
    m_bVorbex = other.m_bVorbex;
    // Clones the research data so the records never share it; a source without any also drops what
    // this record held.
    m_pResearch = other.m_pResearch ? std::make_unique<ResearchData>(*other.m_pResearch) : nullptr;
    m_nPellavoId = other.m_nPellavoId;
    m_nPellavoId2 = other.m_nPellavoId2;
    m_listGroupIds = other.m_listGroupIds;
    m_strCustodian = other.m_strCustodian;
    m_listNotes = other.m_listNotes;
    m_listIssues = other.m_listIssues;
    m_listDates = other.m_listDates;
    m_nNavCatId = other.m_nNavCatId;
    return *this;
}

// Defined here, where CKeyfactImportData is a complete type, because deleting the owned object
// needs its definition.
CDataImportData::~CDataImportData() = default;

// One empty string that lives as long as the program, so it can be handed out by reference without
// dangling.
const std::string& CDataImportData::NoText()
{
    static const std::string empty;
    return empty;
}

// Allocates the research data on first use, so records that never need it pay only for a pointer.
// Calling this just to read creates it too.
CDataImportData::ResearchData& CDataImportData::Research()
{
    if (!m_pResearch)
        m_pResearch = std::make_unique<ResearchData>();
    return *m_pResearch;
}

void CDataImportData::Init()
{
    m_vecFileNames.clear();
    m_vecTranscriptLinkIds.clear();
    m_strTitle.clear();
    m_strAuthor.clear();
    m_strTo.clear();
    m_strBatesStart.clear();
    m_strBatesEnd.clear();
    m_strCC.clear();
    m_strBCC.clear();
    m_strCustodian.clear();
    m_strDsxDocGuid.clear();
    m_strDsxLibGuid.clear();
    m_bTitleGenerated = false;
    m_bDateHasTime = false;
    m_bOCR = false;
    m_bFromDsx = false;
    m_bVorbex = false;
    m_bGroupIdsSet = false;
    m_bIsDocument = false;
    m_bIsPleading = false;
    // Marks the record as having no date yet; the status has to be checked before the value means
    // anything.
    m_dtDate.SetStatus(COleDateTime::invalid);
    m_nPellavoId = 0;
    m_nPellavoId2 = 6;
    m_nNavCatId = 0;
    m_pKeyfactData.reset();
}

// Stores the comment as a note with an empty author. The clock is read once so that both of the
// note's times are identical; an empty comment adds no note.
void CDataImportData::ConverLegacyComments2DocLevelNote(const std::string& comment)
{
    if (comment.empty())
        return;
    const COleDateTime now = LocalNow();
    AddItemNoteData(comment, std::string(), now, now);
}

// Keeps at most one document, the latest. The first push returns true; a second replaces the first
// and returns false, which tells the caller that something was dropped. The library GUID in
// m_libData is left alone.
bool CDataImportData::PushDocData(const ItemDocData& doc)
{
    bool kept = true;
    if (!m_libData.docs.empty()) {
        m_libData.docs.clear();
        kept = false;
    }
    m_libData.docs.push_back(doc);
    return kept;
}

// Returns a copy, default-constructed when there is no document, so callers need not test for an
// empty list first.
CDataImportData::ItemDocData CDataImportData::GetFirstDocData() const
{
    if (m_libData.docs.empty())
        return ItemDocData();
    return m_libData.docs.front();
}

// Replaces the whole library data, documents included, and keeps m_strDsxLibGuid in step with it.
// It leaves m_bFromDsx as it was.
void CDataImportData::SetDSXLibData(const ItemLibData& lib)
{
    m_strDsxLibGuid = lib.libraryGuid;
    m_libData = lib;
}

// Works with SetDsxLibraryGUID in either order: whichever call supplies the second non-empty GUID
// sets m_bFromDsx. An empty GUID does not clear a flag already set.
void CDataImportData::SetDsxDocGUID(const std::string& guid)
{
    m_strDsxDocGuid = guid;
    if (!guid.empty() && !m_strDsxLibGuid.empty())
        m_bFromDsx = true;
}

void CDataImportData::SetDsxLibraryGUID(const std::string& guid)
{
    m_strDsxLibGuid = guid;
    if (!guid.empty() && !m_strDsxDocGuid.empty())
        m_bFromDsx = true;
}

// Sets the flag without looking at the GUIDs, so unlike the single setters it marks the record
// even when one is empty.
void CDataImportData::SetDsxReference(const std::string& docGuid, const std::string& libraryGuid)
{
    m_strDsxDocGuid = docGuid;
    m_strDsxLibGuid = libraryGuid;
    m_bFromDsx = true;
}

// Takes ownership: data must come from new and the caller must not delete it. Any earlier object
// is destroyed, and null just removes it.
void CDataImportData::KeyfactImportData(CKeyfactImportData* data)
{
    m_pKeyfactData.reset(data);
}
