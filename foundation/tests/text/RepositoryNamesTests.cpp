/*
 * Checks how a server and an instance name are joined, and how the process-wide database name is
 * set and reset.
 */
#include "foundation/text/RepositoryNames.h"

#include <gtest/gtest.h>

using namespace QVFC;

TEST(RepositoryNames, ComposeServerName)
{
    // An instance already in the server name wins over the second argument. The default instance,
    // in either case, is removed and nothing replaces it: "SRV\\mssqlserver" becomes "SRV".
    struct Case {
        const char* server;
        const char* instance;
        const char* out;
    } cases[] = {
        {"SRV", "TALMERREPOSITORY", "SRV\\TALMERREPOSITORY"},
        {"SRV\\MSSQLSERVER", "TALMERREPOSITORY", "SRV"},
        {"SRV\\mssqlserver", "", "SRV"},
        {"SRV\\OTHER", "TALMERREPOSITORY", "SRV\\OTHER"},
        {"MSSQLSERVER", "TALMERREPOSITORY", "MSSQLSERVER"},
        {"SRV", "", "SRV"},
        {"\\\\SRV", "INST", "\\\\SRV\\INST"}, // leading backslashes name no instance
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeServerName(c.server, c.instance), c.out) << c.server << " " << c.instance;

    bool hasInstance = false, isDefault = false;
    EXPECT_EQ(StripDefaultInstanceName("A\\MSSQLSERVER\\B", hasInstance, isDefault), "A\\B");
    EXPECT_TRUE(hasInstance);
    EXPECT_TRUE(isDefault);
}

TEST(RepositoryNames, DefaultsAndProcessDatabaseName)
{
    EXPECT_EQ(GetDefaultSqlInstanceName(), "MSSQLSERVER");
    LString fresh = GetDefaultRepositoryInstanceName();
    // Changing the returned string must not reach the stored default, which the next line reads
    // again.
    fresh += "X";
    EXPECT_EQ(GetDefaultRepositoryInstanceName(), "TALMERREPOSITORY");
    EXPECT_EQ(GetRepositoryDatabaseName(), "TALMERQVADMINREPOSITORY_1");
    SetRepositoryDatabaseName(LString("CASEREPO"));
    EXPECT_EQ(GetRepositoryDatabaseName(), "CASEREPO");
    SetRepositoryDatabaseName(nullptr);
    EXPECT_EQ(GetRepositoryDatabaseName(), "TALMERQVADMINREPOSITORY_1");
    // A different name is set first so that the empty one has something to undo. Ending on the
    // default also leaves the shared setting clean for later tests.
    SetRepositoryDatabaseName("OTHER");
    SetRepositoryDatabaseName("");
    EXPECT_EQ(GetRepositoryDatabaseName(), "TALMERQVADMINREPOSITORY_1");
}
