#pragma once
// The repository dialogs' port of the tests: installs itself, records each window it is asked
// for and answers from a script (the add dialog's results with what they connect to, the save
// dialog's paths; an empty path answers cancelled).
#include "qvadmin/base/RepositoryDialogSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace admintest {

class CScriptedRepositoryDialogPort : public IRepositoryDialogPort {
public:
    struct SAddAnswer {
        int result = 2;
        std::string host, server, database, name;
        QVFC::LIdent id;
    };
    // An answer that connects nothing (Cancel, Locate).
    static SAddAnswer Result(int result)
    {
        SAddAnswer a;
        a.result = result;
        return a;
    }

    CScriptedRepositoryDialogPort() { SetRepositoryDialogPort(this); }
    ~CScriptedRepositoryDialogPort() override { SetRepositoryDialogPort(nullptr); }

    int RunAddRepositoryDialog(QVDB::SConnect& connect, QVFC::LString& name, QVFC::LIdent& id, bool legacy) override
    {
        calls.push_back(legacy ? "Add(legacy)" : "Add");
        if (addAnswers.empty())
            return 2;
        SAddAnswer a = addAnswers.front();
        addAnswers.pop_front();
        if (a.result == 1) {
            connect.m_strHost = a.host;
            connect.m_strServer = a.server;
            connect.m_strDBName = a.database;
            name = a.name;
            id = a.id;
        }
        return a.result;
    }
    bool ChooseSaveFile(const SSaveFileRequest& request, std::string& path) override
    {
        calls.push_back("Save");
        saveRequests.push_back(request);
        if (savePaths.empty() || savePaths.front().empty()) {
            if (!savePaths.empty())
                savePaths.pop_front();
            return false;
        }
        path = savePaths.front();
        savePaths.pop_front();
        return true;
    }
    void ShowHelp(unsigned topic) override { calls.push_back("Help " + std::to_string(topic)); }

    std::deque<SAddAnswer> addAnswers;
    std::deque<std::string> savePaths;
    std::vector<SSaveFileRequest> saveRequests;
    std::vector<std::string> calls;
};

} // namespace admintest
