#include "fileutil/files/XFileName.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
    bool valid;
};

TEST(XFileName, ParsesBothPathForms)
{
    const ParseCase cases[] = {
        {"C:\\cases\\a.txt", "C:", "\\cases", "a", ".txt", true},
        {"C:\\", "C:", "\\", "", "", true},
        {"C:", "C:", "", "", "", true},
        {"\\\\srv\\share\\dir\\f.pdf", "\\\\srv\\share", "\\dir", "f", ".pdf", true},
        {"\\\\srv\\share", "\\\\srv\\share", "", "", "", true},
        {"\\\\srv", "\\\\srv", "", "", "", false},
        {"\\\\srv\\", "\\\\srv\\", "", "", "", false},
        {"dir\\f.txt", "", "dir", "f", ".txt", false},
        {"C:\\dir\\.cfg", "C:", "\\dir", "", ".cfg", true},
        {"C:\\x.tar.gz", "C:", "\\", "x.tar", ".gz", true},
        {"/home/user/a.txt", "", "/home/user", "a", ".txt", true},
        {"/", "", "/", "", "", true},
        {"rel/dir/f", "", "rel/dir", "f", "", false},
    };
    for (const auto& c : cases) {
        XFileName name(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(name.GetDrive(), c.drive);
        EXPECT_EQ(name.GetFolder(), c.folder);
        EXPECT_EQ(name.GetBaseName(), c.name);
        EXPECT_EQ(name.GetExtension(), c.extension);
        EXPECT_EQ(name.IsValid(), c.valid);
        EXPECT_EQ(name.GetFullName(), c.path);
    }
}

TEST(XFileName, PathsTestsAndNetworkParts)
{
    XFileName name("C:\\cases\\a.txt");
    EXPECT_EQ(name.GetPath(), "C:\\cases");
    EXPECT_EQ(name.GetFolderAndName(), "\\cases\\a.txt");
    EXPECT_EQ(name.GetFullNameNoExt(), "C:\\cases\\a");
    EXPECT_TRUE(XFileName("C:\\").IsRootFolder());
    EXPECT_TRUE(XFileName("dir\\f.txt").IsRelativeFolder());
    EXPECT_TRUE(XFileName("\\\\srv\\share").IsUNCShareRoot());
    EXPECT_FALSE(XFileName("\\\\srv\\share\\d").IsUNCShareRoot());

    XFileName unc("\\\\srv\\share\\dir\\f.pdf");
    EXPECT_TRUE(unc.IsValidUNCName());
    EXPECT_FALSE(unc.IsValidDOSName());
    EXPECT_EQ(unc.GetServer(), "\\\\srv");
    EXPECT_EQ(unc.GetShare(), "share");
    unc.SetShare("other");
    EXPECT_EQ(unc.GetFullName(), "\\\\srv\\other\\dir\\f.pdf");

    XUNCFileName built;
    built.SetUNCParts("srv", "share", "dir", "f.txt", nullptr);
    EXPECT_EQ(built.GetFullName(), "\\\\srv\\share\\dir\\f.txt");
    built.SetUNCParts("\\\\srv", "\\share", "\\dir", "g", "doc");
    EXPECT_EQ(built.GetFullName(), "\\\\srv\\share\\dir\\g.doc");
}

TEST(XFileName, SeparatorsCollapseInPairs)
{
    XFileName name("C:\\a\\\\b.txt");
    EXPECT_EQ(name.GetFullName(), "C:\\a\\\\b.txt");
    // The doubled pair becomes one separator; the trailing one stays.
    EXPECT_EQ(name.GetFolder(), "\\a\\");
    EXPECT_EQ(name.GetPath(), "C:\\a\\");
    EXPECT_FALSE(XFileName("C:\\\\a\\b").HasSingleSeparators());

    std::string three = "x\\\\\\y";
    EXPECT_TRUE(XBaseFileName::CollapseSeparators(three));
    EXPECT_EQ(three, "x\\\\y");
    std::string unc = "\\\\srv\\\\s";
    XBaseFileName::CollapseSeparators(unc);
    EXPECT_EQ(unc, "\\\\srv\\s");
    std::string posix = "/a//b";
    XBaseFileName::CollapseSeparators(posix);
    EXPECT_EQ(posix, "/a/b");
}

TEST(XFileName, SettersMarkForRebuild)
{
    XFileName name("C:\\dir\\report.pdf");
    name.SetExtension("");
    EXPECT_EQ(name.GetExtension(), ".pdf");
    name.SetExtension("doc");
    EXPECT_EQ(name.GetFullName(), "C:\\dir\\report.doc");
    name.SetFileName("x.tar.gz");
    EXPECT_EQ(name.GetBaseName(), "x.tar");
    EXPECT_EQ(name.GetExtension(), ".gz");
    name.SetDrive("d");
    EXPECT_EQ(name.GetFullName(), "d:\\dir\\x.tar.gz");
    name.SetFolder("sub");
    EXPECT_EQ(name.GetFullName(), "d:sub\\x.tar.gz");

    XFileName onlyExt("C:\\dir\\.cfg");
    onlyExt.SetFolder("\\other");
    EXPECT_EQ(onlyExt.GetFullName(), "C:\\other");

    XFileName emptied("C:\\x.txt");
    emptied.SetFullName("");
    EXPECT_EQ(emptied.GetDrive(), "C:");
    EXPECT_EQ(emptied.GetFullName(), "");
    emptied.SetBaseName("y");
    EXPECT_EQ(emptied.GetFullName(), "C:y");

    XFileName posix("/srv/data/a.txt");
    posix.SetBaseName("b");
    EXPECT_EQ(posix.GetFullName(), "/srv/data/b.txt");

    XDOSFileName dos("C:\\a.txt");
    dos.SetFullName("b.txt");
    EXPECT_EQ(dos.GetDrive(), "C:");
    dos.SetDrive("EFG");
    EXPECT_EQ(dos.GetDrive(), "EF");
}

TEST(XFileName, LongPartsLeaveEverythingEmpty)
{
    XFileName longFolder(("C:\\" + std::string(260, 'a') + "\\f.txt").c_str());
    EXPECT_EQ(longFolder.GetFolder(), "");
    EXPECT_EQ(longFolder.GetBaseName(), "");
    XFileName longName(("C:\\d\\" + std::string(256, 'n') + ".txt").c_str());
    EXPECT_EQ(longName.GetBaseName(), "");
    EXPECT_EQ(longName.GetExtension(), "");
    // POSIX paths keep what the POSIX limits allow.
    XFileName posix(("/" + std::string(300, 'a') + "/f.txt").c_str());
    EXPECT_EQ(posix.GetBaseName(), "f");
}

TEST(XFileName, DepthComponentsAndAppending)
{
    XFileName name("C:\\a\\b\\c.txt");
    EXPECT_EQ(name.GetDepth(), 3);
    EXPECT_EQ(name.GetComponent(0), "a");
    EXPECT_EQ(name.GetComponent(2), "c.txt");
    EXPECT_EQ(name.GetComponent(3), "");
    EXPECT_EQ(XFileName("C:\\").GetDepth(), 0);

    XFileName root("C:\\");
    root.AppendPath("\\data");
    EXPECT_EQ(root.GetFullName(), "C:\\data");
    root.AppendPath("x.txt");
    EXPECT_EQ(root.GetFullName(), "C:\\data\\x.txt");

    XFileName posix("/var");
    posix.AppendPath("log/a.log");
    EXPECT_EQ(posix.GetFullName(), "/var/log/a.log");

    XFileName placed("sub\\f.txt");
    placed.PlaceUnder("D:\\base");
    EXPECT_EQ(placed.GetFullName(), "D:\\base\\sub\\f.txt");
}

TEST(XFileName, PathArithmetic)
{
    XFileName base("C:\\cases\\2019\\file.txt");
    EXPECT_EQ(base.MakeAbsolute("..\\x\\y.txt"), "C:\\cases\\x\\y.txt");
    EXPECT_EQ(base.MakeAbsolute("D:\\z"), "D:\\z");
    EXPECT_EQ(base.ResolveRelative(".\\a\\..\\b.txt"), "\\cases\\2019\\b.txt");
    EXPECT_EQ(base.GetRelativePathFrom("C:\\cases\\other\\f.txt", true, false), "..\\2019");
    EXPECT_EQ(base.GetRelativePathFrom("c:\\CASES", false, false), ".\\2019");
    EXPECT_EQ(base.GetRelativePathFrom("D:\\cases", false, false), "");

    XFileName posix("/srv/cases/a.txt");
    EXPECT_EQ(posix.MakeAbsolute("../b/c.txt"), "/srv/b/c.txt");
    EXPECT_EQ(posix.GetRelativePathFrom("/srv/x", false, false), "../cases");
}

TEST(XFileName, ExtensionsAndInvalidCharacters)
{
    XFileName name("report.pdf");
    for (const char* text : {"pdf", ".PDF", ".pdf"})
        EXPECT_TRUE(name.HasExtension(text)) << text;
    EXPECT_FALSE(name.HasExtension(" pdf"));
    EXPECT_FALSE(name.HasExtension(" .pdf "));
    EXPECT_EQ(XFileName("C:\\x\\y.qvs").GetExtensionWithoutDot(), "qvs");
    EXPECT_EQ(XBaseFileName::GetExtensionOf("C:\\a.b\\c.DOC"), ".DOC");

    std::string text = "a:b?c";
    text += '\x13';
    text += '\x14';
    EXPECT_EQ(XBaseFileName::ReplaceInvalidNameChars(text, '_'), 7);
    EXPECT_EQ(text, std::string("a_b_c\x13_"));
}

TEST(XFileName, ClassNamesAndAssignmentKeepRules)
{
    XFileName any;
    XDOSFileName dos;
    XUNCFileName unc;
    EXPECT_STREQ(any.GetClassName(), "XFileName");
    EXPECT_STREQ(dos.GetClassName(), "XDOSFileName");
    EXPECT_STREQ(unc.GetClassName(), "XUNCFileName");
    dos = XFileName("\\\\srv\\share\\f");
    EXPECT_EQ(dos.GetDrive(), "\\\\srv\\share");
    EXPECT_FALSE(dos.IsValid());
    XFileName copy(XFileName("C:\\a"));
    EXPECT_TRUE(copy.IsValid());
}

} // namespace
