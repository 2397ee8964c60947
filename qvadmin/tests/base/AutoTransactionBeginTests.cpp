// A transaction whose begin fails: logged, never committed or rolled back on the builder, and
// its Commit reports the failure. A batch of items settles each only after its commit, as lost
// when the commit failed, and at once when no batch could begin.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/CBatchedTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

class CountingBuilder : public QVDB::IFactoryBuilder {
public:
    enum class Begin { Succeed, Refuse, Throw };
    explicit CountingBuilder(Begin begin) : m_begin(begin) {}

    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override { return true; }
    bool Shutdown() override { return true; }
    QVFC::LIniFile& GetIniFile() override { return m_ini; }
    bool Connect(const QVDB::SConnect*) override { return true; }
    QVFC::TPtr<QVDB::IRepository> GetRepository() override { return {}; }
    QVFC::TPtr<QVDB::IFactory> GetFactory(int) override { return {}; }
    bool BeginTransaction() override
    {
        if (m_begin == Begin::Throw)
            throw std::runtime_error("connection lost");
        return m_begin == Begin::Succeed;
    }
    bool CommitTransaction() override { return ++commits, commitSucceeds; }
    bool RollbackTransaction() override { return ++rollbacks, true; }
    QVDB::SConnect& GetConnection() override { return m_connect; }

    int commits = 0, rollbacks = 0;
    bool commitSucceeds = true;

private:
    Begin m_begin;
    QVFC::LIniFile m_ini;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
};

TEST(AutoTransactionBegin, AFailedBeginIsLoggedAndCommitReportsIt)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    for (CountingBuilder::Begin begin : {CountingBuilder::Begin::Refuse, CountingBuilder::Begin::Throw}) {
        sink->Clear();
        QVFC::TPtr<CountingBuilder> builder(new CountingBuilder(begin));
        {
            CAutoTransaction transaction(QVFC::TPtr<QVDB::IFactoryBuilder>(builder.Get()));
            EXPECT_FALSE(transaction.Begun());
            EXPECT_FALSE(transaction.Commit());
        }
        EXPECT_EQ(0, builder->commits);
        EXPECT_EQ(0, builder->rollbacks);
        bool logged = false;
        for (const auto& line : sink->Lines())
            logged |= line.level == CXLOG_ERROR && line.text.find("could not begin") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    {
        CAutoTransaction none{QVFC::TPtr<QVDB::IFactoryBuilder>()};
        EXPECT_FALSE(none.Commit());
    }
    QVFC::TPtr<CountingBuilder> builder(new CountingBuilder(CountingBuilder::Begin::Succeed));
    {
        CAutoTransaction transaction(QVFC::TPtr<QVDB::IFactoryBuilder>(builder.Get()));
        EXPECT_TRUE(transaction.Begun());
    }
    EXPECT_EQ(0, builder->commits);
    EXPECT_EQ(1, builder->rollbacks);
    CCXLogger::Destroy();
}

TEST(BatchedTransaction, ItemsAreSettledByTheirBatchesCommit)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    std::vector<std::pair<size_t, bool>> settled;
    const auto record = [&](size_t item, bool committed) { settled.emplace_back(item, committed); };
    QVFC::TPtr<CountingBuilder> builder(new CountingBuilder(CountingBuilder::Begin::Succeed));
    const QVFC::TPtr<QVDB::IFactoryBuilder> face(builder.Get());
    {
        CBatchedTransaction batch(face, 2, record);
        for (size_t item : {0, 1, 2}) {
            batch.Ready();
            batch.Add(item);
            if (item == 0) {
                EXPECT_TRUE(settled.empty()) << "nothing is done before its batch commits";
            }
        }
        EXPECT_EQ(1, builder->commits);
        builder->commitSucceeds = false;
    }
    // The full batch committed; the last one's commit failed at the end and it rolled back.
    EXPECT_EQ((std::vector<std::pair<size_t, bool>>{{0, true}, {1, true}, {2, false}}), settled);
    EXPECT_EQ(2, builder->commits);
    EXPECT_EQ(1, builder->rollbacks);

    // Without a batch each item's own transaction was its commit.
    settled.clear();
    QVFC::TPtr<CountingBuilder> refusing(new CountingBuilder(CountingBuilder::Begin::Refuse));
    {
        CBatchedTransaction batch(QVFC::TPtr<QVDB::IFactoryBuilder>(refusing.Get()), 10, record);
        batch.Ready();
        batch.Add(7);
        EXPECT_EQ((std::vector<std::pair<size_t, bool>>{{7, true}}), settled);
        EXPECT_TRUE(batch.Flush());
    }
    EXPECT_EQ(0, refusing->commits + refusing->rollbacks);
    CCXLogger::Destroy();
}

} // namespace
