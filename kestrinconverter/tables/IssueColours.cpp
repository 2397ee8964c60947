#include "kestrinconverter/tables/IssueColours.h"

#include <cstdio>

namespace KestrinConv {

namespace {
constexpr IssueRGB Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}
} // namespace

const IssueColour kIssueColours[kIssueColourCount] = {
    {Rgb(170, 255, 170), "Pale green"},         {Rgb(230, 230, 250), "Lavender"},
    {Rgb(255, 187, 187), "Light pink"},         {Rgb(187, 255, 255), "Pale cyan"},
    {Rgb(255, 187, 255), "Pale magenta"},       {Rgb(255, 255, 170), "Pale yellow"},
    {Rgb(170, 255, 213), "Light aquamarine"},   {Rgb(255, 203, 151), "Sandy orange"},
    {Rgb(213, 255, 170), "Pale green yellow"},  {Rgb(151, 203, 255), "Sky blue"},
    {Rgb(255, 204, 230), "Pale coral"},         {Rgb(121, 255, 155), "Light spring green"},
    {Rgb(230, 151, 255), "Bright orchid"},      {Rgb(255, 177, 151), "Light salmon"},
    {Rgb(151, 230, 255), "Light sky blue"},     {Rgb(255, 151, 232), "Bright violet"},
    {Rgb(230, 255, 151), "Pale lawn green"},    {Rgb(151, 255, 230), "Turquoise"},
    {Rgb(255, 222, 121), "Pale gold"},          {Rgb(166, 255, 136), "Pale chartreuse"},
    {Rgb(121, 155, 255), "Light slate blue"},   {Rgb(255, 151, 177), "Light coral"},
};

void FormatIssueColour(uint32_t value, std::string& text)
{
    text.clear();
    if (value < kIssueColourCount) {
        text = kIssueColours[value].Name;
    } else if (value >= kCustomIssueColour) {
        const IssueRGB rgb = value - kCustomIssueColour;
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        text = buf;
    }
}

IssueRGB GetIssueColourRGB(uint32_t value)
{
    if (value < kIssueColourCount)
        return kIssueColours[value].Rgb;
    if (value > kCustomIssueColour)
        return value - kCustomIssueColour;
    return value;
}

} // namespace KestrinConv
