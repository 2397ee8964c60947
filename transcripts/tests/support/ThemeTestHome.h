#pragma once
// A settings home of the test's own: the registry store and the themes folder live in a fresh
// folder, and the log goes to a memory sink the test can read.
#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"

#include <algorithm>
#include <memory>
#include <string>

#include <stdlib.h>

namespace txtest {

class ThemeHome {
public:
    ThemeHome()
    {
        setenv("TAVREL_HOME", folder.Path().c_str(), 1);
        QVFC::InitShellFolderPaths();
        CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    }
    ~ThemeHome()
    {
        CCXLogger::Destroy();
        unsetenv("TAVREL_HOME");
    }
    ThemeHome(const ThemeHome&) = delete;
    ThemeHome& operator=(const ThemeHome&) = delete;

    bool Logged(const std::string& part) const
    {
        const auto texts = sink->Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    TestFolder folder;
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

} // namespace txtest
