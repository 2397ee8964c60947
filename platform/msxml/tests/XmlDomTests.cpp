/*
 * Checks the DOM classes from parsing, selection and node lifetime to cloning, building, entities
 * and the in-place view. Most documents are literal texts; the external entity test writes its own
 * files to a temporary folder. Failed loads are expected to return S_FALSE and fill parseError,
 * while refused changes and malformed selections throw CXmlDomError. Tests that change a tree
 * mostly compare its written form afterwards, which shows both the change and what it left alone.
 */
#include "platform/msxml/XmlDom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(XmlDom, ParsesAndNavigates)
{
    auto doc = IXMLDOMDocument::Create();
    ASSERT_EQ(doc->loadXML("<r a=\"1\" b=\"x&amp;y\"><c>t1</c><d/><c>t2</c></r>"), S_OK);
    IXMLDOMNodePtr root = doc->documentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nodeName(), "r");
    // The texts of all descendants are joined in document order with nothing between them; the
    // empty d adds nothing.
    EXPECT_EQ(root->text(), "t1t2");
    EXPECT_EQ(root->childNodes()->length(), 3);
    // An index equal to the length gives null and does not throw.
    EXPECT_EQ(root->childNodes()->item(3), nullptr);
    auto attributes = root->attributes();
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->length(), 2);
    EXPECT_EQ(attributes->getNamedItem("b")->nodeValue(), "x&y");
    EXPECT_EQ(attributes->getNamedItem("z"), nullptr);
    // The text node t1 has no attribute map at all, which differs from an element with an empty
    // one.
    EXPECT_EQ(root->firstChild()->firstChild()->attributes(), nullptr);
    EXPECT_EQ(root->selectNodes("c")->length(), 2);
    // XPath counts from 1 and among the c elements alone, so c[2] is the third child of r.
    EXPECT_EQ(doc->selectSingleNode("/r/c[2]")->text(), "t2");
    EXPECT_THROW(root->selectNodes("c[["), CXmlDomError);
}

TEST(XmlDom, ParseErrorsCarryLinePositionAndReason)
{
    auto doc = IXMLDOMDocument::Create();
    EXPECT_EQ(doc->loadXML("<a>\n  <b></a>"), S_FALSE);
    auto error = doc->parseError();
    EXPECT_LT(error->errorCode, 0);
    EXPECT_EQ(error->line, 2);
    EXPECT_GT(error->linepos, 0);
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(doc->documentElement(), nullptr);

    // No text was parsed, so the line is 0, and the reason has the wording Windows uses.
    EXPECT_EQ(doc->load("/nonexistent/x.xml", "x.xml"), S_FALSE);
    EXPECT_EQ(doc->parseError()->line, 0);
    EXPECT_EQ(doc->parseError()->reason, "The system cannot find the file specified.");
}

TEST(XmlDom, NodesOutliveAReload)
{
    auto doc = IXMLDOMDocument::Create();
    ASSERT_EQ(doc->loadXML("<old>kept</old>"), S_OK);
    // This node has to keep the old tree alive by itself once the reload gives the document a new
    // one.
    IXMLDOMNodePtr old = doc->documentElement();
    ASSERT_EQ(doc->loadXML("<new/>"), S_OK);
    EXPECT_EQ(old->text(), "kept");
    EXPECT_EQ(doc->documentElement()->nodeName(), "new");
}

