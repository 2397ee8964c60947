#include <gtest/gtest.h>

#include <string>

#include "viewertechctrl/binding/VTErrorTexts.h"

namespace {

TEST(VTErrorTexts, NamesAndDescriptions)
{
    struct Case {
        uint32_t code;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {4, "File format not supported.", "No filter available for this file type"},
        {8, "Unknown Error", "An unknown error has occurred"},
        {18, "Unknown Error.", "An unknown error has occurred"},
        {51, "Error: could not find data to display.", "No data to render - used by MULTIMEDIA display engine"},
        {258, "Error: Zero Memory", "Unable to find error code"},
        {324, "Record Not Found Error.", "Unable to find error code"},
        {328, "Error: Out of range.", "Processing of archive file entry has resulted in a file whose full name exceeds OS limits."},
        {131, "Process Timeout Error.", "Process exceeded its allotted run time."},
        {961, "EXCEPT ACCESS VIOLATION", "Access violation"},
        {1283, "CONNECTION REFUSED", "Connection refused"},
        {1600, "TRUNCATION LIMIT REACHED", "Non-fatal error:  we've reached the insertion truncation limit"},
        {2056, "DIFFERENT TREE", "The node belongs to a different tree."},
        {0, "Undefined Error.", "Unable to find error code"},
        {49, "Undefined Error.", "Unable to find error code"},
        {127, "Undefined Error.", "Unable to find error code"},
        {3000, "Undefined Error.", "Unable to find error code"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetVTErrorName(c.code), c.name) << c.code;
        EXPECT_EQ(GetVTErrorDescription(c.code), c.description) << c.code;
    }
}

TEST(VTErrorTexts, EveryCodeFromTheSystemGroupsUpHasOneSentence)
{
    // Named codes from 128 up, but those with a name only, carry a description of their own.
    int named = 0, described = 0;
    for (uint32_t code = 0; code < 4096; ++code) {
        if (GetVTErrorName(code) == "Undefined Error.")
            continue;
        ++named;
        if (GetVTErrorDescription(code) != "Unable to find error code")
            ++described;
        else
            EXPECT_TRUE((code >= 256 && code <= 261) || (code >= 321 && code <= 324)) << code;
    }
    EXPECT_EQ(named, 230);
    EXPECT_EQ(described, 220);
}

}  // namespace
