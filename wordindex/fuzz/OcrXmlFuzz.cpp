// OCR files as any scanner may have left them: arbitrary bytes read by the OCR indexer. Nothing
// faults; every word is 1 to 256 lower-case letters and digits of the code page; there is one
// speech and one line entry per page read.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Windows1252Classes.h"
#include "wordindex/indexing/CFileIndexer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzsupport::ScratchFolder() + "/input.xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    COcrFileIndexer indexer;
    const ESCResult result = indexer.IndexWordBoxes(nullptr, path);
    Check(result == ESCR_OK || result == ESCR_DOC_OPEN_FAILED, "result");
    for (const auto& [word, locators] : *indexer.GetWordMap()) {
        Check(!word.empty() && word.size() <= 256, "word length");
        for (char c : word)
            Check(IsWindows1252Alnum(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'Z'), "word character");
        Check(!locators.empty(), "a word without an occurrence");
        for (const CWordLocator& l : locators)
            Check(l.page >= 1, "page ordinal");
    }
    Check(indexer.GetSpeechList()->size() == indexer.GetLineList()->size(), "speeches and lines");
    return 0;
}
