/*
 * Turns case items into short labelled texts and hands them to a process-information manager. The
 * item reports check the item and the manager, build their text, and pass it to Report, which
 * sends it through AddInfo and returns it to the caller. AddInfo is the one place that adds to the
 * manager and the one that falls back to the debug log. m_pManager is the only state and is read
 * on each call, so SetManager takes effect from the next report on.
 */
#include "kestrindb/replication/CKestrinDBProcMessages.h"

#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CharacterBasicInfo.h"
#include "kestrindb/content/CommonDocData.h"
#include "kestrindb/properties/CustPropItem.h"
#include "kestrindb/annotations/KeyFactData.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <cstdarg>

namespace {

// Makes a null text printable: a null pointer for %s is undefined in printf-style formatting. It
// is applied to the const char* parameters, which callers may leave null; texts taken from the
// items' own strings do not need it.
const char* S(const char* text)
{
    return text ? text : "";
}

// Common body of the document, pleading and research reports, which differ only in heading and
// name label. With "Research Information" and "Title", an item titled Memo gives the heading, then
// "Title: Memo", then its GUID, each line ended by \r\n.
CString DocumentText(const char* head, const char* nameLabel, const CCommonDocumentData& item)
{
    return FormatString("%s\r\n%s: %s\r\nGUID: %s\r\n", head, nameLabel, item.GetTitle().GetString(),
                        item.GetGuid().GetString());
}

} // namespace

void CKestrinDBProcMessages::AddInfo(const char* title, ProcInfoMgmt::EStdType type, const char* detail)
{
    if (m_pManager) {
        // The entry lives on the stack and is handed over by address, so the pointer is good only
        // until this method returns.
        const ProcInfoMgmt::CDetailedProcessInformation entry(S(title), type, S(detail));
        m_pManager->Add(&entry);
        return;
    }
    // Without a manager the report survives only at debug level, as the number of its type, the
    // title and the detail: AddReplicationFailure("x") logs that number followed by "Replication
    // failure: x".
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLOG_REPORT(CXLOG_DEBUG, FormatString("%d %s: %s", static_cast<int>(type), S(title), S(detail)));
}

void CKestrinDBProcMessages::AddReplicationFailure(const char* detail)
{
    AddInfo("Replication failure", ProcInfoMgmt::eError, detail);
}

// Last step of each item report. The callers have already returned when there is no manager, so
// their texts go to the manager and not to the log; a new item report must keep that check to
// behave the same. The returned text is exactly what was sent as the detail.
CString CKestrinDBProcMessages::Report(const CString& text, const char* title, ProcInfoMgmt::EStdType type)
{
    AddInfo(title, type, text.GetString());
    return text;
}

CString CKestrinDBProcMessages::AddAnnotationInfo(uint32_t id, const CAnnotationData* annotation, const char* title,
                                                  ProcInfoMgmt::EStdType type)
{
    if (!annotation || !m_pManager)
        return CString();
    // The index is checked against the name count before use, because it can point at no issue:
    // with two names, 0 and 1 give a name, while -1 or 2 leave "Issue Name:" blank and the report
    // is still made.
    const int primary = annotation->GetPrimaryIssue();
    const CString issue = primary >= 0 && primary < annotation->GetIssueNameCount() ? annotation->GetIssueName(primary)
                                                                                   : CString();
    return Report(FormatString("Annotation Information\r\nID: %d\r\nComments: %s\r\nIssue Name: %s\r\n",
                               static_cast<int>(id), annotation->m_strComments.GetString(), issue.GetString()),
                  title, type);
}