TEST(XmlDom, ClonesAreIndependentOfTheTree)
{
    auto doc = IXMLDOMDocument::Create();
    // The internal subset declares id as an ID, so the clones repeat a value that libxml2 also
    // tracks for the document.
    ASSERT_EQ(doc->loadXML("<!DOCTYPE r [<!ATTLIST e id ID #IMPLIED>]><r><e id=\"a\" k=\"1\"><f>t</f></e></r>"), S_OK);
    IXMLDOMNodePtr e = doc->documentElement()->firstChild();
    IXMLDOMNodePtr deep = e->cloneNode(true);
    IXMLDOMNodePtr shallow = e->cloneNode(false);
    EXPECT_EQ(deep->xml(), "<e id=\"a\" k=\"1\"><f>t</f></e>");
    // A shallow clone drops the children but keeps the attributes.
    EXPECT_EQ(shallow->xml(), "<e id=\"a\" k=\"1\"/>");
    EXPECT_EQ(deep->parentNode(), nullptr);
    deep->firstChild()->put_text("changed");
    EXPECT_EQ(e->text(), "t");
    // The original leaves first, so the root ends with the changed clone as its one child.
    doc->documentElement()->removeChild(e);
    doc->documentElement()->appendChild(deep);
    EXPECT_EQ(doc->documentElement()->xml(), "<r><e id=\"a\" k=\"1\"><f>changed</f></e></r>");
    EXPECT_THROW(doc->cloneNode(true), CXmlDomError);

    auto other = IXMLDOMDocument::Create();
    ASSERT_EQ(other->loadXML("<o/>"), S_OK);
    // A node belongs to the document that made it. The import makes a copy owned by the other
    // document, which can be appended there, while appending deep itself must throw.
    IXMLDOMNodePtr imported = other->importNode(deep, true);
    EXPECT_THROW(other->documentElement()->appendChild(deep), CXmlDomError);
    other->documentElement()->appendChild(imported);
    EXPECT_EQ(other->documentElement()->xml(), "<o><e id=\"a\" k=\"1\"><f>changed</f></e></o>");
}

TEST(XmlDom, BuildsAndWritesDocuments)
{
    auto doc = IXMLDOMDocument::Create();
    ASSERT_EQ(doc->loadXML("<r/>"), S_OK);
    IXMLDOMNodePtr root = doc->documentElement();
    IXMLDOMNodePtr child = doc->createNode(NODE_ELEMENT, "c", "");
    // The text is given raw and escaped on writing: "a<b&c" comes out as "a&lt;b&amp;c".
    child->put_text("a<b&c");
    root->appendChild(child);
    IXMLDOMNodePtr attribute = doc->createAttribute("k");
    attribute->put_nodeValue("v\"1");
    root->attributes()->setNamedItem(attribute);
    // A second attribute of the same name takes the place of the first, so k is written once, as
    // v2.
    IXMLDOMNodePtr replacement = doc->createAttribute("k");
    replacement->put_nodeValue("v2");
    root->attributes()->setNamedItem(replacement);
    doc->createNode(NODE_ELEMENT, "never-used", ""); // freed with the document
    EXPECT_EQ(root->xml(), "<r k=\"v2\"><c>a&lt;b&amp;c</c></r>");
    root->appendChild(doc->createTextNode("x"));
    root->appendChild(doc->createTextNode("y"));
    // Three children, c and the texts x and y, become two as the adjacent texts join into "xy".
    root->normalize();
    EXPECT_EQ(root->childNodes()->length(), 2);
    // The removed node is handed back and can still be read outside the tree.
    EXPECT_EQ(root->removeChild(child)->nodeName(), "c");
    EXPECT_EQ(root->xml(), "<r k=\"v2\">xy</r>");
}

TEST(XmlDom, OutsideFilesReachNoExternalEntityOrDtd)
{
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "tavrel-msxml-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so dir holds the real folder name from here on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the load.
    std::ofstream(dir + "/secret.txt") << "SECRET";
    std::ofstream(dir + "/evil.xml") << "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://"
                                      << dir << "/secret.txt\">]>\n<r>&x;</r>";
    auto doc = IXMLDOMDocument::Create();
    doc->load(dir + "/evil.xml", dir + "/evil.xml");
    IXMLDOMNodePtr root = doc->documentElement();
    // Without a root the checks below would hold for want of any document, so one is required.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text().find("SECRET"), std::string::npos);
    EXPECT_EQ(root->xml().find("SECRET"), std::string::npos);
    fs::remove_all(dir);
}

