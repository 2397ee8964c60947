/*
 * Each report overwrites m_nResult, so a later stage failure or unknown kind turns an earlier 4, 5
 * or 6 back into 0, while a cleared active flag stays cleared because nothing here sets it again.
 */
#include "legacyimport/qvfiles/CTranscriptQVFileInfo.h"

#include "legacyimport/qvfiles/QVFileTranscriptData.h"

void CTranscriptQVFileInfo::ReportError(int kind, std::string detail)
{
    switch (kind) {
    case eStageFailed:
        if (m_pRecord &&
            (detail == "TxPreParser_Failed" || detail == "KestrinTextToSvxConverter_Failed" ||
             detail == "RawTXFile_Failed"))
            m_pRecord->m_bActive = false;
        m_nResult = 0;
        break;
    case eSourceNotFound:
        m_nResult = 4;
        break;
    case eNoTempFile:
        m_nResult = 5;
        break;
    case eRecordFailed:
        m_nResult = 6;
        break;
    default:
        m_nResult = 0;
        break;
    }
}
