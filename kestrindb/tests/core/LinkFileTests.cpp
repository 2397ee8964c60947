// The database link file: elements matched whole and their values unescaped, the JET database
// looked for in the link file's folder, the two layouts written escaped, and the owner-only file.
#include "kestrindb/core/ZelDbLinkFile.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {
struct LinkFile : ::testing::Test {
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Logged(const std::string& text, int level) const { return kestrintest::CountLines(*home.sink, text, level); }
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};
} // namespace

TEST_F(LinkFile, ElementsAreMatchedWholeAndTheirValuesUnescaped)
{
    std::string value;
    const struct {
        const char* text;
        bool found;
        const char* value;
    } cases[] = {
        {"<A>x</A>", true, "x"},
        {"<A> x&<y </A>", true, " x&<y "},
        {"<A>cut</A>here</A>", true, "cut"},
        {"<A></A>", false, ""},
        {"</A><A>x", false, ""},
        {"<A>x", false, ""},
        {"x</A>", false, ""},
        // Whole elements only: the text inside another element is not searched.
        {"<B><A>in</A></B><A>out</A>", true, "out"},
        {"<B><A>in</A></B>", false, ""},
        {"<AB>x</AB><A>y</A>", true, "y"},
        {"<A x>y</A>", false, ""},
        {"<B>x<A>y</A>", true, "y"}, // an element never closed is none
        {"<A>a&lt;b&amp;c&gt;</A>", true, "a&lt;b&amp;c&gt;"}, // entities are the reader's
    };
    for (const auto& c : cases) {
        value = "before";
        EXPECT_EQ(c.found, GetLinkElement(c.text, "A", value)) << c.text;
        if (c.found) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }

    CZelDbInit link;
    link.ProjectID = 9;
    link.Catalog = "kept";
    for (const char* text : {"<Provider>JET</Provider></ZelDbLink>", "<ZelDbLink><Provider>JET</Provider>"})
        EXPECT_EQ(0, link.ReadLinkFile(Write("a.zxl", text))) << text;
    EXPECT_EQ(0, link.ReadLinkFile(folder.Path() + "/missing.zxl"));
    EXPECT_EQ(9u, link.ProjectID);
    EXPECT_EQ("kept", link.Catalog);

    // Values are not trimmed: " JET" is no provider, and the other fields are read all the same.
    EXPECT_EQ(0, link.ReadLinkFile(Write("b.zxl", "<ZelDbLink><Provider> JET</Provider><ProjectID>7</ProjectID>"
                                                  "<Catalog>c</Catalog><Create>x</Create></ZelDbLink>")));
    EXPECT_EQ(CZelDbInit::eNone, link.Provider);
    EXPECT_EQ(7u, link.ProjectID);
    EXPECT_EQ("c", link.Catalog);
    EXPECT_EQ(0u, link.Create);
    EXPECT_EQ(0, link.ReadLinkFile(Write("c.zxl", "<ZelDbLink><ProjectID>7</ProjectID></ZelDbLink>")));

    EXPECT_EQ(1, link.ReadLinkFile(Write("d.zxl", "<ZelDbLink>\r\n<Provider>mssql</Provider>\r\n<ProjectID></ProjectID>"
                                                  "\r\n<User>sa</User>\r\n<Pass>p&w</Pass>\r\n</ZelDbLink>\r\n")));
    EXPECT_EQ(CZelDbInit::eMSSQL, link.Provider);
    EXPECT_EQ(1u, link.ProjectID); // empty reads as absent
    EXPECT_EQ("p&w", link.Pass);
    EXPECT_EQ(0u, link.ZxlLink + link.Replicable + link.Create);
    EXPECT_EQ("", link.Catalog);

    // A value holding element text is no element: the numbers beside it stay.
    EXPECT_EQ(1, link.ReadLinkFile(Write("f.zxl", "<ZelDbLink><Provider>MSSQL</Provider><Pass><Create>5</Create>"
                                                  "<ProjectID>9</ProjectID></Pass><ProjectID>3</ProjectID>"
                                                  "</ZelDbLink>")));
    EXPECT_EQ(0u, link.Create);
    EXPECT_EQ(3u, link.ProjectID);
    EXPECT_EQ("<Create>5</Create><ProjectID>9</ProjectID>", link.Pass);
    EXPECT_EQ(1, link.ReadLinkFile(Write("g.zxl", "<ZelDbLink><Provider>MSSQL</Provider><User>a&lt;b&amp;c&gt;"
                                                  "&quot;&apos;&amp;lt;&x</User></ZelDbLink>")));
    EXPECT_EQ("a<b&c>\"'&lt;&x", link.User);

    // Text that is not UTF-8 is the Windows code page.
    EXPECT_EQ(1, link.ReadLinkFile(Write("e.zxl", "<ZelDbLink><Provider>MSSQL</Provider><User>Ren\xe9</User></ZelDbLink>")));
    EXPECT_EQ("Ren\xc3\xa9", link.User);
}

