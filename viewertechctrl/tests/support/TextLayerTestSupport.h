#pragma once
// What the text layer's tests share: a home of their own (registry store, temporary folder), files
// written and read whole, the log kept in memory, and settings under the viewer's key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"

namespace vttest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

template <typename F>
std::string ThrownText(F f)
{
    try {
        f();
    } catch (const CCXException& e) {
        return e.Text();
    }
    return "(nothing thrown)";
}

inline void SetViewerSetting(const char* name, int value)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", true, true, false);
    key.WriteInt(name, value);
}

class TextLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        m_dir = fs::path(m_home.Path()) / "work";
        fs::create_directories(m_dir);
    }
    void TearDown() override { CCXLogger::Destroy(); }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path path = m_dir / name;
        WriteFile(path, bytes);
        return path;
    }
    // How many lines hold the text (at the level, or any).
    int Logged(const std::string& text, int level = -1) const
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            if ((level < 0 || line.level == level) && line.text.find(text) != std::string::npos)
                ++n;
        return n;
    }

    TempHome m_home;
    fs::path m_dir;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

} // namespace vttest
