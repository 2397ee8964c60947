#pragma once
// The Admin UI port of the tests: installs itself, records every call in order ("Open <n>",
// "Caption <text>", "Case <name>", "Hide", "Show <title>") and copies the entries of the lists it
// is shown. Its progress window records the build's reports and presses Cancel at the first
// progress report of a chosen case.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "wordindex/indexing/CBuildProgress.h"

#include <string>
#include <vector>

namespace admintest {

class CScriptedIndexWindows : public CAdminWindowsLayer {
public:
    struct SEntry {
        std::string summary, detail;
        uint32_t type;
        bool operator==(const SEntry&) const = default;
    };

    CScriptedIndexWindows() = default;

    std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) override
    {
        calls.push_back("Open " + std::to_string(caseCount));
        return std::make_unique<CWindow>(*this);
    }
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override
    {
        calls.push_back("Show " + title);
        shown.clear();
        for (unsigned i = 0; i < list.Size(); ++i) {
            const auto* entry = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i));
            if (entry)
                shown.push_back({entry->GetMessage(), entry->GetDetail(), entry->GetType()});
        }
    }

    std::vector<std::string> calls;
    std::vector<std::string> reports;
    std::vector<SEntry> shown;
    std::string cancelAtCase;

private:
    class CWindow : public IWordIndexProgressWindow, public CBuildProgress {
    public:
        explicit CWindow(CScriptedIndexWindows& port) : m_port(port) {}
        void SetCaption(const std::string& caption) override { m_port.calls.push_back("Caption " + caption); }
        void SetCaseName(const std::string& name) override
        {
            m_case = name;
            m_port.calls.push_back("Case " + name);
        }
        CBuildProgress* GetBuildProgress() override { return this; }
        void Hide() override { m_port.calls.push_back("Hide"); }

        void SetStatus(const std::string& text) override { m_port.reports.push_back(m_case + ": " + text); }
        void Step(int, int, bool& cancelled) override { cancelled = !m_case.empty() && m_case == m_port.cancelAtCase; }

    private:
        CScriptedIndexWindows& m_port;
        std::string m_case;
    };
};

} // namespace admintest
