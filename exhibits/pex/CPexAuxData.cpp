/*
 * Keeps one document's record in memory: it copies records, answers lookups by index and keeps
 * each optional part together with its presence flag. Pages, attachments, links and annotations
 * are owned through unique_ptr vectors with a separate count beside each. SetPages empties the
 * page data, takes the new entries over and gives each one its range through MapDocumentPages;
 * GetDocumentPage then searches those ranges. The ranges hold plain pointers into the owned
 * entries, so the entries and the map must change together.
 */
#include "exhibits/pex/CPexAuxData.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"

#include <cstdio>
#include <ctime>

namespace {
// Flag and status are set together, so a caller that tests either one finds the date absent.
void AbsentDate(bool& flag, COleDateTime& date)
{
    flag = false;
    date = COleDateTime();
    date.SetStatus(COleDateTime::invalid);
}

// The shared path of the three date setters, which keeps the flag true only beside a valid date.
void SetOptionalDate(const COleDateTime* source, bool& flag, COleDateTime& date)
{
    if (!source || source->GetStatus() != COleDateTime::valid) {
        AbsentDate(flag, date);
        return;
    }
    flag = true;
    date = *source;
}
} // namespace

COleDateTime PexCurrentLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. A leap second
    // can give 60, which is held to 59 to stay in the usual range of seconds.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec);
}

CPexAuxDataAnnotation& CPexAuxDataAnnotation::operator=(const CPexAuxDataAnnotation& other)
{
    // Without this test a self-assignment would clear the issue list before the loop reads it.
    if (this == &other)
        return *this;
    m_nPage = other.m_nPage;
    m_nX1 = other.m_nX1;
    m_nY1 = other.m_nY1;
    m_nX2 = other.m_nX2;
    m_nY2 = other.m_nY2;
    m_bHasDateTime = other.m_bHasDateTime;
    m_dtDateTime = other.m_dtDateTime;
    m_ppIssues.clear();
    // unique_ptr cannot be copied, so each issue is cloned. A null slot stays null, which keeps
    // the positions and the copied count in step.
    for (const auto& issue : other.m_ppIssues)
        m_ppIssues.push_back(issue ? std::make_unique<CPexAuxDataIssue>(*issue) : nullptr);
    m_nIssueCount = other.m_nIssueCount;
    m_bFollowUp = other.m_bFollowUp;
    m_wImportance = other.m_wImportance;
    m_wWeight = other.m_wWeight;
    m_strComment = other.m_strComment;
    m_strAttachmentLocator = other.m_strAttachmentLocator;
    return *this;
}

CPexAuxData::CPexAuxData()
{
    InitDefaults();
}

// Builds a record with defaults first, so the assignment works on a complete object.
CPexAuxData::CPexAuxData(const CPexAuxData& other) : CPexAuxData()
{
    *this = other;
}

CPexAuxData::~CPexAuxData() = default;

// Meant for a new record: it sets counts, flags and dates but empties no string, list or vector.
void CPexAuxData::InitDefaults()
{
    AbsentDate(m_bHasDateTime, m_dtDateTime);
    AbsentDate(m_bHasVXRequestDate, m_dtVXRequestDate);
    AbsentDate(m_bHasVXPellavoUpdateDate, m_dtVXPellavoUpdateDate);
    m_bIsDatesTimeSet = false;
    m_bIsVorbex = false;
    m_nPageCount = 0;
    m_nDocumentPageCount = 0;
    m_bIsImage = true;
    m_nDataType = eDocument;
    m_bHasRTF = m_bHasOcr = m_bHasPageML = false;
    m_nAttachmentCount = m_nLinkCount = m_nAnnotationCount = 0;
    m_nAuxDataVersion = 0;
}

// Leaves pages, file references, attachments, links, annotations, notes, issues and the VX fields
// of this record untouched.
void CPexAuxData::CopyDocumentFields(const CPexAuxData& other)
{
    m_strGUID = other.m_strGUID;
    m_strName = other.m_strName;
    m_nDataType = other.m_nDataType;
    m_bIsImage = other.m_bIsImage;
    m_strDescription = other.m_strDescription;
    m_strExhibitPrefix = other.m_strExhibitPrefix;
    m_strBatesStart = other.m_strBatesStart;
    m_strBatesEnd = other.m_strBatesEnd;
    m_strType = other.m_strType;
    m_strAuthor = other.m_strAuthor;
    m_strRecipient = other.m_strRecipient;
    m_strCC = other.m_strCC;
    m_strBCC = other.m_strBCC;
    m_strCustodian = other.m_strCustodian;
    m_strExhibitNumber = other.m_strExhibitNumber;
    m_bHasDateTime = other.m_bHasDateTime;
    m_dtDateTime = other.m_dtDateTime;
    m_bIsDatesTimeSet = other.m_bIsDatesTimeSet;
    m_nAuxDataVersion = other.m_nAuxDataVersion;
}

