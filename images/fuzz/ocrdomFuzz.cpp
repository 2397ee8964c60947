// An OCR file from outside read through the DOM (its DTD read or repaired from the OCR folder):
// whatever pages it gives are written again by the writer, and the writer's file reads back
// with exactly those pages, through the DOM and through the SAX reader.
#include "images/ocr/COCRData.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fuzzsupport::Check;

std::string Dump(const OCRPages& pages)
{
    std::string out;
    for (const auto& page : pages) {
        out += std::to_string(page->m_nPageNum) + ":";
        for (const auto& item : page->m_objects)
            out += std::to_string(item->m_nType) + "[" + item->m_strText + "]" + std::to_string(item->m_rect.left) + "," +
                   std::to_string(item->m_rect.top) + "," + std::to_string(item->m_rect.right) + "," +
                   std::to_string(item->m_rect.bottom) + ";";
        out += "\n";
    }
    return out;
}

// Text the writer keeps as it is: valid UTF-8 without control characters the escaper blanks.
bool Writable(const OCRPages& pages)
{
    for (const auto& page : pages)
        for (const auto& item : page->m_objects)
            for (unsigned char c : item->m_strText)
                if (c < 32 || c >= 0x80)
                    return false;
    return true;
}

// The pages as the DOM's own objects read them (childNodes, nodeName, getAttribute, text and
// strtoll), the reader's in-place walk held to it.
std::string DumpThroughNodes(const IXMLDOMNodePtr& root)
{
    const auto number = [](const IXMLDOMNodePtr& node, const char* name) {
        std::string value;
        node->getAttribute(name, value);
        const long long read = std::strtoll(value.c_str(), nullptr, 10);
        return read > INT32_MAX ? INT32_MAX : read < INT32_MIN ? INT32_MIN : static_cast<int32_t>(read);
    };
    std::string out;
    IXMLDOMNodeListPtr pages = root->childNodes();
    for (long p = 0; p < pages->length(); ++p) {
        IXMLDOMNodePtr page = pages->item(p);
        std::string value;
        page->getAttribute("PageNum", value);
        out += std::to_string(static_cast<uint16_t>(static_cast<unsigned long long>(std::strtoll(value.c_str(), nullptr, 10)) & 0xFFFF)) + ":";
        IXMLDOMNodeListPtr items = page->childNodes();
        for (long i = 0; i < items->length(); ++i) {
            IXMLDOMNodePtr item = items->item(i);
            const std::string name = item->nodeName();
            if (name == "Word" || name == "Punc")
                out += std::to_string(name == "Word" ? SOCRObject::eWord : SOCRObject::ePunc) + "[" + item->text() + "]" +
                       std::to_string(number(item, "X1")) + "," + std::to_string(number(item, "Y1")) + "," +
                       std::to_string(number(item, "X2")) + "," + std::to_string(number(item, "Y2")) + ";";
            else if (name == "CR")
                out += std::to_string(SOCRObject::eCR) + "[]0,0,0,0;";
        }
        out += "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::UseDtdProgramFolder();
    static const std::string folder = fuzzsupport::ScratchFolder();
    const std::string path = folder + "/in.xml";
    fuzzsupport::WriteFile(path, data, size);
    COCRData read(path, "copy");
    if (!read.OpenFile(true))
        return 0;
    read.CountWords();
    if (IXMLDOMElementPtr root = read.GetDocumentElement())
        Check(Dump(*read.GetPages()) == DumpThroughNodes(root), "the reader's walk differs from the DOM's nodes");
    if (!Writable(*read.GetPages()))
        return 0;
    COCRData written("copy");
    for (const auto& page : *read.GetPages()) {
        written.BeginPage(page->m_nPageNum);
        for (const auto& item : page->m_objects) {
            if (item->m_nType == SOCRObject::eWord)
                written.AddWord(item->m_strText, item->m_rect);
            else if (item->m_nType == SOCRObject::ePunc)
                written.AddPunc(item->m_strText, item->m_rect);
            else
                written.AddCR();
        }
        written.EndPage();
    }
    const std::string out = folder + "/out.xml";
    Check(written.SaveToFile(out, 1.0), "the writer failed");
    COCRData dom(out, "");
    Check(dom.OpenFile(true), "the writer's file does not read back");
    Check(Dump(*dom.GetPages()) == Dump(*written.GetPages()), "the DOM reads other pages back");
    COCRData sax(out, "");
    Check(sax.OpenFileSax(nullptr), "the writer's file does not stream back");
    Check(Dump(*sax.GetPages()) == Dump(*written.GetPages()), "the SAX reader reads other pages back");
    return 0;
}
