#pragma once
// The lines of the pages one text conversion wrote, page by page, each text as the transcript
// file holds it (a line is a C string both ways), for a reader of that file straight after the
// conversion. Whole only when every page was written and the conversion succeeded.
#include <string>
#include <vector>

struct SWrittenLines {
    std::vector<std::vector<std::string>> pages;
    bool whole = false;
};
