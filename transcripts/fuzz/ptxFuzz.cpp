// A transcript file from outside: open (plain and by envelope name), every page read and
// parsed, the text operations, the export, the envelope test and extraction; then read again
// as the structure import reads it (numbered text lines through the tokenizer into the
// structure analysis) with its places translated to printed page numbers. A file whose stored
// CRC does not match is never extracted.
#include "fileutil/files/XErrHandler.h"
#include "foundation/files/CSimpleFileWrapper.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/textimport/CTXParseFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "transcripts/file/TxFileFunctions.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
using fuzzsupport::Check;

// Puts one input through the transcript reader under two names, then through the structure
// import's reading, then through extraction. Exercise takes a reader from a session manager and
// calls its page, text and export functions without checking what they return. ReadForStructure
// feeds token lines to an analyzer, which reports places back through Translated. The entry point
// checks extraction alone, and sends what was extracted without the raw switch back through
// Exercise.
void Exercise(CTXSessionMgr& mgr, const std::string& path)
{
    CTXFile* reader = mgr.FindOrOpen(path.c_str(), nullptr);
    if (!reader)
        return;
    const int n = reader->GetPageCount();
    // The cap of 64 keeps a page count claimed by the input from setting the running time.
    for (int i = 0; i < n && i < 64; ++i) {
        CTXFile::CTranscriptPage* page = reader->GetPage(i);
        if (!page)
            continue;
        char line[128];
        int offset = 0, number = 0;
        int32_t kind = 0;
        // Indexes 0 to 3 are asked for without looking at how many lines the page has, so a
        // shorter page is asked past its end.
        for (int k = 0; k < 4; ++k)
            page->GetPhysicalLine(k, line, sizeof line, &offset, &number, &kind);
        int index = 0, lastBreak = 0;
        page->FindPhysicalLine(1, 10, &index, &lastBreak);
        reader->GetLineText(i, 1, line, sizeof line, 5, &offset);
        reader->CountPhysicalLines(i, 2, 3);
        reader->ReleasePage(page);
    }
    int lead = 0, trail = 0;
    reader->GetUnnumberedCounts(&lead, &trail);
    reader->FindPageIndex(2, false);
    reader->GetMaxLineWidth();
    reader->GetMaxNoteLength();
    // Index of the last page the loop could reach: 100 pages give 63, 3 give 2. Zero pages give 0,
    // since -1 cast to unsigned would wrap.
    const unsigned last = n > 0 ? static_cast<unsigned>(std::min(n, 64) - 1) : 0;
    // The buffer comes from the reader and goes back through its FreeText, which has to happen
    // before the reader is released.
    char* text = reader->GetRangeText(CTranscriptPoint(0, 1, 2), CTranscriptPoint(last, 30, 255), true, "\n");
    reader->FreeText(text);
    std::vector<std::string> lines;
    reader->GetText(CTranscriptRange(CTranscriptPoint(0, 1, 0), CTranscriptPoint(last, 255, 255)), lines, "%d:%d ");
    std::string between;
    reader->GetTextBetween(between, 0, 1, 1, static_cast<int>(last), 25, 10, true, false);
    CSimpleFileWrapper out;
    if (out.Open((fuzzsupport::ScratchFolder() + "/export.txt").c_str(), CSimpleFileWrapper::modeCreate)) {
        CTXFile::CTranscriptPage::TextOptions options;
        options.numberPosition = 1;
        options.notesOn = true;
        options.headersOn = true;
        options.doubleSpacing = true;
        reader->ExportText(out, options);
        out.Close();
    }
    mgr.Release(reader);
}

// The cast is unchecked, so user must be the translator that was handed to the analyzer's
// constructor. The translated point is dropped, and true is returned whatever came out.
bool Translated(uint16_t page, uint8_t line, int, int, const std::string&, const std::string*, void* user)
{
    auto* translator = static_cast<CTranscriptLocationTranslator*>(user);
    CTranscriptPoint result;
    translator->Translate(1, CTranscriptPoint(page, line, 0), result);
    return true;
}