TEST_F(LinkFile, AJetDatabaseIsLookedForInTheLinkFilesFolder)
{
    Write("proj.mdb", "db");
    Write("conv.mdb", "db");
    CZelDbInit link;
    EXPECT_EQ(1, link.ReadLinkFile(Write("case.zxl", "<ZelDbLink><Provider>jet</Provider>"
                                                     "<Location>C:\\Old\\proj.mdb</Location></ZelDbLink>")));
    EXPECT_EQ(CZelDbInit::eJet, link.Provider);
    EXPECT_EQ(folder.Path() + "/proj.mdb", link.Location);
    EXPECT_EQ(1, link.ReadLinkFile(Write("case.zxl", "<ZelDbLink><Provider>JET</Provider><Location>C:\\Old\\proj.mdb"
                                                     "</Location><ConvertedLocation>/third/conv.mdb</ConvertedLocation>"
                                                     "</ZelDbLink>")));
    EXPECT_EQ(folder.Path() + "/conv.mdb", link.Location);
    EXPECT_EQ("/third/conv.mdb", link.ConvertedLocation);
    EXPECT_EQ(0, Logged("does not exist", -1));

    // Neither the named file nor one named after the link file: the latter is taken, logged.
    EXPECT_EQ(1, link.ReadLinkFile(Write("case.zxl", "<ZelDbLink><Provider>JET</Provider><Location>gone.mdb"
                                                     "</Location></ZelDbLink>")));
    EXPECT_EQ(folder.Path() + "/case.mdb", link.Location);
    EXPECT_EQ(1, Logged("Kestrin database file " + folder.Path() +
                            "/gone.mdb does not exist. Assuming database file has the same name as the ZXL file.",
                        CXLOG_WARN));
    EXPECT_EQ(1, Logged("Kestrin database file " + folder.Path() + "/case.mdb does not exist.", CXLOG_ERROR));
    Write("case.mdb", "db");
    EXPECT_EQ(1, link.ReadLinkFile(folder.Path() + "/case.zxl"));
    EXPECT_EQ(1, Logged("does not exist.", CXLOG_ERROR));
}

