#pragma once
// The head record of a transcript: its texts, flags, GUID, date and time, the people of the
// proceedings, two lists of values and the tab settings. A new head is in its empty state.
#include "platform/mfc/Guid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

// The GUID as transcript XML carries it: 8-4-4-4-12 upper-case hexadecimal, no braces, 36
// characters and the zero; the first three fields as numbers, the last eight bytes in order.
void FormatGuidText(const GUID& guid, char (&text)[37]);

struct CTranscriptPerson {
    int16_t Role = -1;
    int16_t Order = -1;
    std::string Name, Title, Company, Address, Notes;
    uint32_t Flags = 0;
    uint32_t Id = 0;
};

// One tab setting: ten 32-bit values (40 bytes); the position, kind, fill and leader of an unset
// tab are -1.
struct CTranscriptTab {
    int32_t Position = -1;
    int32_t Kind = -1;
    int32_t Fill = -1;
    int32_t Leader = -1;
    std::array<int32_t, 6> Reserved{};
};

class CTranscriptHead {
public:
    static constexpr size_t kTabCount = 8;
    // Widths in bytes of the texts as stored (with the terminating zero).
    static constexpr size_t kTitleWidth = 256;
    static constexpr size_t kTextWidth = 128;

    CTranscriptHead();

    std::string Title;
    std::string Title2, Title3, Description, Description2;
    std::string Reporter, Company, Witness, Examiner, DeposedBy, JobNumber, Location, Notes;
    uint32_t Flags2 = 1;
    // Bit 0: draft and sealed.
    uint32_t HeadFlags = 0;
    GUID Guid{};
    uint16_t GuidExtra = 0;
    // year << 16 | month << 8 | day.
    uint32_t Date = 0;
    // hour << 8 | minute; kNoTime when none is recorded.
    static constexpr uint32_t kNoTime = 0xFFFF;
    uint32_t Time = kNoTime;
    std::vector<CTranscriptPerson> Persons;
    std::vector<uint32_t> Values1, Values2;
    uint32_t PageCount = 0, LineCount = 0, Counter3 = 0;
    std::array<CTranscriptTab, kTabCount> Tabs;
};

// The empty state: title "Transcript", every other text empty, second flags 1, head flags 0, no
// GUID, no date and no time, each person reset, the lists empty, fresh tab settings.
void ResetTranscriptHead(CTranscriptHead& head);

} // namespace KestrinConv
