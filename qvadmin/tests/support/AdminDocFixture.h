#pragma once
// A document on the seeded repository of the test's engine (AdminRepositoryFixture.h), with a
// main window that delivers what is posted, a view that records its hints, scripted dialogs and
// a summary recorder; the document is connected to the fixture's builder as opening leaves it.
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include <memory>

namespace admintest {

class AdminDocTest : public SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        m_doc->AddView(&m_view);
    }
    void TearDown() override
    {
        if (m_doc) {
            m_doc->OnCloseDocument();
            m_doc.reset();
        }
        m_window.Pump();
        SeededRepositoryTest::TearDown();
    }

    // Connects the document to the fixture's builder and marks it open, as opening does.
    void Connect()
    {
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        ASSERT_TRUE(m_doc->LoadBusinessId());
        m_doc->m_bOpen = true;
    }

    // Runs one load to its end on the load thread and delivers what it posted.
    void LoadAndPump()
    {
        m_doc->StartUpdateThread();
        WaitForLoad();
        m_window.Pump();
    }
    void WaitForLoad()
    {
        m_doc->GetLoadLock().Lock();
        m_doc->GetLoadLock().Unlock();
    }
    std::string N(const QVFC::LIdent& id) { return std::to_string(id.ToULong()); }
    static CEntity Entity(int kind, const QVFC::LIdent& id, const char* name) { return CEntity(kind, id, name); }

    uitest::CScriptedUIServices m_ui;
    CDeliveringMainWindow m_window{m_ui};
    CScriptedDocDialogs m_dialogs{m_ui};
    COrderedAdminWindows m_docUi{m_ui};
    CHintView m_view;
    std::unique_ptr<CAdminDoc> m_doc;
};

} // namespace admintest
