#pragma once
// The reports of a case: their kinds and names, the content view's report numbers, the coarse
// navigation kinds of content, and which word-index document kinds a report draws on. Failed
// conversions log at error level and answer a fixed value.
#include "kestrindb/core/KestrinDataTypes.h"

#include <vector>

enum EReportType : int {
    eNoReport = 0,
    eAllAnnotationsReport = 1,
    eQuickMarksReport = 2,
    eIssuesReport = 3,
    eFullTextReport = 4,
    eCaseReport = 5,
    ePellavoUpdateReport = 6,
    eFullTextSearchReport = 7,
    eAutoTagReport = 8,
    eKeyFactCaseReport = 9,
    eTranscriptSummaryReport = 10,
    eCharacterReport = 11,
    eCaseTimelineReport = 12,
    eKeyFactsReport = 13,
    eCharacterCaseReport = 14,
    eDesignationsListReport = 15,
};

// The content view's report numbers (0 to 6).
enum ETVRReportType : int {};

// 0 answers a failed conversion.
enum ENavReportType : int {
    eNavNone = 0,
    eNavTranscript = 1,
    eNavDocument = 2,
    eNavPleading = 3,
    eNavResearch = 4,
    eNavKeyFact = 5,
    eNavCharacter = 7,
    eNavAnnotation = 8,
    eNavDocLevelNote = 9,
};

class ESmartReportType {
public:
    ESmartReportType(EReportType type = eNoReport) : m_eType(type) {} // NOLINT: a wrapper of the value
    ESmartReportType& operator=(EReportType type)
    {
        m_eType = type;
        return *this;
    }
    bool operator==(const ESmartReportType& other) const { return m_eType == other.m_eType; }
    operator EReportType() const { return m_eType; } // NOLINT
    bool IsNone() const { return m_eType == eNoReport; }

    // An empty text for a value without a name.
    static const char* ToString(EReportType type);
    static EReportType FromTVRReportType(ETVRReportType type);
    static ETVRReportType ToTVRReportType(EReportType type);

private:
    EReportType m_eType;
};

ENavReportType ToNavReportType(CKestrinDataTypes::DataType type);
// A number without a data type is answered unchanged (logged).
CKestrinDataTypes::DataType NavReportTypeToDataType(ENavReportType type);
ENavReportType DocTypeToNavReportType(EDocType type);
// Appends the document kinds the report draws on for the navigation kind; false (logged, out
// unchanged) for a pair without any. out is not emptied first.
bool ToDocTypes(EReportType report, ENavReportType nav, std::vector<EDocType>& out);
bool ToDocTypes(EReportType report, CKestrinDataTypes::DataType type, std::vector<EDocType>& out);

// Conversions over the four main content kinds (content view numbers 3 to 6).
CKestrinDataTypes::DataType MainContentTypeToDataType(ETVRContentType type);
ETVRContentType DataTypeToMainContentType(CKestrinDataTypes::DataType type);
EDocType MainContentTypeToDocType(ETVRContentType type);
