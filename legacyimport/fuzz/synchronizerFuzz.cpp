// The annotation synchronizer over two fuzzed texts: the first two bytes give the length of the
// old text, the rest is the converted transcript's text (lines at line feeds, 25 to a page,
// form feeds ending a page). Ranges of every old line and a few fuzzed ones are asked for.
#include "legacyimport/alignment/CAnnotationSynchronizer.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

txtest::Transcript Pages(const std::string& text)
{
    txtest::Transcript transcript;
    txtest::Page page;
    auto flush = [&] {
        page.printedNumber = static_cast<int32_t>(transcript.pages.size()) + 1;
        transcript.pages.push_back(page);
        page = txtest::Page();
    };
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\f') {
            page.lines.push_back({static_cast<int>(page.lines.size()) + 1, line, ""});
            line.clear();
            if (c == '\f' || page.lines.size() == 25)
                flush();
        } else if (line.size() < 300) {
            line.push_back(c);
        }
    }
    if (!line.empty())
        page.lines.push_back({static_cast<int>(page.lines.size()) + 1, line, ""});
    if (!page.lines.empty() || transcript.pages.empty())
        flush();
    return transcript;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 200000)
        return 0;
    const size_t split = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)));
    const std::string oldText(reinterpret_cast<const char*>(data) + 2, split);
    const std::string newText(reinterpret_cast<const char*>(data) + 2 + split, size - 2 - split);
    const std::string oldPath = fuzzsupport::ScratchFolder() + "/old.txt";
    const std::string newPath = fuzzsupport::ScratchFolder() + "/new.ptx";
    txtest::WriteFile(oldPath, oldText);
    txtest::WriteFile(newPath, txtest::BuildPlain(Pages(newText)));

    CAnnotationSynchronizer sync;
    sync.Init(oldPath.c_str(), newPath.c_str());
    CTranscriptRange range;
    const CSList* lines = sync.GetOldLines();
    const int count = lines ? lines->GetCount() : 0;
    for (int i = 0; i < count && i < 400; ++i) {
        sync.GetTranscriptRange(i, 0, i, 255, range);
        sync.GetTranscriptRange(i, 3, i + 1, 2, range);
        sync.GetTxDisplayLocation(range.GetStart());
    }
    for (size_t i = 0; i + 4 <= std::min<size_t>(size, 64); i += 4)
        sync.GetTranscriptRange(data[i], data[i + 1], data[i + 2], data[i + 3] - 128, range);
    sync.GetRangeForLineIndex(count / 2, 0, 255, range);
    CSQVLine* line = nullptr;
    sync.GetOldLine(count, line);
    sync.FindLine(CTranscriptPoint(0, 1, 0), line);
    return 0;
}
