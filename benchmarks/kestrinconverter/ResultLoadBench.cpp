// A report result of 2,000 transcript items loaded with every item reader (BuildItems and each
// item's LoadAll), against a bare libxml2 parse of the same file with its DTD.
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <fstream>
#include <string>

using namespace KestrinConv;

namespace {

// Names the file, fills its GUID attribute and goes into the row that BM_ResultLoad hands over.
// The three must stay equal for the result to be found.
const char* const kGuid = "5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";

// The static is set up on the first call, so the file is written once and both benchmarks read the
// same one. The path ends in a slash, and callers append the file name directly.
const std::string& Folder()
{
    static const std::string folder = [] {
        fuzzsupport::UseDtdProgramFolder();
        std::string dir = fuzzsupport::ScratchFolder() + "/";
        // The DTD beside the file as well, for the bare parse.
        ResourceBlock block;
        if (FindResourceBlock("DTD", "result2002_10_23", block))
            fuzzsupport::WriteFile(dir + "result2002_10_23.dtd", block.data, block.size);
        // Binary mode keeps the written \r\n as it is on platforms that translate line ends.
        std::ofstream out(dir + kGuid + ".xml", std::ios::binary);
        // The DTD is named by a relative path, which a parser resolves against the document's own
        // folder.
        out << "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n"
               "<!DOCTYPE ReportResult SYSTEM \"result2002_10_23.dtd\" >\r\n"
               "<ReportResult PID=\"21\" GUID=\"" << kGuid << "\">\r\n  <Project GUID=\"p\"/>\r\n  <Report PID=\"3\"/>\r\n"
               "  <ResultDescription>Bench</ResultDescription>\r\n  <ResultSet>\r\n";
        for (int i = 1; i <= 2000; ++i) {
            // XML ids must be unique in a document, yet each item repeats the same page and lines.
            // The prefix keeps them apart: item 7 has RI7-Line1201, which refers to RI7-Span0.
            const std::string p = "RI" + std::to_string(i) + "-";
            out << "    <ResultItem ID=\"RI" << i << "\" Type=\"Annotation\">\r\n"
                << "      <Annotation PID=\"" << i << "\">\r\n"
                << "        <DateTime Year=\"2024\" Month=\"3\" Day=\"9\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                << "        <TranscriptRange>\r\n          <StartPoint LineID=\"" << p << "Line1201\" Pos=\"4\"/>\r\n"
                << "          <EndPoint LineID=\"" << p << "Line1202\" Pos=\"9\"/>\r\n        </TranscriptRange>\r\n"
                << "        <IssueList>\r\n          <Issue PID=\"5\" Color=\"Red\">Damages</Issue>\r\n"
                << "        </IssueList>\r\n        <UserName>ann</UserName>\r\n        <Comment>note</Comment>\r\n"
                << "      </Annotation>\r\n"
                << "      <Transcript PID=\"8\" GUID=\"g\">\r\n        <Title>Deposition</Title>\r\n        <Layout>\r\n"
                << "          <Page ID=\"" << p << "Page12\" Number=\"13\">\r\n"
                << "            <Line ID=\"" << p << "Line1201\" Number=\"5\"><SpanRef IDREF=\"" << p << "Span0\"/></Line>\r\n"
                << "            <Line ID=\"" << p << "Line1202\"><SpanRef IDREF=\"" << p << "Span1\"/></Line>\r\n"
                << "          </Page>\r\n        </Layout>\r\n        <Text>\r\n"
                << "          <Span ID=\"" << p << "Span0\">Q. Where were you then?</Span>\r\n"
                << "          <Span ID=\"" << p << "Span1\">A. At home.</Span>\r\n        </Text>\r\n"
                << "      </Transcript>\r\n    </ResultItem>\r\n";
        }
        out << "  </ResultSet>\r\n</ReportResult>\r\n";
        // The stream closes as the lambda returns, so the file is complete before a caller gets
        // the path.
        return dir;
    }();
    return folder;
}

void BM_ResultLoad(benchmark::State& state)
{
    // Called ahead of the loop, which keeps writing the file out of the timing.
    const std::string folder = Folder();
    for (auto _ : state) {
        CResultRow row;
        // The same number as the PID of the ReportResult element.
        row.ResultItemID = 21;
        row.szGUID = kGuid;
        CContentsResult result(row, folder);
        // 2000 is the bound of the loop in Folder(); change the two together.
        if (!result.Load() || result.GetItems().size() != 2000)
            state.SkipWithError("the result did not load");
        benchmark::DoNotOptimize(result.GetItems().back()->GetStart());
    }
}

void BM_BareLibxml2Parse(benchmark::State& state)
{
    const std::string path = Folder() + kGuid + ".xml";
    for (auto _ : state) {
        // Loads the DTD and fills in its default attributes but does not validate, and never goes
        // to the network.
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        // Freeing is part of the timed work and keeps the documents from piling up over the
        // passes.
        xmlFreeDoc(doc);
    }
}

} // namespace

// No fixed count is needed: the file stays the same, so the library may choose how many passes to
// run.
BENCHMARK(BM_ResultLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxml2Parse)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