// The structure import's reading, bounded so that a large page count stays quick.
void ReadForStructure(const std::string& path)
{
    CTXParseFile parse;
    if (!parse.Open(path.c_str(), XFile::modeRead))
        return;
    // Declared before the analyzer, which keeps its address as callback data, so it is destroyed
    // after it. It works on the shared session manager, not on the caller's own one.
    CTranscriptLocationTranslator translator(1, path.c_str(), ZelGetSessionMgr());
    CTranscriptStructureAnalyzer analyzer(&Translated, &translator);
    std::vector<STextToken> tokens;
    int page = parse.GetPageIndex();
    for (int lines = 0; lines < 2000; ++lines) {
        CTranscriptTokenizer tokenizer;
        int count = 0, words = 0;
        // Even passes attach with true, odd ones with false. When Attach fails, count stays 0 and
        // the line still reaches the analyzer as an empty one.
        if (tokenizer.Attach(&parse, lines % 2 == 0))
            ReadTokenLine(tokenizer, tokens, count, words);
        // count is tested first because tokens may hold nothing. A leading blanks token with four
        // characters of text passes 1 and 4 to AddLine, other lines pass 0 and 0.
        const bool indented = count > 0 && tokens[0].kind == TK_BLANKS;
        analyzer.AddLine(parse.GetLineNumber(), tokens.data(), count, indented ? 1 : 0,
                         indented ? static_cast<int>(tokens[0].text.size()) : 0);
        parse.GetPosition();
        if (!parse.NextLine())
            break;
        // A page change shows only after moving to the next line, so EndPage gets the remembered
        // number before page is updated.
        if (parse.GetPageIndex() != page) {
            analyzer.EndPage(page);
            page = parse.GetPageIndex();
        }
    }
    // The last page has no following line to close it, nor has one cut short by the 2000-line
    // limit, so it is ended here before Finish.
    analyzer.EndPage(page);
    analyzer.Finish();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string ptx = fuzzsupport::ScratchFolder() + "/in.ptx";
    const std::string exe = fuzzsupport::ScratchFolder() + "/in.exe";
    fuzzsupport::WriteFile(ptx, data, size);
    fuzzsupport::WriteFile(exe, data, size);
    CTXSessionMgr mgr;
    Exercise(mgr, ptx);
    Exercise(mgr, exe);
    ReadForStructure(ptx);
    TxIsEnvelopeByContent(ptx.c_str());
    TxCheckPassword(ptx.c_str(), "password");
    bool required = false;
    int32_t aux = 0;
    const std::string target = fuzzsupport::ScratchFolder() + "/out.ptx";
    // A source whose stored CRC does not match its bytes is never extracted, leaves no target
    // and says why.
    const bool damaged = size >= 12 && !TxCheckEnvelopeCrc(ptx.c_str());
    // Both names hold the same bytes, so the one CRC verdict taken from the first applies to both.
    for (const std::string& source : {ptx, exe}) {
        for (bool raw : {false, true}) {
            // Cleared for each attempt, so that the error name tested below comes from this
            // extraction and not from an earlier call.
            XClearError();
            const bool extracted =
                mgr.ExtractTranscript(target.c_str(), source.c_str(), &required, &aux, "password", nullptr, raw);
            Check(!damaged || !extracted, "a damaged file was extracted");
            // The target must be absent after a refusal. This test relies on the unlink that ends
            // each round, or a target from the round before would be found.
            Check(!damaged || (XGetErrorName() == "XERR_FILECORRUPT" && ::access(target.c_str(), F_OK) != 0),
                  "a damaged file was refused without its error, or left a target");
            if (extracted && !raw)
                Exercise(mgr, target);
            ::unlink(target.c_str());
        }
    }
    // The next input rewrites the same paths, so both the local manager and the shared one used by
    // the translator are closed first.
    mgr.CloseAll();
    ZelGetSessionMgr()->CloseAll();
    return 0;
}