TEST_F(LinkFile, BothLayoutsAreWrittenForTheOwnerOnlyAndReadBack)
{
    CZelDbInit none;
    const std::string path = folder.Path() + "/out.zxl";
    ASSERT_EQ(1, none.WriteLinkFile(path));
    EXPECT_EQ("<ZelDbLink>\r\n</ZelDbLink>\r\n", Read(path));
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    CZelDbInit jet;
    jet.Provider = CZelDbInit::eJet;
    jet.ProjectID = 12;
    jet.Location = "/elsewhere/data/proj.mdb";
    jet.ConvertedLocation = "C:\\conv\\<a&b>.mdb";
    jet.Create = 1;
    jet.ZxlLink = 2;
    jet.Replicable = 3;
    ASSERT_EQ(1, jet.WriteLinkFile(path));
    EXPECT_EQ("/elsewhere/data/proj.mdb", jet.Location);
    EXPECT_EQ("<ZelDbLink>\r\n<Provider>JET</Provider>\r\n<ProjectID>12</ProjectID>\r\n<Location>proj.mdb</Location>\r\n"
              "<ConvertedLocation>C:\\conv\\&lt;a&amp;b&gt;.mdb</ConvertedLocation>\r\n<Create>1</Create>\r\n"
              "<ZxlLink>2</ZxlLink>\r\n<Replicable>3</Replicable>\r\n</ZelDbLink>\r\n",
              Read(path));
    CZelDbInit back;
    ASSERT_EQ(1, back.ReadLinkFile(path));
    EXPECT_EQ(12u, back.ProjectID);
    EXPECT_EQ(1u, back.Create);
    EXPECT_EQ(2u, back.ZxlLink);
    EXPECT_EQ(3u, back.Replicable);
    EXPECT_EQ(jet.ConvertedLocation, back.ConvertedLocation);
    EXPECT_EQ(folder.Path() + "/out.mdb", back.Location); // <a&b>.mdb is not there either

    CZelDbInit sql;
    sql.Provider = CZelDbInit::eMSSQL;
    sql.Location = "\\\\server\\share\\db";
    sql.Catalog = "Case_1";
    sql.User = "sa";
    sql.Pass = "secret";
    ASSERT_EQ(1, sql.WriteLinkFile(path));
    EXPECT_EQ("<ZelDbLink>\r\n<Provider>MSSQL</Provider>\r\n<ProjectID>1</ProjectID>\r\n<Location>db</Location>\r\n"
              "<Catalog>Case_1</Catalog>\r\n<User>sa</User>\r\n<Pass>secret</Pass>\r\n<Create>0</Create>\r\n"
              "<Replicable>0</Replicable>\r\n</ZelDbLink>\r\n",
              Read(path));
    EXPECT_EQ(0, Logged("secret", -1));
    EXPECT_EQ(0, sql.WriteLinkFile(folder.Path() + "/no/such/folder/x.zxl"));

    // Values that hold element text or entities read back as themselves, the numbers with them.
    const struct {
        std::string catalog, user, pass;
    } texts[] = {
        {"<Create>5</Create>", "</User><Replicable>7</Replicable>", "a</Pass><ProjectID>9</ProjectID>"},
        {"&amp;", "&lt;ZelDbLink&gt;", "</ZelDbLink>"},
        {"<ZelDbLink>", "x<", ">&"},
    };
    for (const auto& t : texts) {
        sql.Catalog = t.catalog;
        sql.User = t.user;
        sql.Pass = t.pass;
        sql.ProjectID = 4;
        sql.Create = 1;
        sql.Replicable = 2;
        ASSERT_EQ(1, sql.WriteLinkFile(path));
        CZelDbInit read;
        ASSERT_EQ(1, read.ReadLinkFile(path)) << t.catalog;
        EXPECT_EQ(t.catalog, read.Catalog);
        EXPECT_EQ(t.user, read.User);
        EXPECT_EQ(t.pass, read.Pass);
        EXPECT_EQ(4u, read.ProjectID);
        EXPECT_EQ(1u, read.Create);
        EXPECT_EQ(2u, read.Replicable);
    }
}

