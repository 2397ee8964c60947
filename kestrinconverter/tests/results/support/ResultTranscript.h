#pragma once
// The transcript file the writer's tests read: pages 1 and 12 of thirteen hold lines (the others
// have no record), page 1 twenty-five records of which the third holds a line feed, page 12 six
// records with a line feed, a run of blanks, a letter beyond ASCII and an ampersand.
#include "transcripts/tests/support/TxBuilder.h"

#include <string>

namespace resulttest {

inline const char* const kTranscriptFile = "a1b2c3d4-0000-1111-2222-333344445555.ptx";

inline txtest::Transcript MakeTranscript()
{
    txtest::Transcript t;
    t.pages.resize(13);
    for (size_t i = 0; i < t.pages.size(); ++i) {
        t.pages[i].printedNumber = static_cast<int32_t>(i + 1);
        t.pages[i].noRecord = i != 1 && i != 12;
    }
    for (int n = 1; n <= 25; ++n)
        t.pages[1].lines.push_back({n, n == 3 ? "line three\npart two" : "line " + std::to_string(n), ""});
    const char* page12[] = {"Q. Where were you  then?", "A. At home.\nAll day.", "Q. Caf\xC3\xA9?",
                            "I went home late.",        "Q. And then?",          "A. Nothing & nobody."};
    for (int n = 1; n <= 6; ++n)
        t.pages[12].lines.push_back({n, page12[n - 1], n == 2 ? "10:02" : ""});
    return t;
}

inline void WriteTranscript(const std::string& path) { txtest::WriteFile(path, txtest::BuildPlain(MakeTranscript())); }

} // namespace resulttest
