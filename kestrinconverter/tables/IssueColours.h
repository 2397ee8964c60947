#pragma once
// The colour value of an issue row (column ColorIndex): an index into the fixed palette, a custom
// Windows RGB value above 0x1000000, or no colour.
#include "kestrinconverter/model/CKestrinIssue.h"

#include <cstdint>
#include <string>

namespace KestrinConv {

// A Windows RGB value: red in the low byte, green in the next, blue in the third.
using IssueRGB = uint32_t;

struct IssueColour
{
    IssueRGB Rgb;
    const char* Name;
};

// The palette size, kIssueColourCount, is the model's: an issue without a colour takes id modulo it.
// Custom colours start here; the value minus this base is the RGB value.
inline constexpr uint32_t kCustomIssueColour = 0x1000000;

extern const IssueColour kIssueColours[kIssueColourCount];

// The palette's name for an index, "#RRGGBB" for a custom colour, empty for no colour.
void FormatIssueColour(uint32_t value, std::string& text);
// The RGB value a colour value stands for; a value that is neither an index nor a custom colour
// (and exactly the custom base, which is black) answers itself.
IssueRGB GetIssueColourRGB(uint32_t value);

} // namespace KestrinConv
