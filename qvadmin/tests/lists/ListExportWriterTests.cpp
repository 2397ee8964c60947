// The export texts byte for byte: the group/user list file, the empty case list and the
// repository report by case and by user; the export file's line ends and access.
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/lists/CListExportWriter.h"
#include "qvadmin/tests/support/ImListRepository.h"

#include "foundation/settings/LPassword.h"
#include "platform/msxml/XmlDom.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Compares what the export code produces with complete expected texts, so a changed quote, comma
// or line end shows up as a failure. The row functions return strings that the tests join
// themselves, version and heading first, and one such text is also parsed back by the list reader.
// The report class instead collects its XML across a begin, add, end and finish sequence before
// the text is read. The file class is checked on disk: it is opened, written and closed, then the
// raw bytes are read in binary mode, where line ends stay as written.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills a row whose last and first name, password and type are fixed, so the expected lines differ
// only where a test sets something. The state letter decides the last two columns: 'A' gives 1,0,
// 'X' gives 0,0 and 'P' gives 1,1.
SListExportUser User(const char* name, const char* hex, char state)
{
    SListExportUser u;
    u.m_strUserName = name;
    u.m_strIdentHex = hex;
    u.m_strLastName = "Doe";
    u.m_strFirstName = "Jo";
    u.m_strEncodedPassword = "ENC=";
    u.m_strUserType = "Power User";
    u.m_cState = state;
    return u;
}

} // namespace

TEST(ListExport, UserAndGroupLinesByteForByte)
{
    SListExportUser plain = User("jdoe", "0a0b", 'A');
    plain.m_strLegacyGuid = "{LEGACY}";
    SListExportUser fixed = User("say \"hi\"", "", 'X');
    // Only exact pairs count: TM with ADM sets ADMIN and TM with CXR sets REPLICATE, while "tm",
    // "ped" and "XX" each spoil a PED entry, so POWEREDITOR stays 0. Both fields are therefore
    // compared with regard to case.
    fixed.SetPermissions({{"TM", "ADM", "Admin", 3}, {"TM", "CXR", "Replicate", 3}, {"tm", "PED", "x", 3},
                          {"TM", "ped", "x", 3}, {"XX", "PED", "x", 3}});
    SListExportUser must = User("must", "ff", 'P');
    must.SetPermissions({{"TM", "PED", "Power Editor", 2}});
    const std::string text = CListExportWriter::VersionLines() + CListExportWriter::HeadingLine() +
                             CListExportWriter::UserLine(plain) + CListExportWriter::UserLine(fixed) +
                             CListExportWriter::UserLine(must) +
                             CListExportWriter::GroupLine({"Crew, \"North\"", {"jdoe", "50% off"}}) +
                             CListExportWriter::GroupLine({"Empty", {}});
    // Inner quotes are doubled inside the quoted field, a percent sign passes through unchanged,
    // and a group without members ends right after its name with no trailing comma.
    EXPECT_EQ("Version,9.1\r\n"
              "Password,Encrypted\r\n"
              "ROW_TYPE,USERNAME,UID,LEGACYGUID,LASTNAME,FIRSTNAME,PASSWORD,USERTYPE,ADMIN,REPLICATE,POWEREDITOR,"
              "CANCHANGEPASSWORD,MUSTCHANGEPASSWORD\r\n"
              "USER,\"jdoe\",\"0a0b\",\"{LEGACY}\",\"Doe\",\"Jo\",\"ENC=\",\"Power User\",0,0,0,1,0\r\n"
              "USER,\"say \"\"hi\"\"\",\"\",\"\",\"Doe\",\"Jo\",\"ENC=\",\"Power User\",1,1,0,0,0\r\n"
              "USER,\"must\",\"ff\",\"\",\"Doe\",\"Jo\",\"ENC=\",\"Power User\",0,0,1,1,1\r\n"
              "GROUP,\"Crew, \"\"North\"\"\",\"jdoe\",\"50% off\"\r\n"
              "GROUP,\"Empty\"\r\n",
              text);
    EXPECT_EQ("CASENAME,LOCATION,CLIENTMATTER,CASECOMMENTS\r\n", CListExportWriter::EmptyCaseList());
}

// What the export writes the reader gives back, quotes and commas in names included.
TEST(ListExport, ReadsBackThroughTheListReader)
{
    QVFC::LPassword password;
    password.SetClearText("se\"cr,et");
    SListExportUser user = User("O\"Neil, Pat", "0a0b", 'P');
    // The writer puts the encoded password into the row as given, so encoding is the caller's
    // task; the reader hands back the clear text.
    user.m_strEncodedPassword = password.GetEncoded();
    user.m_strFirstName = "Pat \"P\"";
    const std::string text = CListExportWriter::VersionLines() + CListExportWriter::HeadingLine() +
                             CListExportWriter::UserLine(user) +
                             CListExportWriter::GroupLine({"A \"quoted\" group", {"O\"Neil, Pat"}});
    admintest::CListRepository repo;
    SImListContent content;
    ASSERT_TRUE(CImListFileReader(repo).ParseText(text, content));
    EXPECT_TRUE(content.m_messages.empty()) << "the heading is the export's own";
    ASSERT_EQ(1u, content.m_users.size());
    EXPECT_EQ("O\"Neil, Pat", content.m_users[0].m_strUserName);
    EXPECT_EQ("Pat \"P\"", content.m_users[0].m_strFirstName);
    EXPECT_EQ("se\"cr,et", content.m_users[0].m_strPassword);
    EXPECT_TRUE(content.m_users[0].m_bMustChangePassword && content.m_users[0].m_bCanChangePassword);
    ASSERT_EQ(1u, content.m_groups.size());
    EXPECT_EQ("A \"quoted\" group", content.m_groups[0].m_strName);
    // The member comes back as 0, the position of the one user read from the same text, not as a
    // name.
    EXPECT_EQ(std::vector<size_t>{0}, content.m_groups[0].m_pendingMembers);
}

