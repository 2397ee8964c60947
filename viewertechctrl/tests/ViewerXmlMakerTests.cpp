// The baseline tool as the export starts it: its command line, its exit codes and its files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/registry/tests/TempHome.h"

namespace fs = std::filesystem;

namespace {

int RunTool(const std::string& arguments)
{
    int status = std::system((std::string("'") + VIEWERXMLMAKER + "' " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ViewerXmlMaker, WritesPageAndWordInfoAndAnswersItsExitCodes)
{
    TempHome home;
    fs::path dir = home.Path();
    std::string input = (dir / "-a \"b\" c.txt").string();
    std::ofstream(input) << "Hello tool\n";
    std::string quotedInput = "'" + input + "'";
    std::string page = (dir / "p.xml").string(), word = (dir / "w.xml").string();
    EXPECT_EQ(RunTool(quotedInput + " " + page + " -t PageInfo"), 0);
    EXPECT_EQ(RunTool(quotedInput + " " + word + " -t WordInfo"), 0);
    std::stringstream p, w;
    p << std::ifstream(page).rdbuf();
    w << std::ifstream(word).rdbuf();
    EXPECT_NE(p.str().find("<page ordinal=\"1\" name=\"1\">"), std::string::npos);
    EXPECT_NE(w.str().find(">Hello tool</p>"), std::string::npos);

    EXPECT_EQ(RunTool((dir / "missing.txt").string() + " " + page + " -t PageInfo"), 1);
    EXPECT_EQ(RunTool(quotedInput + " " + page + " -t Other"), 2);
    EXPECT_EQ(RunTool(quotedInput + " " + page), 2);
}

}  // namespace