TEST(XmlDom, InternalEntitiesStayReferences)
{
    auto doc = IXMLDOMDocument::Create();
    ASSERT_EQ(doc->loadXML("<!DOCTYPE r [<!ENTITY e \"ent\">]><r>a&e;b</r>"), S_OK);
    EXPECT_EQ(doc->doctype()->name(), "r");
    auto children = doc->documentElement()->childNodes();
    // The reference splits the content into three nodes: the text a, the reference and the text b.
    // The entity's own text shows as the child of the reference.
    ASSERT_EQ(children->length(), 3);
    EXPECT_EQ(children->item(1)->nodeType(), NODE_ENTITY_REFERENCE);
    EXPECT_EQ(children->item(1)->childNodes()->item(0)->nodeValue(), "ent");
}

TEST(XmlDom, NodesTheDocumentTypeOwnsCannotBeChangedOrMoved)
{
    // Each change would free or relink a node that the document type also owns (its entity
    // declarations and their content), or make the tree a loop.
    using Change = void (*)(IXMLDOMDocument& doc);
    // The lambdas capture nothing, so they convert to plain function pointers and each case stays
    // a simple row.
    struct Case {
        const char* what;
        Change change;
    } cases[] = {
        {"text of an entity reference", [](IXMLDOMDocument& d) { d.documentElement()->firstChild()->put_text("y"); }},
        {"value of an entity's text",
         [](IXMLDOMDocument& d) { d.documentElement()->firstChild()->firstChild()->put_nodeValue("y"); }},
        {"child appended to an entity reference",
         [](IXMLDOMDocument& d) { d.documentElement()->firstChild()->appendChild(d.createTextNode("y")); }},
        {"entity content moved into the tree",
         [](IXMLDOMDocument& d) { d.documentElement()->appendChild(d.documentElement()->firstChild()->firstChild()); }},
        {"entity declaration removed from the document type",
         [](IXMLDOMDocument& d) {
             IXMLDOMNodePtr type = d.childNodes()->item(0);
             type->removeChild(type->firstChild());
         }},
        {"text of the document type", [](IXMLDOMDocument& d) { d.childNodes()->item(0)->put_text("y"); }},
        {"an element appended below itself",
         [](IXMLDOMDocument& d) {
             IXMLDOMNodePtr root = d.documentElement();
             IXMLDOMNodePtr inner = d.createNode(NODE_ELEMENT, "i", "");
             // This append is allowed; the next would make the root a child of its own child.
             root->appendChild(inner);
             inner->appendChild(root);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh document, so one change cannot affect the next.
        auto doc = IXMLDOMDocument::Create();
        ASSERT_EQ(doc->loadXML("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"), S_OK);
        // Several changes reach the document type as child 0, which this confirms first.
        ASSERT_EQ(doc->childNodes()->item(0)->nodeType(), NODE_DOCUMENT_TYPE);
        EXPECT_THROW(c.change(*doc), CXmlDomError) << c.what;
        EXPECT_EQ(doc->documentElement()->text(), "x") << c.what;
        // The search leaves out the closing tag because the last case has validly added an empty i
        // element after the reference.
        EXPECT_NE(doc->xml().find("<r>&e;"), std::string::npos) << c.what;
    }

    // What the document's own tree holds stays free to change, entity references included.
    auto doc = IXMLDOMDocument::Create();
    // The entity is used in an attribute, inside c and directly below r, so that setting a value,
    // setting a text and removing a child each meet a reference.
    ASSERT_EQ(doc->loadXML("<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"><c>&e;</c>&e;</r>"), S_OK);
    IXMLDOMNodePtr root = doc->documentElement();
    root->attributes()->getNamedItem("a")->put_nodeValue("plain");
    root->firstChild()->put_text("text");
    // Child 1 is the reference after c; removing it takes the reference and not the declaration.
    root->removeChild(root->childNodes()->item(1));
    EXPECT_EQ(root->xml(), "<r a=\"plain\"><c>text</c></r>");
}

TEST(XmlDom, SelectionsHandOutNoNodeThatDiesWithTheResult)
{
    // libxml2 makes namespace nodes for a selection and frees them with it.
    auto doc = IXMLDOMDocument::Create();
    ASSERT_EQ(doc->loadXML("<r xmlns:p=\"urn:p\"><p:c/></r>"), S_OK);
    // The namespace axis selects nothing but such nodes, so the list must come out empty.
    IXMLDOMNodeListPtr found = doc->selectNodes("//namespace::*");
    // Runs if the list does hold something, and then reads the nodes, so that a freed one is
    // touched.
    for (long i = 0; i < found->length(); ++i)
        EXPECT_NE(found->item(i)->nodeName(), "");
    EXPECT_EQ(found->length(), 0);
    // An ordinary selection still finds both elements, r and p:c.
    EXPECT_EQ(doc->selectNodes("//*")->length(), 2);
}

// The view walks the same nodes as childNodes and answers every question as the node does:
// names with and without prefixes, the fixed names of texts and comments, attributes made of
// one text or of several pieces (an entity reference inside), texts of one piece, of several
// and of an entity reference's declaration, and names that nearly match.
void ExpectViewAnswersAsTheNode(const IXMLDOMNodePtr& node, XmlNodeView view)
{
    const std::string name = node->nodeName();
    SCOPED_TRACE(name);
    EXPECT_TRUE(view.NameIs(name));
    // Near misses: for "p:w" they include "p:wx", "p", ":p:w" and "p:p:w". The comparison with the
    // name is needed because "#text" is the right name of a text node.
    for (const std::string& other : {name + "x", name.substr(0, name.size() / 2), std::string(), std::string("#text"),
                                     ":" + name, std::string("p:") + name})
        EXPECT_EQ(view.NameIs(other), other == name) << other;
    std::string scratch;
    EXPECT_EQ(view.Text(scratch), node->text());
    // Fixed names come first, mostly misses that resemble "p:a" in part; the node's own attribute
    // names then add the hits.
    std::vector<std::string> names {"", "zz", "p:", ":a", "pa", "a"};
    if (IXMLDOMNamedNodeMapPtr attributes = node->attributes())
        for (long i = 0; i < attributes->length(); ++i)
            names.push_back(attributes->item(i)->nodeName());
    for (const std::string& asked : names) {
        // The view may have to assemble a value in viewScratch, so that string lives as long as
        // seen.
        std::string value, viewScratch;
        std::string_view seen;
        const bool found = node->getAttribute(asked, value);
        ASSERT_EQ(view.Attribute(asked, seen, viewScratch), found) << asked;
        if (found) {
            EXPECT_EQ(seen, value) << asked;
        }
    }
    IXMLDOMNodeListPtr children = node->childNodes();
    XmlNodeView child = view.FirstChild();
    // Both walks advance together: the check inside catches a view that ends early, the one after
    // the loop a view with nodes left over.
    for (long i = 0; i < children->length(); ++i, child = child.Next()) {
        ASSERT_TRUE(child);
        ExpectViewAnswersAsTheNode(children->item(i), child);
    }
    EXPECT_FALSE(child);
}

TEST(XmlDom, TheInPlaceViewAnswersAsTheNodes)
{
    // The first document mixes prefixes, CDATA, a processing instruction and a comment. In the
    // second, x reads "12" from a character reference and y "atextb" around an entity, while m
    // carries markup. The third has white space that must be kept.
    const char* const documents[] = {
        "<r a=\"1\" b=\"x&amp;y\" p:c=\"3\" xmlns:p=\"urn:p\" e=\"\"><p:w p:a=\"q\">t</p:w>"
        "<w>a<![CDATA[b]]>c<i>d</i></w><?w pi?><!--w--><e/>tail</r>",
        "<!DOCTYPE r [<!ENTITY t \"text\"><!ENTITY m \"in <b a='1'>x</b> side\">]>"
        "<r x=\"&#49;2\" y=\"a&t;b\">&m;<w>&t;</w><w>&m;</w></r>",
        "<r xml:space=\"preserve\"> <a>  </a>\n<b/> </r>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        auto doc = IXMLDOMDocument::Create();
        ASSERT_EQ(doc->loadXML(text), S_OK);
        // Starting at the document node takes the recursion through the document type as well as
        // the root.
        ExpectViewAnswersAsTheNode(doc, XmlNodeView(*doc));
    }
    // A default view tests false, as does the view past the last sibling.
    EXPECT_FALSE(XmlNodeView());
}

} // namespace
