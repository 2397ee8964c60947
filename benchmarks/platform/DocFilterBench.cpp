// The document filter's in-process export against the tools that do the bare work: a 300-page
// PDF against pdftotext, a 10 MB text file against reading and decoding its bytes, and an office
// file against the suite's conversion alone. Run each pair and compare their times. The last line
// gives both exports the viewer asks of a PDF (page XML and search XML) against
// pdftotext -bbox-layout of the same file, run by turns (the tool's process and its start
// included, so the wall clock is the figure).
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "benchmarks/support/Timing.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"
#include "platform/docfilter/TextReader.h"

namespace fs = std::filesystem;
using namespace docfilter;

namespace {

// The scratch folder that holds the inputs and the tools' output. It's made on the first call, and
// the process id in its name keeps two runs at once apart. main deletes it at the end.
fs::path Folder()
{
    static fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("docfilter-bench-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cairo's write callback: closure is the std::string that collects the PDF, piece by piece.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const fs::path& Pdf300()
{
    static fs::path path = [] {
        std::string bytes;
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, 612, 792);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        for (int page = 0; page < 300; ++page) {
            for (int line = 0; line < 45; ++line) {
                cairo_move_to(cr, 72, 72 + line * 14);
                std::string text = "Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
                                   " of the deposition exhibit text";
                cairo_show_text(cr, text.c_str());
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Finishing the surface sends the rest of the PDF through Append, so bytes is complete
        // only from here on and must not be written out earlier.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        fs::path p = Folder() / "300.pdf";
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }();
    return path;
}

// Repeats a 67-byte line until 10,485,760 bytes are reached: 156,504 lines, 8 bytes over the mark.
// The accented letter is two bytes of UTF-8, so the decoder meets more than plain ASCII.
const fs::path& Text10Mb()
{
    static fs::path path = [] {
        fs::path p = Folder() / "10mb.txt";
        std::ofstream out(p, std::ios::binary);
        std::string line = "The witness answered the question about the contract clause caf\xC3\xA9.\n";
        for (size_t written = 0; written < (10u << 20); written += line.size())
            out << line;
        return p;
    }();
    return path;
}

// One whole export as a caller would do it: read the file, sniff the type from at most its first
// 4,096 bytes and the extension, then export the search XML. The file is read again on each call,
// as a command-line tool would read it.
void Export(const fs::path& path, const char* extension, benchmark::State& state)
{
    OpenDocument document;
    document.bytes = ReadFile(path);
    document.type = SniffFileType(document.bytes.substr(0, 4096), extension);
    std::string xml;
    if (ExportDocument(document, VT_OUTPUT_SEARCHML, xml) != VT_OK)
        state.SkipWithError("export failed");
    benchmark::DoNotOptimize(xml.data());
}

void BM_PdfExport300(benchmark::State& state)
{
    for (auto _ : state)
        Export(Pdf300(), "pdf", state);
}

void BM_PdfToText300(benchmark::State& state)
{
    // Composing the command also creates the PDF, so that work is done before the timed loop
    // starts.
    std::string command = "pdftotext '" + Pdf300().string() + "' '" + (Folder() / "300.txt").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pdftotext failed");
}

void BM_TextExport10Mb(benchmark::State& state)
{
    for (auto _ : state)
        Export(Text10Mb(), "txt", state);
}

void BM_TextReadDecode10Mb(benchmark::State& state)
{
    for (auto _ : state) {
        std::u32string text;
        DecodeText(ReadFile(Text10Mb()), VT_CHARSET_DETECT, text);
        benchmark::DoNotOptimize(text.data());
    }
}

// Makes the Word file once with soffice. A failure is remembered as an empty path, so soffice
// isn't tried again and both office benchmarks skip.
const fs::path& OfficeDoc()
{
    static fs::path path = [] {
        std::ofstream(Folder() / "office.txt") << std::string(2000, 'w') + "\nSome more words of the exhibit.\n";
        // A profile folder of its own lets this soffice run beside one the user has open, since a
        // profile serves one instance at a time.
        std::string command = "cd '" + Folder().string() + "' && soffice -env:UserInstallation=file://" +
                              (Folder() / "make-profile").string() +
                              " --headless --convert-to 'doc:MS Word 97' office.txt >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return fs::path();
        return Folder() / "office.doc";
    }();
    return path;
}

void BM_OfficeExport(benchmark::State& state)
{
    // This first call also makes the file, which keeps the conversion to Word format out of the
    // timing.
    if (OfficeDoc().empty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    for (auto _ : state)
        Export(OfficeDoc(), "doc", state);
}

void BM_OfficeConvertAlone(benchmark::State& state)
{
    if (OfficeDoc().empty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    std::string command = "cd '" + Folder().string() + "' && soffice -env:UserInstallation=file://" +
                          (Folder() / "alone-profile").string() +
                          " --headless --norestore --convert-to pdf --outdir out office.doc >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("soffice failed");
}

constexpr size_t kRounds = 7;
// Stays at its initial value when the benchmark is filtered out; main looks at that before it
// prints.
benchsupport::Interleaved g_viewerExports;

void BM_ViewerExportsAgainstBboxLayout(benchmark::State& state)
{
    OpenDocument document;
    document.bytes = ReadFile(Pdf300());
    document.type = SniffFileType(document.bytes.substr(0, 4096), "pdf");
    const std::string command =
        "pdftotext -bbox-layout '" + Pdf300().string() + "' '" + (Folder() / "300.html").string() + "'";
    for (auto _ : state)
        g_viewerExports = benchsupport::Interleave(
            kRounds,
            [&] {
                // Both exports must succeed for the round to count as good; if the first fails,
                // the second isn't run. The document was loaded once before the rounds, so reading
                // the file isn't in this side's time.
                std::string pages, search;
                return ExportDocument(document, VT_OUTPUT_PAGEML, pages) == VT_OK &&
                       ExportDocument(document, VT_OUTPUT_SEARCHML, search) == VT_OK;
            },
            [&] { return std::system(command.c_str()) == 0; });
}

// Iteration counts are fixed throughout, because one pass is long and the framework would
// otherwise choose the number itself.
BENCHMARK(BM_PdfExport300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PdfToText300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextExport10Mb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextReadDecode10Mb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OfficeExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OfficeConvertAlone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ViewerExportsAgainstBboxLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        // A peer time of zero means the comparison never ran, so there is nothing to print.
        if (g_viewerExports.wall.peer > 0)
            benchsupport::PrintInterleaved("PDF of 300 pages, both viewer exports", "pdftotext -bbox-layout",
                                           g_viewerExports, kRounds);
        std::error_code ignored;
        // The error_code form doesn't throw, so a file that can't be removed doesn't spoil a
        // finished run.
        fs::remove_all(Folder(), ignored);
    });
}