// Clones the owned objects, so the two records can be changed or destroyed independently. The
// custom property definitions are the exception: both records then share one collection.
CPexAuxData& CPexAuxData::operator=(const CPexAuxData& other)
{
    if (this == &other)
        return *this;
    CopyDocumentFields(other);
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    // A null slot becomes a default entry with one page, so the copy has an object at each index.
    // The map is not copied, because its pointers would lead into the other record's pages;
    // SetPages builds a new one.
    for (uint32_t i = 0; i < other.m_nPageCount && i < other.m_ppPages.size(); ++i)
        pages.push_back(other.m_ppPages[i] ? std::make_unique<CPexAuxDataPage>(*other.m_ppPages[i])
                                           : std::make_unique<CPexAuxDataPage>());
    SetPages(std::move(pages));

    m_bHasOcr = other.m_bHasOcr;
    m_fileOcr = other.m_fileOcr;
    m_bHasRTF = other.m_bHasRTF;
    m_fileRTF = other.m_fileRTF;
    m_bHasPageML = other.m_bHasPageML;
    m_filePageML = other.m_filePageML;

    m_ppAttachments.clear();
    for (const auto& file : other.m_ppAttachments)
        m_ppAttachments.push_back(file ? std::make_unique<CPexAuxDataFile>(*file) : nullptr);
    m_nAttachmentCount = other.m_nAttachmentCount;
    m_ppLinks.clear();
    for (const auto& link : other.m_ppLinks)
        m_ppLinks.push_back(link ? std::make_unique<CPexAuxDataTxLink>(*link) : nullptr);
    m_nLinkCount = other.m_nLinkCount;
    m_ppAnnotations.clear();
    for (const auto& annotation : other.m_ppAnnotations)
        m_ppAnnotations.push_back(annotation ? std::make_unique<CPexAuxDataAnnotation>(*annotation) : nullptr);
    m_nAnnotationCount = other.m_nAnnotationCount;

    m_bIsVorbex = other.m_bIsVorbex;
    m_strVXResearchEvent = other.m_strVXResearchEvent;
    m_strVXDatabase = other.m_strVXDatabase;
    m_bHasVXRequestDate = other.m_bHasVXRequestDate;
    m_dtVXRequestDate = other.m_dtVXRequestDate;
    m_strVXResultType = other.m_strVXResultType;
    m_strVXXMLVersion = other.m_strVXXMLVersion;
    m_strVXMatterNumber = other.m_strVXMatterNumber;
    m_strVXCopyWithReferenceTitle = other.m_strVXCopyWithReferenceTitle;
    m_strVXCopyWithReferenceData = other.m_strVXCopyWithReferenceData;
    m_nVXPellavoId = other.m_nVXPellavoId;
    m_strVXPellavoUpdateString = other.m_strVXPellavoUpdateString;
    m_strVXPersistentURL = other.m_strVXPersistentURL;
    m_strVXPellavoURL = other.m_strVXPellavoURL;
    m_bHasVXPellavoUpdateDate = other.m_bHasVXPellavoUpdateDate;
    m_dtVXPellavoUpdateDate = other.m_dtVXPellavoUpdateDate;

    m_nAuxDataVersion = other.m_nAuxDataVersion;
    m_mapNotes = other.m_mapNotes;
    m_mapIssues = other.m_mapIssues;
    m_listDocLevelIssues = other.m_listDocLevelIssues;
    m_listDates = other.m_listDates;
    m_spCustPropDefs = other.m_spCustPropDefs;
    m_vecKeyFacts = other.m_vecKeyFacts;
    return *this;
}

// A value outside the enum is logged and named "Unknown" here, while CPexAuxDataWriter writes
// "Document" for it.
CString CPexAuxData::GetDataTypeAsString() const
{
    switch (m_nDataType) {
    case eDocument: return "Document";
    case ePleading: return "Pleading";
    case eResearch: return "Research";
    case eOutline: return "Outline";
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Data type to string is not defined");
        return "Unknown";
    }
}

// Count and vector are public and can be set apart, so both limit the index. The record keeps
// ownership; the pointer ends with the page entries.
CPexAuxDataPage* CPexAuxData::GetPage(uint32_t index) const
{
    return index < m_nPageCount && index < m_ppPages.size() ? m_ppPages[index].get() : nullptr;
}

CPexAuxDataPage* CPexAuxData::GetDocumentPage(uint32_t documentPage) const
{
    // Finds the last range that starts at or before the page. With entries of 3 and 2 pages the
    // keys are 0 and 3: page 4 steps back to key 3, and its offset 1 is below 2, so the second
    // entry is returned. Page 5 has offset 2 and gives null.
    auto it = m_mapDocumentPages.upper_bound(documentPage);
    if (it == m_mapDocumentPages.begin())
        return nullptr;
    --it;
    // The key is not above the page, so the subtraction cannot wrap; adding start and count
    // instead could pass 32 bits.
    return documentPage - it->first < it->second.nPages ? it->second.pPage : nullptr;
}

