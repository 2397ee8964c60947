// The star annotation record: its reference text, equality, and its XML line written and read.
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

#include "fileutil/xml/CXmlNode.h"
#include "fileutil/xml/XMLDoc.h"
#include "viewertechctrl/info/CStarAnnotation.h"

#include <sstream>

using namespace vttest;

namespace {

TEST(StarAnnotation, ReferenceTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"copywithreference:Smith+v.+Jones (Cite as: 123 F.3d 456)", "Smith v. Jones   123 F.3d 456"},
        {"copywithreference:A (b))", "A (b)"},
        {"copywithreference:  plain  ", "plain"},
        {"copywithreference:", ""},
        {"short", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(out, CStarAnnotation(1, 2, 3, 4, in).GetText().str()) << in;
}

TEST(StarAnnotation, EqualityCopiesAndTheDestructor)
{
    CStarAnnotation a(10, 20, 3, 4, "copywithreference:Text"), b(10, 20, 3, 4, "copywithreference:text");
    EXPECT_FALSE(a == b);
    CStarAnnotation c(a);
    EXPECT_TRUE(c == a);
    CStarAnnotation d;
    EXPECT_EQ(0u, d.GetStartPos() + d.GetEndPos() + d.GetUser() + d.GetData());
    d = a;
    EXPECT_TRUE(d == a);
    d.SetData(5);
    EXPECT_FALSE(d == a);
}

TEST(StarAnnotation, XmlLineWrittenAndReadBack)
{
    CStarAnnotation a(7, 4000000000u, 2, 9, "copywithreference:R\xC3\xA9sum\xC3\xA9 <a> & \"b\"");
    std::ostringstream out;
    out << a;
    EXPECT_EQ("<StarAnnot StartPos=\"7\" EndPos=\"4000000000\" User=\"2\" Data=\"9\">R&#xE9;sum&#xE9; &lt;a&gt; &amp; "
              "&quot;b&quot;</StarAnnot>\n",
              out.str());
    CString text;
    a.ToXml(text);
    EXPECT_EQ(out.str(), text.str());

    XMLDoc doc;
    ASSERT_TRUE(doc.loadXML(text));
    CStarAnnotation back;
    back.ReadXml(CXmlNode(doc.GetDocumentElement()));
    EXPECT_TRUE(back == a);

    XMLDoc missing;
    ASSERT_TRUE(missing.loadXML("<StarAnnot StartPos=\"1\" EndPos=\"2\" Data=\"3\">t</StarAnnot>"));
    EXPECT_EQ("XML attribute not found", ThrownText([&] { back.ReadXml(CXmlNode(missing.GetDocumentElement())); }));
}

} // namespace
