// "WordsPerFile.xml" as a copied case may bring it: arbitrary text. The words per raw hit file
// are always at least 1; nothing faults.
#include "fileutil/xml/XMLDoc.h"
#include "wordindex/client/CSearchClient.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLDoc doc(1, false);
    if (text.find('\0') != std::string::npos || !doc.loadXML(text.c_str()))
        return 0;
    if (CSearchClient::WordsPerFileOf(doc) < 1) {
        std::fprintf(stderr, "WordsPerFileFuzz: words per file 0\n");
        std::abort();
    }
    return 0;
}