CPexAuxDataFile* CPexAuxData::GetAttachment(uint32_t index) const
{
    return index < m_nAttachmentCount && index < m_ppAttachments.size() ? m_ppAttachments[index].get() : nullptr;
}

CPexAuxDataTxLink* CPexAuxData::GetLink(uint32_t index) const
{
    return index < m_nLinkCount && index < m_ppLinks.size() ? m_ppLinks[index].get() : nullptr;
}

CPexAuxDataAnnotation* CPexAuxData::GetAnnotation(uint32_t index) const
{
    return index < m_nAnnotationCount && index < m_ppAnnotations.size() ? m_ppAnnotations[index].get() : nullptr;
}

void CPexAuxData::SetDateTime(const COleDateTime* date)
{
    SetOptionalDate(date, m_bHasDateTime, m_dtDateTime);
}

void CPexAuxData::SetVXRequestDate(const COleDateTime* date)
{
    SetOptionalDate(date, m_bHasVXRequestDate, m_dtVXRequestDate);
}

void CPexAuxData::SetVXPellavoUpdateDate(const COleDateTime* date)
{
    SetOptionalDate(date, m_bHasVXPellavoUpdateDate, m_dtVXPellavoUpdateDate);
}

void CPexAuxData::SetOcrFile(const CPexAuxDataFile* file)
{
    // The writer looks at this flag before the strings, so strings left from an earlier file are
    // not written.
    m_bHasOcr = file != nullptr;
    if (file)
        m_fileOcr = *file;
}

void CPexAuxData::SetPageMLFile(const CPexAuxDataFile* file)
{
    m_bHasPageML = file != nullptr;
    if (file)
        m_filePageML = *file;
}

void CPexAuxData::SetRTFFile(const CPexAuxDataFile* file)
{
    m_bHasRTF = file != nullptr;
    m_fileRTF = file ? *file : CPexAuxDataFile();
}

void CPexAuxData::SetLinks(std::vector<std::unique_ptr<CPexAuxDataTxLink>> links)
{
    m_ppLinks = std::move(links);
    // Counted from the member, since the argument has just been moved from.
    m_nLinkCount = static_cast<uint32_t>(m_ppLinks.size());
}

void CPexAuxData::AddDocLevelIssue(const CString& text)
{
    // Duplicates are accepted here; the writer merges them only for its Category element.
    if (!text.IsEmpty())
        m_listDocLevelIssues.push_back(text);
}

void CPexAuxData::AddNote(const CString& text)
{
    if (text.IsEmpty())
        return;
    // One clock reading serves both dates, so a new note has equal creation and modification
    // times.
    const COleDateTime now = PexCurrentLocalTime();
    // The key is the largest 32-bit value, so this note comes last in the map and is written last.
    m_mapNotes.emplace(0xFFFFFFFFu, CPexItemNote(text, CString(), now, now));
}

void CPexAuxData::NewGUID(CString& out)
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        CXLOG_REPORT(CXLOG_ERROR, "Failed to create guid.");
    char text[64];
    // The precision pads with zeros, so 0x1A in Data1 prints as 0000001A. The first two bytes of
    // Data4 form the fourth group and the other six the last.
    std::snprintf(text, sizeof text, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", guid.Data1,
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    out = text;
}

void CPexAuxData::ClearPages()
{
    m_ppPages.clear();
    m_mapDocumentPages.clear();
    m_nPageCount = 0;
    m_nDocumentPageCount = 0;
}

bool CPexAuxData::MapDocumentPages(CPexAuxDataPage* page, int32_t count)
{
    // Returning true lets SetPages go on to the next entry. Each range added therefore moves the
    // total by at least 1, and no two share a start key.
    if (count < 1)
        return true;
    // Summed in 64 bits to make an overflow visible: 4294967290 plus 10 is 4294967300, above the
    // 32-bit limit, and is refused.
    const uint64_t end = static_cast<uint64_t>(m_nDocumentPageCount) + static_cast<uint64_t>(count);
    if (end > 0xFFFFFFFFull)
        return false;
    m_mapDocumentPages.emplace(m_nDocumentPageCount, SDocumentPageRange{page, static_cast<uint32_t>(count)});
    m_nDocumentPageCount = static_cast<uint32_t>(end);
    return true;
}

// The first range that does not fit ends the mapping. That entry and the later ones stay reachable
// through GetPage, but not through GetDocumentPage.
void CPexAuxData::SetPages(std::vector<std::unique_ptr<CPexAuxDataPage>> pages)
{
    ClearPages();
    m_ppPages = std::move(pages);
    m_nPageCount = static_cast<uint32_t>(m_ppPages.size());
    for (const auto& page : m_ppPages)
        if (page && !MapDocumentPages(page.get(), page->m_nPages))
            break;
}

void CPexAuxData::SetAttachments(std::vector<std::unique_ptr<CPexAuxDataFile>> attachments)
{
    m_ppAttachments = std::move(attachments);
    m_nAttachmentCount = static_cast<uint32_t>(m_ppAttachments.size());
}
