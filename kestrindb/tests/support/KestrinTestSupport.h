#pragma once
// What the case database tests share: a fresh settings home with the registry store, registry
// values, a log sink, a consumer that records change events, and (for the engine tests) a case
// database on the test's server with the tables the case database object uses.
#include "CorvantisDB/connection/CEventHub.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrintest {

inline void SetRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value)
{
    RegKeyHandle handle;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.Receive(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(handle.Get(), name.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>(value.size() + 1)));
}

inline int CountLines(const CCXMemorySink& sink, const std::string& text, int level = -1)
{
    int n = 0;
    for (const auto& line : sink.Lines())
        if (line.text.find(text) != std::string::npos && (level < 0 || line.level == level))
            ++n;
    return n;
}

// Records every event of the kinds it subscribes to.
class CEventRecorder : public CEventConsumer {
public:
    std::string GetName() const override { return "CEventRecorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        const auto* db = dynamic_cast<const CKestrinDBEvent*>(&event);
        events.push_back({event.GetEventClass(), event.GetEventNumber(), db ? db->m_nObjectValue : 0u,
                          db ? db->m_nKindValue : 0u});
    }
    struct SEvent {
        int eventClass, number;
        uint32_t object, kind;
        bool operator==(const SEvent&) const = default;
    };
    std::vector<SEvent> events;
};

// A settings home of the test's own (the registry store lives in it) and the log sink.
class CHome {
public:
    explicit CHome(const std::string& folder) : m_folder(folder)
    {
        setenv("TAVREL_HOME", folder.c_str(), 1);
        // Tests open databases that refuse them on purpose: a short pause between attempts.
        CCorvantisDB::SetOpenRetryPause(std::chrono::milliseconds(5));
        CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    }
    ~CHome()
    {
        CCXLogger::Destroy();
        CCorvantisDB::SetOpenRetryPause(std::chrono::seconds(1));
        unsetenv("TAVREL_HOME");
    }
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();

private:
    std::string m_folder;
};

// The tables the case database object uses, created from the case schema.
inline const std::vector<int32_t>& CaseTablesUsed()
{
    static const std::vector<int32_t> ids = {KestrinSchema::TRANSCRIPT, KestrinSchema::ISSUE, KestrinSchema::DOCUMENT,
                                             KestrinSchema::RESEARCH,   KestrinSchema::PLEADING, KestrinSchema::CASEINFO,
                                             KestrinSchema::ISSUERELATIONSHIP, KestrinSchema::CASELOCATIONS,
                                             KestrinSchema::NAVIGATIONCATEGORY};
    return ids;
}

inline void CreateCaseTables(CCorvantisDB& db, const std::vector<int32_t>& ids = CaseTablesUsed())
{
    for (int32_t id : ids) {
        const DB_TABLE* table = GetKestrinSchema().GetTableDef(static_cast<uint32_t>(id));
        if (!table)
            throw std::runtime_error("no table " + std::to_string(id));
        std::string error;
        if (!db.ExecuteNoRecords(db.GetDialect().Ddl().CreateTable(*table), &error))
            throw std::runtime_error("cannot create " + std::string(table->pszName) + ": " + error);
    }
}

} // namespace kestrintest
