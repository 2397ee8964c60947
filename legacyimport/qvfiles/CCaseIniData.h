#pragma once
// What an older project's CASE.INI carries into the new case: the minimum program version, the
// link scripts and formats, the video locations and the auto tags with their colour.
#include "kestrindb/core/ScriptDescription.h"
#include "kestrindb/entries/VideoLocations.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

struct CCaseIniData {
    uint32_t m_nMinVersion[4] = {0, 0, 0, 0};
    CExhibitLinkVector m_exhibitLinks;
    CAutoLinkVector m_autoLinks;
    CLinkFormatVector m_linkFormats;
    CNGVideoLocationVector m_videoLocations;
    std::vector<CString> m_autoTagKeywords;
    // What adding the keywords gave, one per kept keyword.
    std::vector<int32_t> m_autoTagIds;
    // A Windows colour value, 0x00BBGGRR.
    int32_t m_nAutoTagColor = 0;
};
