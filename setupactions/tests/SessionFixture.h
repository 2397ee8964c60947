#pragma once
// A session for one test: a temporary root, the stored installer handle, and the message boxes
// recorded instead of written out.
#include "platform/msi/CMsiNotifier.h"
#include "platform/msi/CMsiSession.h"
#include "platform/msi/MsiQuery.h"
#include "setupactions/SetupLog.h"

#include <gtest/gtest.h>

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