// The third line joins city, state and postal code with fixed punctuation, so empty fields leave
// the comma and spaces in place; likewise each label is printed even when its value is empty.
CString CKestrinDBProcMessages::AddCharacterInfo(const CCharacterBasicInfo* character, const char* title,
                                                 ProcInfoMgmt::EStdType type)
{
    if (!character || !m_pManager)
        return CString();
    return Report(
        FormatString("Character Information\r\nName: %s\r\nAddress: %s\r\n%s, %s %s\r\nPhone: %s\r\nCell: %s\r\n",
                     character->GetTitle().GetString(), character->GetWorkStreetAddress().GetString(),
                     character->GetWorkCity().GetString(), character->GetWorkStateProvince().GetString(),
                     character->GetWorkPostalCode().GetString(), character->GetWorkPhone().GetString(),
                     character->GetWorkCell().GetString()),
        title, type);
}

// The item supplies the two ids and the value as text; the content and property names come from
// the caller, and a null one leaves its label blank rather than stopping the report.
CString CKestrinDBProcMessages::AddCustomPropertyInfo(const CCustPropItem* item, const char* contentName,
                                                      const char* propertyName, const char* title,
                                                      ProcInfoMgmt::EStdType type)
{
    if (!item || !m_pManager)
        return CString();
    return Report(FormatString("Custom Property Information\r\nItem ID: %d\r\nCustom Property ID: %d\r\nContent: %s\r\n"
                               "Property Name: %s\r\nValue: %s\r\n",
                               static_cast<int>(item->GetItemId()), static_cast<int>(item->GetCustPropId()),
                               S(contentName), S(propertyName), item->ToString().GetString()),
                  title, type);
}

// The id and the type name are passed in beside the record, which supplies only the range text and
// the notes. The caller must see to it that they belong to the same designation.
CString CKestrinDBProcMessages::AddDesignationInfo(uint32_t id, const CTranscriptDesignationData* designation,
                                                   const char* typeName, const char* title,
                                                   ProcInfoMgmt::EStdType type)
{
    if (!designation || !m_pManager)
        return CString();
    return Report(FormatString("Designation Information\r\nID: %d\r\nLocation: %s\r\nType: %s\r\nNotes: %s\r\n",
                               static_cast<int>(id), designation->GetRangeText().GetString(), S(typeName),
                               designation->m_strNotes.GetString()),
                  title, type);
}

CString CKestrinDBProcMessages::AddDocumentInfo(const CCommonDocumentData* document, const char* title,
                                                ProcInfoMgmt::EStdType type)
{
    if (!document || !m_pManager)
        return CString();
    return Report(DocumentText("Document Information", "Name", *document), title, type);
}

// There is no item object to test, so the manager alone decides and ids of 0 are reported too. The
// text lists the ids in the opposite order to the parameters: (7, 500) prints "Item ID: 500" and
// then "Key Fact ID: 7". Both are uint32_t, so the compiler does not catch a swap.
CString CKestrinDBProcMessages::AddFullTextSourceInfo(uint32_t keyFactId, uint32_t itemId, const char* title,
                                                      ProcInfoMgmt::EStdType type)
{
    if (!m_pManager)
        return CString();
    return Report(FormatString("Full-Text Source\r\nItem ID: %d\r\nKey Fact ID: %d\r\n", static_cast<int>(itemId),
                               static_cast<int>(keyFactId)),
                  title, type);
}

CString CKestrinDBProcMessages::AddIssueInfo(const CIssueData* issue, const char* title, ProcInfoMgmt::EStdType type)
{
    if (!issue || !m_pManager)
        return CString();
    return Report(FormatString("Issue Information\r\nIssue Name: %s\r\nActive: %s\r\nQuickMark: %s\r\n",
                               issue->m_strName.c_str(), issue->m_bActive ? "Yes" : "No",
                               issue->m_bQuickMark ? "Yes" : "No"),
                  title, type);
}

CString CKestrinDBProcMessages::AddKeyFactInfo(const CKeyFactInfo* keyFact, const char* title,
                                               ProcInfoMgmt::EStdType type)
{
    if (!keyFact || !m_pManager)
        return CString();
    // The strings made by Format are temporaries that last until the end of the whole statement,
    // so their c_str() pointers stay valid while FormatString reads them. Storing such a pointer
    // in a variable first would leave it dangling.
    return Report(FormatString("Key Fact Information\r\nTitle: %s\r\nStart Date: %s\r\nEnd Date: %s\r\n",
                               keyFact->GetTitleText().GetString(), keyFact->GetStartDate().Format("%m/%d/%Y").c_str(),
                               keyFact->GetEndDate().Format("%m/%d/%Y").c_str()),
                  title, type);
}