// The converter's form of the link file: values verbatim, the database next to the link file,
// the flag carried as DudLink, JET links only.
TEST_F(LinkFile, TheConverterReadsValuesVerbatimAndTheDatabaseNextToTheLink)
{
    const std::string here = folder.Path() + "/";
    const struct {
        const char* name;
        std::string text;
        int answer;
        CZelDbInit::EProvider provider;
        std::string location, converted, catalog;
        uint32_t projectId, create, dudLink, replicable;
    } cases[] = {
        {"moved", "<ZelDbLink><Provider>JET</Provider><Location>D:\\old\\proj.mdb</Location></ZelDbLink>", 1,
         CZelDbInit::eJet, here + "proj.mdb", "", "", 1, 0, 0, 0},
        {"converted",
         "<ZelDbLink><Provider>JET</Provider><Location>proj.mdb</Location>"
         "<ConvertedLocation>proj7.mdb</ConvertedLocation></ZelDbLink>",
         1, CZelDbInit::eJet, here + "proj7.mdb", "proj7.mdb", "", 1, 0, 0, 0},
        {"empty pairs",
         "<ZelDbLink><Provider>MSSQL</Provider><Location>srv</Location><Catalog></Catalog><ProjectID></ProjectID>"
         "<Create></Create><DudLink></DudLink></ZelDbLink>",
         1, CZelDbInit::eMSSQL, "srv", "", "", 1, 0, 0, 0},
        {"lower case", "<ZelDbLink>\r\n<Provider>jet</Provider>\r\n<Location>a.mdb</Location>\r\n</ZelDbLink>\r\n", 1,
         CZelDbInit::eJet, here + "a.mdb", "", "", 1, 0, 0, 0},
        {"entities", "<ZelDbLink><Provider>MSSQL</Provider><Catalog>a&amp;b</Catalog></ZelDbLink>", 1,
         CZelDbInit::eMSSQL, "", "", "a&amp;b", 1, 0, 0, 0},
        {"two roots",
         "<ZelDbLink><Provider>JET</Provider><Location>x.mdb</Location></ZelDbLink>"
         "<ZelDbLink><Provider>MSSQL</Provider><Catalog>second</Catalog></ZelDbLink>",
         1, CZelDbInit::eJet, here + "x.mdb", "", "", 1, 0, 0, 0},
        {"numbers",
         "<ZelDbLink><Provider>JET</Provider><ProjectID> 42x</ProjectID><Create>3</Create><DudLink>5</DudLink>"
         "<ZxlLink>9</ZxlLink><Replicable>1</Replicable><Location>n.mdb</Location></ZelDbLink>",
         1, CZelDbInit::eJet, here + "n.mdb", "", "", 42, 3, 5, 1},
        {"unknown provider", "<ZelDbLink><Provider>ORACLE</Provider><Catalog>c</Catalog><Location>l</Location></ZelDbLink>",
         0, CZelDbInit::eNone, "l", "", "c", 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CZelDbInit link(CZelDbInit::EMode::eConverter);
        link.Catalog = "before";
        EXPECT_EQ(c.answer, link.ReadLinkFile(Write("proj.dud", c.text))) << c.name;
        EXPECT_EQ(c.provider, link.Provider) << c.name;
        EXPECT_EQ(c.location, link.Location) << c.name;
        EXPECT_EQ(c.converted, link.ConvertedLocation) << c.name;
        EXPECT_EQ(c.catalog, link.Catalog) << c.name;
        EXPECT_EQ(c.projectId, link.ProjectID) << c.name;
        EXPECT_EQ(c.create, link.Create) << c.name;
        EXPECT_EQ(c.dudLink, link.ZxlLink) << c.name;
        EXPECT_EQ(c.replicable, link.Replicable) << c.name;
    }
    // Nothing is looked up or logged for a database that is not there.
    EXPECT_EQ(0, Logged("does not exist", CXLOG_WARN));
    EXPECT_EQ(0, Logged("does not exist", CXLOG_ERROR));

    // No Provider element: false, and every other field as it was.
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.ProjectID = 9;
    link.Location = "kept";
    EXPECT_EQ(0, link.ReadLinkFile(Write("none.dud", "<ZelDbLink><Location>x</Location><ProjectID>3</ProjectID></ZelDbLink>")));
    EXPECT_EQ(CZelDbInit::eNone, link.Provider);
    EXPECT_EQ(9u, link.ProjectID);
    EXPECT_EQ("kept", link.Location);

    // Admin's reader still takes ZxlLink, not DudLink.
    CZelDbInit admin;
    EXPECT_EQ(1, admin.ReadLinkFile(Write("admin.zxl", "<ZelDbLink><Provider>JET</Provider><DudLink>5</DudLink>"
                                                      "<ZxlLink>9</ZxlLink></ZelDbLink>")));
    EXPECT_EQ(9u, admin.ZxlLink);
}

TEST_F(LinkFile, TheConverterWritesNineLinesVerbatim)
{
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.Location = folder.Path() + "/sub/new.mdb";
    link.ConvertedLocation = "a<b&amp;.mdb";
    link.Replicable = 1;
    link.Catalog = "never written";
    const std::string path = folder.Path() + "/new.dud";
    ASSERT_EQ(1, link.WriteLinkFile(path));
    EXPECT_EQ(Read(path), "<ZelDbLink>\r\n"
                          "<Provider>JET</Provider>\r\n"
                          "<ProjectID>1</ProjectID>\r\n"
                          "<Location>new.mdb</Location>\r\n"
                          "<ConvertedLocation>a<b&amp;.mdb</ConvertedLocation>\r\n"
                          "<Create>0</Create>\r\n"
                          "<DudLink>0</DudLink>\r\n"
                          "<Replicable>1</Replicable>\r\n"
                          "</ZelDbLink>\r\n");
    EXPECT_EQ(folder.Path() + "/sub/new.mdb", link.Location);

    CZelDbInit back(CZelDbInit::EMode::eConverter);
    ASSERT_EQ(1, back.ReadLinkFile(path));
    EXPECT_EQ(folder.Path() + "/a<b&amp;.mdb", back.Location);
    EXPECT_EQ(1u, back.Replicable);

    // Only JET links are written: another record gives the bare root.
    CZelDbInit server(CZelDbInit::EMode::eConverter);
    server.Provider = CZelDbInit::eMSSQL;
    server.Catalog = "c";
    ASSERT_EQ(1, server.WriteLinkFile(path));
    EXPECT_EQ(Read(path), "<ZelDbLink>\r\n</ZelDbLink>\r\n");
    EXPECT_EQ(0, server.WriteLinkFile(folder.Path() + "/missing/x.dud"));
}
