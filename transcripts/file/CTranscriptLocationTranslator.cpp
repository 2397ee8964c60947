/*
 * Replaces the page index in a transcript point with the page number printed on that page. The
 * transcript comes either from the session manager, which gets it back in the destructor, or from
 * the caller, who keeps it. Both Translate and its call-back form leave the result untouched when
 * they fail.
 */
#include "transcripts/file/CTranscriptLocationTranslator.h"

#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"

CTranscriptLocationTranslator::CTranscriptLocationTranslator(unsigned long transcriptId, const char* path,
                                                             CTXSessionMgr* sessionManager)
    : m_transcriptId(transcriptId), m_sessionManager(sessionManager)
{
    if (m_sessionManager && path) {
        m_transcript = m_sessionManager->FindOrOpen(path, nullptr);
        // Only a transcript obtained here is released later, so the session manager must outlive
        // this object.
        m_ownsTranscript = m_transcript != nullptr;
    }
}

CTranscriptLocationTranslator::CTranscriptLocationTranslator(unsigned long transcriptId, CTXFile* transcript)
    : m_transcriptId(transcriptId), m_transcript(transcript)
{
}

CTranscriptLocationTranslator::~CTranscriptLocationTranslator()
{
    if (m_ownsTranscript && m_sessionManager)
        m_sessionManager->Release(m_transcript);
}

bool CTranscriptLocationTranslator::Translate(unsigned long transcriptId, const CTranscriptPoint& point,
                                              CTranscriptPoint& result)
{
    if (!m_transcript || transcriptId != m_transcriptId)
        return false;
    const int pageIndex = static_cast<int>(point.GetPage());
    const int32_t printed = m_transcript->GetPageNumber(pageIndex);
    // The page is fetched only to prove that the index exists; its content is not read, and it is
    // released below.
    CTXFile::CTranscriptPage* page = m_transcript->GetPage(pageIndex);
    if (!page)
        return false;
    result = CTranscriptPoint(static_cast<unsigned>(printed), point.GetLine(), 0);
    m_transcript->ReleasePage(page);
    return true;
}

bool CTranscriptLocationTranslator::TranslateCallback(uintptr_t translator, unsigned long transcriptId,
                                                      uint32_t position, uint32_t& result)
{
    // The context must be the address of a CTranscriptLocationTranslator, since the cast cannot
    // check it.
    auto* self = reinterpret_cast<CTranscriptLocationTranslator*>(translator);
    if (!self)
        return false;
    CTranscriptPoint translated;
    if (!self->Translate(transcriptId, CTranscriptPoint(position), translated))
        return false;
    result = translated.GetPacked();
    return true;
}
