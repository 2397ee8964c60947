// A summaries file from outside: loaded, every summary read, one added and the file saved.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/xml/CTranscriptSummaries.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

// Loads the input as a summaries file and, if that succeeds, reads and re-adds its summaries, adds
// a new one, copies the collection and saves it, with no result checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("summaries.xml", data, size);
    CTranscriptSummaries summaries;
    if (summaries.Load(path.c_str())) {
        summaries.GetGUID();
        // The body adds to the collection it walks, so the count may grow along with i; the cap of
        // 64 ends the loop even then.
        for (int i = 0; i < summaries.GetSummaryCount() && i < 64; ++i) {
            // Holding a shared pointer keeps the summary alive while AddSummary changes the
            // collection.
            std::shared_ptr<CTranscriptSummary> summary = summaries.GetSummary(i);
            if (!summary)
                continue;
            summary->GetID();
            summary->GetSubject();
            summary->GetSummaryText();
            summary->GetStartLocation();
            summary->GetEndLocation();
            summary->SetEndLocation(CTranscriptPoint(3, 7, 9));
            summaries.AddSummary(*summary);
        }
        CTranscriptSummary added;
        added.SetID("SUM9");
        summaries.AddSummary(added);
        summaries.SetGUID("{G}");
        CTranscriptSummaries copy(summaries);
        copy.GetSummaryCount();
        summaries.SaveAs((fuzzsupport::ScratchFolder() + "/out.xml").c_str());
    }
    ::unlink(path.c_str());
    return 0;
}
