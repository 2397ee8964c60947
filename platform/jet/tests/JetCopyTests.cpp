// The copy program as a child: what it refuses, and the time limit.
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// Gives each test a scratch folder of its own and names the built copy program, which a test may
// replace with a script. The program setting lives outside the fixture object, so TearDown has to
// reset it as well as remove the folder.
class JetCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/jetcopytest.XXXXXX";
        m_folder = mkdtemp(pattern);
        jet::SetJetCopyProgram(JETCOPY_PROGRAM);
    }
    void TearDown() override
    {
        jet::SetJetCopyProgram("");
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A Jet header of the version, padded with zeros to the size.
    static std::string JetBytes(int version, size_t size)
    {
        // The size must be at least 21: the 15 characters of the name fill offsets 4 to 18, and
        // the version sits at 0x14, which is 20.
        std::string bytes(size, '\0');
        bytes.replace(4, 15, "Standard Jet DB");
        bytes[0x14] = static_cast<char>(version);
        return bytes;
    }
    std::string m_folder;
};

TEST_F(JetCopyTest, SniffsTheHeader)
{
    EXPECT_EQ(jet::SniffFile(Write("a.mdb", JetBytes(1, 64))), jet::FileKind::Jet);
    EXPECT_EQ(jet::JetHeaderVersion(Write("b.mdb", JetBytes(0, 64))), 0);
    EXPECT_EQ(jet::JetHeaderVersion(Write("c.mdb", JetBytes(1, 64))), 1);
    // The length 20 is 15 characters, the zero byte and "rest"; without it the string would end at
    // the zero.
    EXPECT_EQ(jet::SniffFile(Write("d.db", std::string("SQLite format 3\0rest", 20))), jet::FileKind::Sqlite);
    EXPECT_EQ(jet::SniffFile(Write("e.txt", "plain text")), jet::FileKind::Other);
    EXPECT_EQ(jet::SniffFile(m_folder + "/missing"), jet::FileKind::Unreadable);
    EXPECT_EQ(jet::JetHeaderVersion(m_folder + "/missing"), -1);
    EXPECT_EQ(jet::JetHeaderVersion(Write("f", std::string(10, 'x'))), -1);
}

TEST_F(JetCopyTest, RefusesWhatIsNoWholeJetFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        jet::CopyResult result;
    };
    // The copy program wants at least two pages and no remainder. With 4096-byte pages, 5000 bytes
    // are too few and leave 904 over, and 4096 bytes are a single page. The last two cases have a
    // fitting size, so their refusal has to come from reading the zeroed pages.
    const Case cases[] = {
        {"text", "no database at all", jet::CopyResult::NotJet},
        {"sqlite", std::string("SQLite format 3\0", 16) + std::string(100, '\0'), jet::CopyResult::NotJet},
        {"empty", "", jet::CopyResult::NotJet},
        {"truncated", JetBytes(1, 5000), jet::CopyResult::Damaged},
        {"one page", JetBytes(1, 4096), jet::CopyResult::Damaged},
        {"zero pages", JetBytes(1, 3 * 4096), jet::CopyResult::Damaged},
        {"jet3 zero pages", JetBytes(0, 4 * 2048), jet::CopyResult::Damaged},
    };
    for (const Case& c : cases) {
        const std::string source = Write(std::string(c.name) + ".mdb", c.bytes);
        const std::string target = m_folder + "/" + c.name + ".sqlite";
        std::string error;
        EXPECT_EQ(jet::CopyJetToSqlite(source, target, error, 20000), c.result) << c.name << ": " << error;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(access(target.c_str(), F_OK), 0) << c.name;
    }
}

TEST_F(JetCopyTest, MissingFilesProgramsAndTakenTargets)
{
    std::string error;
    EXPECT_EQ(jet::CopyJetToSqlite(m_folder + "/missing.mdb", m_folder + "/t.sqlite", error),
              jet::CopyResult::Failed);
    const std::string source = Write("s.mdb", JetBytes(1, 3 * 4096));
    // A refusal must not clean up a file the copy did not create, so the content is read back
    // below.
    const std::string taken = Write("taken.sqlite", "mine");
    EXPECT_EQ(jet::CopyJetToSqlite(source, taken, error), jet::CopyResult::Failed);
    std::string kept;
    std::getline(std::ifstream(taken), kept);
    EXPECT_EQ(kept, "mine");
    // The zeroed source counts as Damaged once the copy program reads it, so Failed shows that
    // none ran.
    jet::SetJetCopyProgram(m_folder + "/no-such-program");
    EXPECT_EQ(jet::CopyJetToSqlite(source, m_folder + "/t.sqlite", error), jet::CopyResult::Failed);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(JetCopyTest, TheTimeLimitEndsTheChild)
{
    const std::string program = Write("slow", "#!/bin/sh\nsleep 30\n");
    chmod(program.c_str(), 0700);
    jet::SetJetCopyProgram(program);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(jet::CopyJetToSqlite(Write("s.mdb", JetBytes(1, 3 * 4096)), m_folder + "/t.sqlite", error, 300),
              jet::CopyResult::Failed);
    // Ten seconds lie between the limit passed above and the 30 seconds the script sleeps, so
    // merely waiting for the child to end would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_NE(error.find("longer"), std::string::npos) << error;
}

TEST_F(JetCopyTest, ACrashInTheChildIsARefusal)
{
    // $$ is the shell's own process id, so the child dies by the signal instead of exiting with a
    // code.
    const std::string program = Write("crash", "#!/bin/sh\nkill -SEGV $$\n");
    chmod(program.c_str(), 0700);
    jet::SetJetCopyProgram(program);
    std::string error;
    EXPECT_EQ(jet::CopyJetToSqlite(Write("s.mdb", JetBytes(1, 3 * 4096)), m_folder + "/t.sqlite", error),
              jet::CopyResult::Damaged);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}
} // namespace
