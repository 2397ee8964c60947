#pragma once
// The change events of transcript link lists (category 25200): one link added or removed, and
// many links of one exhibit added or removed at once.
#include "CorvantisDB/connection/CZelEvent.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdint>
#include <string>
#include <vector>

// An identifier with its name text (a transcript's GUID, an exhibit's ID).
struct SIdAndName {
    SIdAndName() = default;
    SIdAndName(int32_t id, const std::string& name) : m_nId(id), m_strName(name) {}
    int32_t m_nId = 0;
    std::string m_strName;
};

constexpr int kTranscriptLinkEventClass = 25200;
enum ETranscriptLinkEvent {
    TLE_LINK_REMOVED = 9,
    TLE_LINK_ADDED = 11,
    TLE_EXHIBIT_LINKS_REMOVED = 39,
    TLE_LINKS_ADDED = 41,
};

class CPubLinkEvent : public CZelEvent {
public:
    CPubLinkEvent(int eventNumber, const SIdAndName& transcript, const SIdAndName& exhibit,
                  const CTranscriptRange& range)
        : CZelEvent(kTranscriptLinkEventClass, eventNumber), m_transcript(transcript), m_exhibit(exhibit),
          m_nStart(range.GetStart().GetPacked()), m_nEnd(range.GetEnd().GetPacked())
    {
    }
    // A consumer that keeps a clone keeps the whole event, not only its base.
    CZelEvent* Clone() const override { return new CPubLinkEvent(*this); }

    SIdAndName m_transcript;
    SIdAndName m_exhibit;
    uint32_t m_nStart;
    uint32_t m_nEnd;
    uint8_t exhibitFlag = 1;
    uint8_t multiFlag = 0;
};

class CMultiPubLinkEvent : public CZelEvent {
public:
    CMultiPubLinkEvent(int eventNumber, const SIdAndName& transcript, const SIdAndName& exhibit,
                       const std::vector<CTranscriptRange>& ranges)
        : CZelEvent(kTranscriptLinkEventClass, eventNumber), m_transcript(transcript), m_exhibit(exhibit),
          m_ranges(ranges)
    {
    }
    CZelEvent* Clone() const override { return new CMultiPubLinkEvent(*this); }

    SIdAndName m_transcript;
    SIdAndName m_exhibit;
    std::vector<CTranscriptRange> m_ranges;
    uint8_t exhibitFlag = 0;
    uint8_t multiFlag = 1;
};
