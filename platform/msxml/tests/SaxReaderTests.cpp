// The SAX2 reader: what a handler is told, an early stop, failures of the handler and the file.
#include "platform/msxml/SaxReader.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Logs the events as one text and lets the document choose the outcome: a "stop" attribute returns
// E_ABORT, a "fail" attribute E_FAIL. Both return before the ">" is logged, so a log ending in
// "stop=1" shows that no later event arrived.
class Recorder : public ISAXContentHandler {
public:
    HRESULT startElement(std::string_view, std::string_view, std::string_view qName, const ISAXAttributes& attributes) override
    {
        log += "<" + std::string(qName);
        for (int i = 0; i < attributes.getLength(); ++i)
            log += " " + std::string(attributes.getQName(i)) + "=" + std::string(attributes.getValue(i));
        std::string_view value;
        if (attributes.getValueFromQName("stop", value))
            return E_ABORT;
        if (attributes.getValueFromQName("fail", value))
            return E_FAIL;
        log += ">";
        return S_OK;
    }
    HRESULT endElement(std::string_view, std::string_view, std::string_view qName) override
    {
        log += "</" + std::string(qName) + ">";
        return S_OK;
    }
    HRESULT characters(const char* text, int length) override
    {
        log.append(text, static_cast<size_t>(length));
        return S_OK;
    }
    std::string log;
};

} // namespace

TEST(SaxReader, StreamsStopsAndFails)
{
    // Positive, so it cannot equal S_OK or the negative failure codes in the table.
    const HRESULT kParseError = 1; // any parse error
    struct {
        const char* xml;
        HRESULT result;
        const char* log;
    } cases[] = {
        {"<a x=\"1&amp;2&#38;#38;\"><p:b xmlns:p=\"u\">t&lt;u</p:b></a>", S_OK, "<a x=1&2&#38;><p:b>t<u</p:b></a>"},
        {"<a><b stop=\"1\"/><broken></a>", E_ABORT, "<a><b stop=1"},
        {"<a><b fail=\"1\"/></a>", E_FAIL, "<a><b fail=1"},
        {"<a><b></a>", kParseError, "<a><b>"},
        {"", kParseError, ""},
    };
    TestFolder folder;
    // In the first case "&#38;#38;" must arrive as "&#38;", expanded once and not again, and the
    // xmlns:p declaration is not reported as an attribute. In the second the malformed rest must
    // not turn the handler's E_ABORT into a parse error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TestFolder::Write(folder / "f.xml", c.xml);
        Recorder handler;
        SAXXMLReader reader;
        reader.putContentHandler(&handler);
        HRESULT hr = reader.parseURL(folder / "f.xml");
        if (c.result == kParseError) {
            EXPECT_LT(hr, 0);
            // A caller must be able to tell a malformed file from a handler's own stop.
            EXPECT_NE(E_ABORT, hr);
            EXPECT_FALSE(reader.ErrorDescription().empty());
        } else {
            EXPECT_EQ(c.result, hr);
        }
        EXPECT_EQ(c.log, handler.log);
    }
    SAXXMLReader reader;
    // Without a handler the parse is refused, even for well-formed text.
    EXPECT_EQ(E_INVALIDARG, reader.parse("<a/>"));
    Recorder handler;
    reader.putContentHandler(&handler);
    EXPECT_LT(reader.parseURL(folder / "missing.xml"), 0);
    EXPECT_FALSE(reader.ErrorDescription().empty());
}
