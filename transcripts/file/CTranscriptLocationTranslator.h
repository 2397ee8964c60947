#pragma once
// Turns a place of one transcript counted by page index (as an import finds it) into the place
// by printed page number that the case database keeps, by asking the transcript file.
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdint>

class CTXFile;
class CTXSessionMgr;

class CTranscriptLocationTranslator {
public:
    // Opens the transcript through the session manager (no password) and gives it back when
    // destroyed; without a manager, or when the file cannot be opened, every Translate fails.
    CTranscriptLocationTranslator(unsigned long transcriptId, const char* path, CTXSessionMgr* sessionManager);
    // Uses an open transcript that stays the caller's.
    CTranscriptLocationTranslator(unsigned long transcriptId, CTXFile* transcript);
    virtual ~CTranscriptLocationTranslator();
    CTranscriptLocationTranslator(const CTranscriptLocationTranslator&) = delete;
    CTranscriptLocationTranslator& operator=(const CTranscriptLocationTranslator&) = delete;

    // The point with its page index replaced by that page's printed number and column 0; false
    // without a transcript, for another transcript or a page the file does not have.
    bool Translate(unsigned long transcriptId, const CTranscriptPoint& point, CTranscriptPoint& result);

    // The structure-entry writer's call-back form: the translator is passed as the context.
    static bool TranslateCallback(uintptr_t translator, unsigned long transcriptId, uint32_t position,
                                  uint32_t& result);

    bool HasTranscript() const { return m_transcript != nullptr; }

private:
    unsigned long m_transcriptId;
    CTXFile* m_transcript = nullptr;
    bool m_ownsTranscript = false;
    CTXSessionMgr* m_sessionManager = nullptr;
};