CString CKestrinDBProcMessages::AddOutlineInfo(const COutlineData* outline, const char* title,
                                               ProcInfoMgmt::EStdType type)
{
    if (!outline || !m_pManager)
        return CString();
    // Built by concatenation instead of a format string; each line still ends with \r\n, as in the
    // other reports. The CString around each label gives the first + a string object to work on.
    CString text = "Outline Information\r\n";
    text += CString("Title: ") + outline->m_strTitle + "\r\n";
    text += CString("GUID: ") + outline->m_strGuid + "\r\n";
    return Report(text, title, type);
}

CString CKestrinDBProcMessages::AddPleadingInfo(const CCommonDocumentData* pleading, const char* title,
                                                ProcInfoMgmt::EStdType type)
{
    if (!pleading || !m_pManager)
        return CString();
    return Report(DocumentText("Pleading Information", "Name", *pleading), title, type);
}

// Differs from the document and pleading reports in its label: the same title is shown after
// "Title:" instead of "Name:".
CString CKestrinDBProcMessages::AddResearchInfo(const CCommonDocumentData* research, const char* title,
                                                ProcInfoMgmt::EStdType type)
{
    if (!research || !m_pManager)
        return CString();
    return Report(DocumentText("Research Information", "Title", *research), title, type);
}

// Only the offline summary is at hand as a record; the online one is known by its range text
// alone. The arguments must keep the order of the sentence, offline range first and online range
// second, since both are plain %s and a swap would blame the wrong summary. The subject and text
// that follow are the offline ones.
CString CKestrinDBProcMessages::AddSummaryOverlapInfo(const CTranscriptSummaryData* offline, const char* onlineRange,
                                                      const char* title, ProcInfoMgmt::EStdType type)
{
    if (!offline || !m_pManager)
        return CString();
    return Report(
        FormatString("The transcript summary for lines %s that you created while working offline overlaps with the "
                     "transcript summary for lines %s that someone else created while working on the network.\r\n"
                     "Offline Summary Subject: %s\r\nOffline Summary Text:\r\n%s\r\n",
                     offline->GetRangeText().GetString(), S(onlineRange), offline->GetSubject().GetString(),
                     offline->GetSummaryText().GetString()),
        title, type);
}

CString CKestrinDBProcMessages::AddTranscriptSummaryInfo(const CTranscriptSummaryData* summary, const char* title,
                                                         ProcInfoMgmt::EStdType type)
{
    if (!summary || !m_pManager)
        return CString();
    // The summary text comes last and starts on its own line, so a text of several lines does not
    // run into another label.
    return Report(
        FormatString("Transcript Summary Information\r\nSummary Range: %s\r\nSummary Subject: %s\r\nSummary Text:\r\n"
                     "%s\r\n",
                     summary->GetRangeText().GetString(), summary->GetSubject().GetString(),
                     summary->GetSummaryText().GetString()),
        title, type);
}

CString CKestrinDBProcMessages::AddTranscriptInfo(const CTranscriptRecord* transcript, const char* title,
                                                  ProcInfoMgmt::EStdType type)
{
    if (!transcript || !m_pManager)
        return CString();
    // Has its own layout instead of using DocumentText, because it takes a CTranscriptRecord,
    // labels the title "Description" and puts the case number before the GUID.
    return Report(FormatString("Transcript Information\r\nDescription: %s\r\nCase Number: %s\r\nGUID: %s\r\n",
                               transcript->GetTitle().GetString(), transcript->GetCaseNumber().GetString(),
                               transcript->GetGuid().GetString()),
                  title, type);
}
