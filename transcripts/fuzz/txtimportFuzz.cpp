// A plain-text transcript from outside: tokenized with and without the DOS conversion, its lines
// fed to the structure analysis page by page, and read through the pre-parser (examined, and
// line by line with the structure analysis), and converted as a ".pts" text with exhibit
// references and as a legacy text numbered by the same bytes read as its ".lpn". A text that is
// none (empty, or blanks, line and page breaks only) is warned of, once.
#include "fileutil/files/XFile.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/textimport/IExhibitCollection.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using fuzzsupport::Check;

// Sends the same bytes down three routes: Run drives the tokenizer and analyzer by hand, PreParse
// lets the pre-parser drive the analyzer, and ConvertAll runs two converters on files in the
// folder. The first two run with the DOS switch off and on, and share Sink as analyzer callback.
// The folder is made on the first call, which also sets TAVREL_HOME, so it has to be asked for
// before a converter exists.
const std::string& Folder()
{
    static const std::string folder = [] {
        std::string f = fuzzsupport::ScratchFolder();
        setenv("TAVREL_HOME", f.c_str(), 1); // the converter's settings stay in the run's folder
        return f;
    }();
    return folder;
}

// Adding up the lengths touches the text handed over; the total is not checked. user must point to
// a size_t that lives as long as the analyzer may call back.
bool Sink(uint16_t, uint8_t, int, int, const std::string& text, const std::string*, void* user)
{
    *static_cast<size_t*>(user) += text.size();
    return true;
}

void Run(const std::string& path, bool dos)
{
    XFile file;
    if (!file.Open(path.c_str(), XFile::modeRead))
        return;
    CTranscriptTokenizer tok;
    if (!tok.Attach(&file, dos))
        return;
    size_t seen = 0;
    CTranscriptStructureAnalyzer analyzer(&Sink, &seen);
    std::vector<STextToken> line;
    int lineNumber = 1;
    int page = 1;
    STextToken t;
    while (tok.NextToken(t)) {
        // These three kinds close the line and are not stored in it.
        if (t.kind == TK_NEWLINE || t.kind == TK_PAGE_BREAK || t.kind == TK_END) {
            // Gives 1 when the line opens with an integer token, otherwise 0. The empty test has
            // to come before line[0] is looked at.
            int first = !line.empty() && line[0].kind == TK_INTEGER ? 1 : 0;
            analyzer.AddLine(lineNumber++, line.data(), static_cast<int>(line.size()), first, 0);
            line.clear();
            if (t.kind != TK_NEWLINE || lineNumber > 30) {
                analyzer.EndPage(page++);
                lineNumber = 1;
            }
        } else {
            line.push_back(t);
        }
        (void)tok.GetOffset();
    }
    analyzer.Finish();
}

// Leaves the preset answer for informational questions and odd kinds. Kind 4 without PQ_INFO is
// answered with PA_OVERRIDE if PQ_OVERRIDE is set, else with PA_DISCARD; kind 3 keeps what was
// preset.
bool Answer(int kind, uint32_t flags, int, int, void*, int& answer)
{
    // Take the preset answer, and now and then the other one.
    if ((flags & PQ_INFO) == 0 && kind % 2 == 0)
        answer = (flags & PQ_OVERRIDE) ? PA_OVERRIDE : PA_DISCARD;
    return true;
}

void PreParse(const std::string& path, bool dos)
{
    {
        XFile file;
        if (!file.Open(path.c_str(), XFile::modeRead))
            return;
        CTXPreParser pre(dos);
        if (!pre.Attach(&file))
            return;
        int a, b, c, d, e, f;
        pre.Examine(a, b, c, d, e, f);
    }
    // The examining pass above had its own file and pre-parser, both gone with their block, so
    // this pass reads from the start whatever Examine consumed.
    XFile file;
    if (!file.Open(path.c_str(), XFile::modeRead))
        return;
    CTXPreParser pre(dos);
    if (!pre.Attach(&file))
        return;
    size_t seen = 0;
    CTranscriptStructureAnalyzer analyzer(&Sink, &seen);
    pre.SetStructureAnalyzer(&analyzer);
    pre.SetQuestion(&Answer, nullptr);
    pre.SetJoinTrailingLines(dos ? 1 : 0);
    std::string text, time;
    int page = 0, line = 0;
    uint32_t flags = 0;
    // Bounds the loop should the pre-parser keep returning lines without setting an end flag.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (!pre.GetNextLine(text, time, page, line, flags))
            break;
        // An end of page alone goes on to the next page; it stops the loop only together with the
        // last-page flag.
        if ((flags & PL_END_OF_TEXT) || ((flags & PL_END_OF_PAGE) && (flags & PL_LAST_PAGE)))
            break;
    }
    analyzer.Finish();
}
// Offers three fixed names to search for: an ordinary one, a single letter, and one with surplus
// blanks. The count and the name table must change together, because GetName indexes without a
// check.
class Exhibits : public IExhibitCollection {
public:
    int GetCount() override { return 3; }
    std::string GetName(int index) override
    {
        static const char* const names[] = {"Exhibit 12", "A", " deposition   exhibit "};
        return names[index];
    }
    void AddLocation(int, const CTranscriptRange&) override { ++found; }
    void OnTranscriptAdded(int, const std::string&) override {}
    int found = 0;
};

// One exhibit list and one auxiliary data object pass through both converters in turn, so the
// second starts with whatever the first left in them.
void ConvertAll(const std::string& folder, bool textless)
{
    Exhibits exhibits;
    CTXAuxData aux;
    {
        CKestrinTextToSvxConverter conv(&exhibits);
        conv.SetInputPath(folder + "/input.pts");
        conv.SetOutputPath(folder + "/input.body");
        conv.SetOptions(true, 25, 1, 0, 0, 0, 1, 0x7fffffff, 0);
        conv.SetStructureTarget(true, &aux);
        conv.Convert();
        // One warning is the limit for any text; a textless input must give exactly one.
        Check(conv.GetWarnings().size() <= 1, "more than one warning");
        Check(!textless || conv.GetWarnings().size() == 1, "a text that is none is taken without a warning");
    }
    {
        // Takes input.txt, with the same bytes beside it as input.lpn, and writes under another
        // name than the first converter.
        CQV8to10TextToSvxConverter conv(&exhibits);
        conv.SetInputPath(folder + "/input.txt");
        conv.SetOutputPath(folder + "/legacy.body");
        conv.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
        conv.SetStructureTarget(true, &aux);
        conv.Convert();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/input.txt";
    fuzzsupport::WriteFile(path, data, size);
    Run(path, false);
    Run(path, true);
    PreParse(path, false);
    PreParse(path, true);
    fuzzsupport::WriteFile(Folder() + "/input.pts", data, size);
    fuzzsupport::WriteFile(Folder() + "/input.lpn", data, size);
    bool textless = true;
    // strchr also finds the terminating NUL of its list, so a zero byte has to be ruled out
    // separately. Blanks followed by a line break leave textless true, one letter makes it false,
    // and empty input keeps it true.
    for (size_t i = 0; i < size; ++i)
        textless = textless && std::strchr(" \t\r\n\f\x1a", data[i]) && data[i] != 0;
    ConvertAll(Folder(), textless);
    return 0;
}
