// The creator's local files and catalog names.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One schema serves both file formats below. Doc is the field that separates them: the Jet table
// is expected without it, while the SQL CE table must accept a value in it.
const DB_FIELD kFields[] = {{0, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
                            {1, "Name", DBF_TEXT_NULL, 0, 20, 0, nullptr},
                            {2, "Doc", DBF_XML_NULL, 0, 0, 0, nullptr}};
const DB_TABLE kTable = {0, "Items", "I", 3, kFields, 1, nullptr, 0, 0};

TEST(CreatorFiles, JetAndCompactFilesAreNewSqliteFiles)
{
    adotest::TempFolder temp;
    DB_SCHEMA schema;
    schema.AddTable(&kTable);
    const std::string jet = temp.Path() + "/case.mdb";
    CCorvantisDBCreator creator;
    ASSERT_TRUE(creator.CreateJetDb(jet.c_str(), &schema));
    EXPECT_EQ(eJet, creator.GetDBType());
    EXPECT_TRUE(creator.TableExists("ITEMS"));
    // A Jet table has no XML column: the table is made without it.
    EXPECT_TRUE(creator.GetSession()->ExecuteNoRecords("INSERT INTO Items (Name) VALUES ('a')", nullptr));
    EXPECT_FALSE(creator.GetSession()->ExecuteNoRecords("SELECT Doc FROM Items", nullptr));
    // Letting go of the session first means the refusal below concerns the file on disk, and
    // OpenProvider then has to find the table through a new session.
    creator.ReleaseInterfaces();
    EXPECT_FALSE(creator.CreateJetDb(jet.c_str(), &schema)); // never over an existing file
    ASSERT_TRUE(creator.OpenProvider("Microsoft.Jet.OLEDB.4.0", jet.c_str()));
    EXPECT_TRUE(creator.TableExists("Items"));

    const std::string sdf = temp.Path() + "/case.sdf";
    // A password makes the call fail, and the file must not appear either. The same path is used
    // again with an empty password, which works only if the refusal left nothing in the way.
    EXPECT_FALSE(creator.CreateSqlCeDb(sdf.c_str(), &schema, nullptr, "secret", 256, 256));
    EXPECT_FALSE(std::filesystem::exists(sdf)); // refused, not made unprotected
    ASSERT_TRUE(creator.CreateSqlCeDb(sdf.c_str(), &schema, nullptr, "", 256, 256));
    EXPECT_EQ(eSqlServerCE, creator.GetDBType());
    EXPECT_TRUE(creator.GetSession()->ExecuteNoRecords("INSERT INTO Items (Doc) VALUES ('<a/>')", nullptr));
    // Both hold case content: their owner's alone.
    for (const std::string& file : {jet, sdf})
        EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                  std::filesystem::status(file).permissions())
            << file;
}

TEST(CreatorFiles, CatalogsOfLocalDataFilesFitPostgreSQLNames)
{
    EXPECT_EQ("D:\\Cases\\A\\case.mdf", CCorvantisDBCreator::EnsuredSQLCatalog("D:\\Cases\\A\\case.mdf").str());
    // One slash, 58 letters and the four bytes of ".mdf" make exactly 63 bytes, the longest name
    // that comes back unchanged.
    const std::string at63 = "/" + std::string(58, 'a') + ".mdf";
    EXPECT_EQ(at63, CCorvantisDBCreator::EnsuredSQLCatalog(at63.c_str()).str());

    adotest::TempFolder temp;
    // The folder alone is over 100 bytes, so neither path can stand whole as a catalog name. Both
    // paths end in the same title, so only their folders /A and /B can make the two names differ.
    const std::string folder = temp.Path() + "/" + std::string(100, 'f');
    const std::string a = folder + "/A/Case Title ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ.mdf";
    const std::string b = folder + "/B/Case Title ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ.mdf";
    const std::string ca = CCorvantisDBCreator::EnsuredSQLCatalog(a.c_str()).str();
    const std::string cb = CCorvantisDBCreator::EnsuredSQLCatalog(b.c_str()).str();
    EXPECT_LE(ca.size(), 63u);
    EXPECT_EQ(0u, ca.rfind("Case Title É", 0)) << ca;
    EXPECT_NE(ca, cb); // the hash tells the folders apart
    EXPECT_EQ(ca, CCorvantisDBCreator::EnsuredSQLCatalog(a.c_str()).str());
    EXPECT_FALSE(std::filesystem::exists(folder)); // nothing made to learn the name
    // The title is cut on a character boundary: the text stays UTF-8.
    const size_t hash = ca.rfind('_');
    ASSERT_NE(std::string::npos, hash);
    // É takes two bytes in UTF-8, so the bytes between the 11-byte prefix "Case Title " and the
    // underscore must be even in number. A cut after 15 letters leaves 30 bytes; one inside the
    // next letter would leave 31.
    EXPECT_EQ(0u, (hash - std::string("Case Title ").size()) % 2) << "cut inside an É: " << ca;
}

} // namespace
