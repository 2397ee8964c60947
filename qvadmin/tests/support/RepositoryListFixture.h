#pragma once
// What the tests of the repository lists share: a home of their own for the registry, scripted
// message boxes and repository dialogs, a log held in memory, the texts of the message boxes
// shown and of a slot table's lines.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/CRepositorySlotTable.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace admintest {

inline std::vector<std::string> Messages(const uitest::CScriptedUIServices& ui)
{
    std::vector<std::string> texts;
    for (const auto& call : ui.CallsOf("MessageBox"))
        texts.push_back(call.text);
    return texts;
}

inline std::vector<std::string> LineTexts(const CRepositorySlotTable& table)
{
    std::vector<std::string> texts;
    for (const auto& line : table.Lines())
        texts.push_back(line.text);
    return texts;
}

class RepositoryListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TAVREL_HOME", home.Path().c_str(), 1);
        CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    }
    void TearDown() override
    {
        CCXLogger::Destroy();
        unsetenv("TAVREL_HOME");
    }
    bool Logged(const std::string& text) const
    {
        for (const auto& line : sink->Texts())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TestFolder home;
    uitest::CScriptedUIServices ui;
    CScriptedRepositoryDialogPort port;
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

} // namespace admintest
