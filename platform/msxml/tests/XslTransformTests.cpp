/*
 * Runs small style sheets through the transform classes and checks the text that comes out, then
 * checks the memory stream alone. Parse turns a string into a document; the template takes the
 * sheet and hands out a processor, which gets its input, output and parameters before transform
 * writes into the stream. The refusals come at two stages: when the sheet is set, or when it runs.
 */
#include "platform/msxml/XslTransform.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Uses EXPECT because ASSERT cannot return from a function that has a result; a failed parse is
// reported with its text and the document is still handed back.
IXMLDOMDocumentPtr Parse(const std::string& text)
{
    auto doc = IXMLDOMDocument::Create();
    EXPECT_EQ(doc->loadXML(text), S_OK) << text;
    return doc;
}

const char* k_sheet = R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text"/>
<xsl:param name="title"/>
<xsl:param name="n"/>
<xsl:template match="/"><xsl:value-of select="$title"/>:<xsl:value-of select="$n"/>:<xsl:value-of select="count(//i)"/></xsl:template>
</xsl:stylesheet>)XSL";

TEST(XslTransform, RunsWithTextParameters)
{
    IXSLTemplate xslt;
    ASSERT_EQ(xslt.putref_stylesheet(Parse(k_sheet)), S_OK);
    auto processor = xslt.createProcessor();
    ASSERT_TRUE(processor);
    auto out = std::make_shared<CMemoryStream>();
    ASSERT_EQ(processor->put_input(Parse("<r><i/><i/></r>")), S_OK);
    ASSERT_EQ(processor->put_output(out), S_OK);
    // A value with quotes and XPath syntax stays a text.
    ASSERT_EQ(processor->addParameter("title", "it's \"count(//i)\"", ""), S_OK);
    ASSERT_EQ(processor->addParameter("n", "7", ""), S_OK);
    ASSERT_EQ(processor->transform(), S_OK);
    // The sheet joins title, n and the number of i elements with colons, so two elements give the
    // 2 at the end.
    EXPECT_EQ(out->Data(), "it's \"count(//i)\":7:2");
}

TEST(XslTransform, RefusesWhatIsNotAStyleSheetAndWritesNoFiles)
{
    IXSLTemplate xslt;
    EXPECT_LT(xslt.putref_stylesheet(Parse("<notxsl/>")), 0);
    EXPECT_EQ(xslt.createProcessor(), nullptr);

    const char* writer = R"XSL(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
      <xsl:template match="/"><xsl:document href="/tmp/tavrel-xslt-must-not-exist.txt">x</xsl:document></xsl:template>
    </xsl:stylesheet>)XSL";
    // This sheet is accepted; the refusal comes only when it runs.
    ASSERT_EQ(xslt.putref_stylesheet(Parse(writer)), S_OK);
    auto processor = xslt.createProcessor();
    processor->put_input(Parse("<r/>"));
    processor->put_output(std::make_shared<CMemoryStream>());
    EXPECT_LT(processor->transform(), 0);
    EXPECT_NE(access("/tmp/tavrel-xslt-must-not-exist.txt", F_OK), 0);
}

TEST(XslTransform, MemoryStreamSeeksAndReads)
{
    CMemoryStream stream;
    ULONG n = 0;
    stream.Write("abcdef", 6, &n);
    ULONGLONG position = 0;
    ASSERT_EQ(stream.Seek(0, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 6u);
    stream.Seek(2, STREAM_SEEK_SET, nullptr);
    char buffer[8] = {};
    // From position 2 only 4 of the 6 bytes remain, so a request for 8 gives S_FALSE and n is 4.
    EXPECT_EQ(stream.Read(buffer, 8, &n), S_FALSE);
    EXPECT_EQ(std::string(buffer, n), "cdef");
    EXPECT_LT(stream.Seek(-1, STREAM_SEEK_SET, nullptr), 0);
}

} // namespace
