// A link list file from outside: opened from a temporary copy (with the raw-point migration,
// which writes nothing: the file is the same after the open), then every edit run on the
// transcripts it holds and on an unknown one.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/xml/CTranscriptLinkList.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
using fuzzsupport::Check;

// Reads in binary and appends by length, so zero bytes survive and the comparison with the input
// is exact. A file that cannot be opened gives an empty string.
std::string Contents(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// Runs the edits for one transcript, first link by link, then on the list as a whole. The list
// edits use the exhibit of the last link read, or "EX" when there was none, so that they can meet
// links already stored.
void Edit(CTranscriptLinkList& list, const std::string& guid, CTXFile& file)
{
    const SIdAndName transcript(1, guid);
    const CTranscriptRange range(CTranscriptPoint(1, 1, 0), CTranscriptPoint(1, 20, 0));
    // Page 40001 is above 32767, so the packed end point has its top bit set and only orders
    // correctly as an unsigned value.
    const CTranscriptRange far(CTranscriptPoint(30000, 1, 0), CTranscriptPoint(40001, 1, 0));
    std::unique_ptr<CTranscriptLinks> links(list.GetTranscriptLinks(guid.c_str()));
    std::string exhibit = "EX";
    if (links) {
        // At most 32 links are visited, which bounds the time one input can take.
        for (int i = 0; i < links->GetLinkCount() && i < 32; ++i) {
            std::unique_ptr<CTranscriptLink> link(links->GetLink(i));
            if (!link)
                continue;
            exhibit = link->GetExhibitID().str();
            link->GetID();
            link->GetStartPoint();
            link->GetEndPoint();
            link->GetTitle();
            link->GetTest();
            // The link's position becomes its ID before the update, and FindLink then looks for
            // that same ID.
            link->SetID(i);
            links->UpdateLink(*link);
            std::unique_ptr<CTranscriptLink> found(links->FindLink(i));
        }
    }
    CString found;
    list.FindExhibitForRange(transcript, range, found);
    list.CountExhibitLinks(transcript, SIdAndName(0, exhibit));
    list.RemovePreviousLink(transcript, far);
    // The additions come before the removals, so that the removals have links to work on even when
    // the input held none for this exhibit.
    list.AddLink(transcript, SIdAndName(2, exhibit), range);
    list.AddLinks(transcript, SIdAndName(2, exhibit), {range, far});
    list.RemoveLink(transcript, SIdAndName(2, exhibit), range);
    list.RemoveLinksByText(transcript, "\" the  contract \"", file);
    list.RemoveExhibitLinks(transcript, SIdAndName(2, exhibit));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("links.xml", data, size);
    CTXFile file; // never opened: the text of every range is empty
    {
        CTranscriptLinkList list(path.c_str());
        // Both checks must run before the first edit, since they are about the opening alone.
        Check(Contents(path) == std::string(reinterpret_cast<const char*>(data), size), "opening wrote the file");
        Check(!list.IsModified(), "a list is modified by its opening");
        std::vector<std::string> guids;
        // The GUIDs are copied out before any editing, so the edits cannot disturb this walk; at
        // most four are taken.
        for (int i = 0; i < list.GetTranscriptCount() && i < 4; ++i) {
            std::unique_ptr<CTranscriptLinks> links(list.GetTranscript(i));
            if (links)
                guids.push_back(links->GetGUID().str());
        }
        guids.push_back("{unknown}");
        for (const std::string& guid : guids)
            Edit(list, guid, file);
        // Copied after the edits, so the copy constructor meets a changed list.
        CTranscriptLinkList copy(list);
        copy.GetTranscriptCount();
        if (std::unique_ptr<CTranscriptLinks> first{list.GetTranscript(0)}) {
            // The object fetched first serves both calls: its transcript is removed and then added
            // again from it.
            list.RemoveTranscript(*first);
            list.AddTranscript(*first);
        }
    }
    ::unlink(path.c_str());
    // The inner block has ended by now, so both lists were destroyed before the file was unlinked.
    return 0;
}