TEST(RepositoryReport, ByCaseAndByUserByteForByte)
{
    CRepositoryReportXml byCase(RepositoryReportType::UsersByCase);
    byCase.BeginEntity("R&D <main> 100%");
    byCase.AddAssigned({"Ann", "B&B"});
    byCase.AddOffline({"Ann"});
    byCase.AddOpen({"<Carl>"});
    byCase.EndEntity();
    // An entity with nothing added still gets its element and name.
    byCase.BeginEntity("Empty");
    byCase.EndEntity();
    byCase.Finish();
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"CaseUserReport.xsl\"?>\n"
              "<CASES>\n"
              "\t<CASE>\n"
              "\t\t<CASENAME>R&amp;D &lt;main&gt; 100%</CASENAME>\n"
              "\t\t<USER>Ann</USER>\n"
              "\t\t<USER>B&amp;B</USER>\n"
              "\t\t<OLUSER>Ann</OLUSER>\n"
              "\t\t<OUSER>&lt;Carl&gt;</OUSER>\n"
              "\t</CASE>\n"
              "\t<CASE>\n"
              "\t\t<CASENAME>Empty</CASENAME>\n"
              "\t</CASE>\n"
              "</CASES>",
              byCase.Text());

    // The other type changes the root, the element names and the stylesheet, while the call order
    // stays the same. The "%s" in the name must come out literally.
    CRepositoryReportXml byUser(RepositoryReportType::CasesByUser);
    byUser.BeginEntity("Ann %s");
    byUser.AddAssigned({"Case 1"});
    byUser.AddOffline({"Case 2"});
    byUser.AddOpen({"Case 3"});
    byUser.EndEntity();
    byUser.Finish();
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"UserCaseReport.xsl\"?>\n"
              "<USERS>\n"
              "\t<USER>\n"
              "\t\t<USERNAME>Ann %s</USERNAME>\n"
              "\t\t<CASE>Case 1</CASE>\n"
              "\t\t<OLCASE>Case 2</OLCASE>\n"
              "\t\t<OCASE>Case 3</OCASE>\n"
              "\t</USER>\n"
              "</USERS>",
              byUser.Text());
    EXPECT_STREQ("CaseUserReport", CRepositoryReportXml::FileName(RepositoryReportType::UsersByCase));
    EXPECT_STREQ("UserCaseReport", CRepositoryReportXml::FileName(RepositoryReportType::CasesByUser));

    // The escaped text is a well-formed document that gives the names back.
    IXMLDOMDocumentPtr doc = IXMLDOMDocument::Create();
    ASSERT_EQ(S_OK, doc->loadXML(byCase.Text()));
    EXPECT_EQ("R&D <main> 100%", doc->selectSingleNode("/CASES/CASE/CASENAME")->text());
}

TEST(ExportFile, LineEndsAndOwnerOnlyAccess)
{
    TempHome home;
    const std::string path = home.File("list.csv");
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the open. Being longer than the new text, its tail would show up if the open did not
    // truncate.
    std::ofstream(path) << "old text that is longer than the new";
    ::chmod(path.c_str(), 0644);
    CExportFile file;
    ASSERT_TRUE(file.Open(path, true, true));
    ASSERT_TRUE(file.Write("a\nb\r\n"));
    ASSERT_TRUE(file.Close());
    // With true as second argument each \n gains a \r, even one that already follows a \r: "b\r\n"
    // becomes "b\r\r\n".
    EXPECT_EQ("a\r\nb\r\r\n", Slurp(path));
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // The file had 0644 before, so access must be narrowed on an existing file as well; the mask
    // drops the file type bits.
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    const std::string fresh = home.File("fresh.csv");
    CExportFile second;
    ASSERT_TRUE(second.Open(fresh, false, true));
    // Checked before the first write, so a new file is already closed to others while it is still
    // empty.
    ASSERT_EQ(0, ::stat(fresh.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    ASSERT_TRUE(second.Write("x\n"));
    ASSERT_TRUE(second.Close());
    EXPECT_EQ("x\n", Slurp(fresh));

    CExportFile missing;
    EXPECT_FALSE(missing.Open(home.File("no/such/folder/list.csv"), false, true));
    EXPECT_FALSE(missing.Error().empty());
    EXPECT_FALSE(missing.Write("x"));
    EXPECT_FALSE(missing.Close());
}
