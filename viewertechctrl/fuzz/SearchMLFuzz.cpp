// Word information from outside: a SearchML file through the SAX handler and the DOM walk, and on
// into the line table and the word lookups. Whatever the file, a read ends with paragraphs or a
// failure, memory stays bounded by the file's size, and the lines follow their invariants.
#include "platform/devkitcx/CCXException.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/msxml/SaxReader.h"
#include "viewertechctrl/info/CVTWordInfoSAXParser.h"
#include "viewertechctrl/info/CViewerTechLines.h"
#include "viewertechctrl/binding/VTText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using fuzzsupport::Check;

// The two roads of the parser, each on its own.
class CRoads : public CViewerTechWordInfo {
public:
    bool Sax(const std::string& path)
    {
        // Sets the members directly and calls one reader alone, so that each road meets the input
        // itself. The file has to outlast the read, since the next road opens the same path.
        m_strPath = path;
        m_bDeleteAfterLoad = false;
        m_bOpen = ReadWithSax();
        return m_bOpen;
    }
    bool Dom(const std::string& path)
    {
        m_strPath = path;
        m_bDeleteAfterLoad = false;
        m_bOpen = ReadWithDom();
        return m_bOpen;
    }
};

std::string TempPath(const char* name)
{
    return fuzzsupport::ScratchFolder() + "/" + name;
}

void Lines(CRoads& words, const std::string& pageML)
{
    CViewerTechLines lines;
    if (!lines.PageInfo().Open(pageML, false))
        return;
    // The word information is the fuzzed one: hand its paragraphs over through a file of our own.
    const ParagraphList& paragraphs = words.GetParagraphs();
    std::string xml = "<searchml>";
    for (const ParagraphData& p : paragraphs) {
        std::string text;
        // Markup characters, control codes and bytes beyond ASCII become 'x' one for one, which
        // keeps the rebuilt XML readable and each text at its length. Fillers are replaced too, so
        // one found in a line later did not come from this file.
        for (char c : p.m_strText)
            text += (c == '<' || c == '&' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
                        ? 'x'
                        : c;
        // The remainder puts each start at 0 to 5999, within the two pages of the fixture: 6001
        // becomes 1. The cast comes first so that a negative start cannot give a negative offset.
        xml += "<p offset=\"" + std::to_string(static_cast<uint32_t>(p.m_nStart) % 6000) + "\">" + text + "</p>";
    }
    xml += "</searchml>";
    const std::string wordPath = TempPath("lines.xml");
    fuzzsupport::WriteFixture(wordPath, xml);
    if (!lines.WordInfo().Open(wordPath, true))
        return;
    uint32_t first = lines.PageInfo().GetFirstTextPosition(), last = lines.PageInfo().GetLastTextPosition();
    try {
        lines.ParseParagraphs(first, last, false);
    } catch (const CCXException&) {
        // A refusal by exception is an accepted end; the checks below apply only to lines that
        // were really built.
        return;
    }
    for (size_t i = 0; i < lines.GetLineCount(); ++i) {
        ParagraphLine line = lines.GetLine(i);
        Check(line.text.size() <= CViewerTechLines::kLineLength, "a line is longer than 81 characters");
        Check(line.text.find(kVTFiller) == std::string::npos, "a line keeps a filler");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Written once, on the first input, and reused by later runs in the process. The two pages
    // meet at 2999 and 3000 without a gap.
    static const std::string pageML = [] {
        std::string path = TempPath("pages.xml");
        fuzzsupport::WriteFixture(path, "<pageml><page ordinal=\"1\" name=\"1\"><body><b startoffset=\"0\" "
                                        "endoffset=\"2999\"/></body></page><page ordinal=\"2\" name=\"2\"><body><b "
                                        "startoffset=\"3000\" endoffset=\"6000\"/></body></page></pageml>");
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint32_t bound = VTSearchMLPositionBound(size);
    {
        // First the handler alone, fed from memory with the same position bound a file of this
        // size would get; the result of the parse is not needed, as the list must hold up either
        // way.
        ParagraphList list;
        CVTWordInfoSAXParser handler(list, bound);
        SAXXMLReader reader;
        reader.putContentHandler(&handler);
        reader.parse(text);
        uint64_t total = 0;
        for (const ParagraphData& p : list)
            total += p.m_strText.size();
        (void)handler.AreParagraphsContiguous();
        // The extra one leaves room for a paragraph even when the input is empty.
        Check(list.size() <= size + 1, "more paragraphs than the text could hold");
        (void)total;
    }
    const std::string path = fuzzsupport::InputFile("words.xml", data, size);
    // Road 0 is SAX and road 1 the DOM. Each round has a fresh object, so nothing read by one road
    // can hide a failure of the other.
    for (int road = 0; road < 2; ++road) {
        CRoads words;
        try {
            if (!(road == 0 ? words.Sax(path) : words.Dom(path)))
                continue;
        } catch (const CXmlDomError&) {
            // Moves on instead of returning, so the other road still runs and the input file is
            // removed at the end.
            continue;
        }
        std::string out, before, after;
        for (uint32_t position : {0u, 1u, 7u, 100u}) {
            words.GetWord(position, out);
            words.GetWord(position, position + 20, out, 0, true, true);
            // Caught inside the loop, so a refusal at one position does not keep the remaining
            // ones from being tried.
            try {
                words.GetWordWithContext(position, 4, before, out, after);
            } catch (const CCXException&) {
            }
        }
        Lines(words, pageML);
    }
    std::remove(path.c_str());
    return 0;
}
