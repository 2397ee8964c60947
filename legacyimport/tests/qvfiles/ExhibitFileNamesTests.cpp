// The exhibit parser's ImageType by the written name, and the RTF form of placeholder texts.
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"

#include <gtest/gtest.h>

// The extension is compared without regard to case and only within the last path component. In
// "sub.dir\scan" the dot belongs to the folder, so the name has no extension and the type is
// UNDEFINED, as it is for an unlisted one such as ".doc".
TEST(ExhibitImageType, ByTheWrittenExtension)
{
    const char* const cases[][2] = {
        {"scan.tif", "TIFF"},      {"SCAN.TIF", "TIFF"},  {"a.tiff", "TIFF"}, {"fax.JFX", "TIFF"},
        {"p.bmp", "BMP"},          {"p.jpg", "JPG"},      {"p.JPE", "JPG"},   {"p.jpeg", "JPG"},
        {"p.gif", "GIF"},          {"brief.PDF", "PDF"},  {"letter.doc", "UNDEFINED"},
        {"noextension", "UNDEFINED"}, {"sub.dir\\scan", "UNDEFINED"}, {"sub\\scan.tif", "TIFF"}, {"", "UNDEFINED"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CExhibitQVFileParser::GetImageType(c[0]), c[1]) << c[0];
}

// Backslashes and braces are RTF syntax, so a path or text holding them must be escaped or it
// would be read as control words and groups. The two UTF-8 bytes of the accented letter become a
// single code page byte, written as \'e9.
TEST(ExhibitPlaceholderText, EscapedForRtf)
{
    const char* const cases[][2] = {
        {"plain text.", "plain text."},
        {"C:\\old\\scan.doc", "C:\\\\old\\\\scan.doc"},
        {"{\\rtf1 injected}", "\\{\\\\rtf1 injected\\}"},
        {"caf\xC3\xA9", "caf\\'e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CExhibitQVFileParser::EscapeRtf(c[0]), c[1]) << c[0];
}
