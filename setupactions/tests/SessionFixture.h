#pragma once
// A session for one test: a temporary root, the stored installer handle, and the message boxes
// recorded instead of written out.
#include "platform/msi/CMsiNotifier.h"
#include "platform/msi/CMsiSession.h"
#include "platform/msi/MsiQuery.h"
#include "platform/registry/RegKeyHandle.h"
#include "setupactions/SetupLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/setupactions-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The registry store and every setting of the test lie below its own folder.
        setenv("TAVREL_HOME", (m_root + "/.tavrel").c_str(), 1);
        m_handle.Reset(MsiStandInOpenSession(m_root.c_str()));
        ASSERT_TRUE(m_handle.Valid());
        m_session = CMsiSession::FromHandle(m_handle.Get());
        SetInstallHandle(m_handle.Get());
        SetLogToStandardError(false);
        SetMsiNotifier([this](const MsiMessageBoxShown& box) { m_boxes.push_back(box); });
    }

    void TearDown() override
    {
        SetMsiNotifier({});
        SetInstallHandle(0);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // A string value in the registry store under HKEY_LOCAL_MACHINE.
    static void SetMachineValue(const char* key, const char* name, const std::string& value)
    {
        RegKeyHandle handle;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  handle.Receive(), nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(handle.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD(value.size() + 1)), ERROR_SUCCESS);
    }
    static void SetSetting(const char* name, const std::string& value)
    {
        SetMachineValue("Software\\Quorvane\\Talmer Admin\\Setup", name, value);
    }

    // Runs a shell command line and gives its standard output.
    static std::string Output(const std::string& command)
    {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return out;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
        return out;
    }

    MSIHANDLE Handle() const { return m_handle.Get(); }
    std::vector<std::string> Log() const { return m_session->LogLines(); }
    bool Logged(const std::string& line) const
    {
        for (const auto& l : Log())
            if (l == line)
                return true;
        return false;
    }

    std::string m_root;
    MsiHandleOwner m_handle;
    std::shared_ptr<CMsiSession> m_session;
    std::vector<MsiMessageBoxShown> m_boxes;
};
