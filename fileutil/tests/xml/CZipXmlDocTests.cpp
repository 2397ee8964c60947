#include "fileutil/xml/CZipXmlDoc.h"
#include "foundation/zip/ZlibEngineEx.h"

#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace QVFC;

namespace {

// An archive of "Exhibit.xml" and "broken.xml", both deflated.
std::string MakeZip(const TestFolder& dir, const std::string& exhibit, const std::string& broken)
{
    const std::string first = dir / "src0", second = dir / "src1", zip = dir / "test.zip";
    TestFolder::Write(first, exhibit);
    TestFolder::Write(second, broken);
    const char* sources[] = {first.c_str(), second.c_str()};
    const char* names[] = {"Exhibit.xml", "broken.xml"};
    bool store[3] = {};
    ZlibEngineEx engine;
    EXPECT_EQ(engine.ZIPcompressEx(2, sources, names, zip.c_str(), 6, store), ZLIB_OK);
    return zip;
}

// The block size of the zip streams is read from a registry store of the test's own.
class ZipXmlDoc : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(ZipXmlDoc, LoadsFromAnEntry)
{
    TestFolder dir;
    const std::string xml = "<?xml version=\"1.0\"?>\n<exhibit id=\"7\">  <page n=\"1\"/></exhibit>\n";
    const std::string zip = MakeZip(dir, xml, "<exhibit><page></exhibit>");
    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(engine.OpenEntry(h, engine.FindEntry(h, "exhibit.XML")), nullptr);
    CZipXmlDoc doc;
    EXPECT_EQ(doc.LoadFromZipEntry(&engine, h), S_OK);
    engine.CloseEntry(h);
    ASSERT_NE(doc.GetDocumentElement(), nullptr);

    ASSERT_NE(engine.OpenEntry(h, 1), nullptr);
    CZipXmlDoc broken;
    EXPECT_NE(broken.LoadFromZipEntry(&engine, h), S_OK);
    engine.CloseEntry(h);
    engine.CloseZip(h);
}

} // namespace
