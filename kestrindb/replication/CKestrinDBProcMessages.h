#pragma once
// Where case-database code reports the per-item results of a long operation (replication
// above all): each report becomes one entry of the process-information list the user sees at
// the end; without a list the plain reports go to the debug log, so the same code runs with
// and without a user interface. The item reports describe one case item in a few lines.
#include "fileutil/progress/ProcessInformation.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CAnnotationData;
class CCharacterBasicInfo;
class CCommonDocumentData;
class CCustPropItem;
class CIssueData;
class CKeyFactInfo;
class COutlineData;
class CTranscriptDesignationData;
class CTranscriptRecord;
class CTranscriptSummaryData;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CKestrinDBProcMessages {
public:
    // The manager is not owned; null sends the plain reports to the log.
    explicit CKestrinDBProcMessages(ProcInfoMgmt::IProcessInformationMgr* manager = nullptr) : m_pManager(manager) {}

    ProcInfoMgmt::IProcessInformationMgr* GetManager() const { return m_pManager; }
    void SetManager(ProcInfoMgmt::IProcessInformationMgr* manager) { m_pManager = manager; }

    void AddInfo(const char* title, ProcInfoMgmt::EStdType type, const char* detail);
    void AddReplicationFailure(const char* detail);

    // Each returns the text it reported, or an empty text (nothing reported, nothing logged)
    // without an item or without a manager.
    CString AddAnnotationInfo(uint32_t id, const CAnnotationData* annotation, const char* title,
                              ProcInfoMgmt::EStdType type);
    // Name, work address and work phones.
    CString AddCharacterInfo(const CCharacterBasicInfo* character, const char* title, ProcInfoMgmt::EStdType type);
    CString AddCustomPropertyInfo(const CCustPropItem* item, const char* contentName, const char* propertyName,
                                  const char* title, ProcInfoMgmt::EStdType type);
    CString AddDesignationInfo(uint32_t id, const CTranscriptDesignationData* designation, const char* typeName,
                               const char* title, ProcInfoMgmt::EStdType type);
    CString AddDocumentInfo(const CCommonDocumentData* document, const char* title, ProcInfoMgmt::EStdType type);
    CString AddFullTextSourceInfo(uint32_t keyFactId, uint32_t itemId, const char* title, ProcInfoMgmt::EStdType type);
    // Name and the Active and QuickMark flags as "Yes" or "No".
    CString AddIssueInfo(const CIssueData* issue, const char* title, ProcInfoMgmt::EStdType type);
    // Dates as month/day/year; a date that is not valid gives an empty text.
    CString AddKeyFactInfo(const CKeyFactInfo* keyFact, const char* title, ProcInfoMgmt::EStdType type);
    CString AddOutlineInfo(const COutlineData* outline, const char* title, ProcInfoMgmt::EStdType type);
    CString AddPleadingInfo(const CCommonDocumentData* pleading, const char* title, ProcInfoMgmt::EStdType type);
    CString AddResearchInfo(const CCommonDocumentData* research, const char* title, ProcInfoMgmt::EStdType type);
    CString AddSummaryOverlapInfo(const CTranscriptSummaryData* offline, const char* onlineRange, const char* title,
                                  ProcInfoMgmt::EStdType type);
    CString AddTranscriptSummaryInfo(const CTranscriptSummaryData* summary, const char* title,
                                     ProcInfoMgmt::EStdType type);
    CString AddTranscriptInfo(const CTranscriptRecord* transcript, const char* title, ProcInfoMgmt::EStdType type);

private:
    CString Report(const CString& text, const char* title, ProcInfoMgmt::EStdType type);

    ProcInfoMgmt::IProcessInformationMgr* m_pManager;
};
