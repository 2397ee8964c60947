#pragma once
// A word-index engine for the tests: per case database (by catalog name) the answers of its
// synchronisation, client opening and build; a build reports a phase and one position to the
// sink and answers 4 when the sink cancelled. Every session records what it was asked.
#include "kestrindb/database/CKestrinDB.h"
#include "qvadmin/document/IWordIndexEngine.h"
#include "wordindex/indexing/CBuildProgress.h"

#include <map>
#include <string>
#include <vector>

namespace admintest {

class CFakeWordIndexEngine : public IWordIndexEngine {
public:
    struct SAnswers {
        bool sync = true;
        int open = 0;
        int build = 0;
    };
    CFakeWordIndexEngine() { SetWordIndexEngine(this); }
    ~CFakeWordIndexEngine() override { SetWordIndexEngine(nullptr); }

    std::unique_ptr<IWordIndexBuildSession> BeginBuild(CKestrinDB& database) override
    {
        return std::make_unique<CSession>(*this, database.GetDatabaseName());
    }

    std::map<std::string, SAnswers> answers;
    std::vector<std::string> calls;
    int openSessions = 0;

private:
    class CSession : public IWordIndexBuildSession {
    public:
        CSession(CFakeWordIndexEngine& engine, std::string catalog) : m_engine(engine), m_catalog(std::move(catalog))
        {
            ++m_engine.openSessions;
        }
        ~CSession() override { --m_engine.openSessions; }
        bool SyncDocuments() override
        {
            m_engine.calls.push_back(m_catalog + " sync");
            return Answers().sync;
        }
        int OpenSearchClient(const std::string& folder) override
        {
            m_engine.calls.push_back(m_catalog + " open " + folder);
            return Answers().open;
        }
        bool PrepareContent() override { return true; }
        int Build(CBuildProgress* progress, const std::string& noiseWordFile, bool rebuildAll) override
        {
            m_engine.calls.push_back(m_catalog + " build" + (rebuildAll ? " all" : ""));
            bool cancelled = false;
            if (progress) {
                progress->SetStatus("Indexing files...");
                progress->Step(5000, 5000, cancelled);
                progress->Stop(cancelled);
            }
            return cancelled ? 4 : Answers().build;
        }

    private:
        SAnswers Answers() const
        {
            auto it = m_engine.answers.find(m_catalog);
            return it == m_engine.answers.end() ? SAnswers() : it->second;
        }
        CFakeWordIndexEngine& m_engine;
        std::string m_catalog;
    };
};

} // namespace admintest
