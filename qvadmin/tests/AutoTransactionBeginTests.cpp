// A transaction whose begin fails: logged, never committed or rolled back on the builder, and
// its Commit reports the failure.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CAutoTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
    bool CommitTransaction() override { return ++commits, true; }
    bool RollbackTransaction() override { return ++rollbacks, true; }
    QVDB::SConnect& GetConnection() override { return m_connect; }

    int commits = 0, rollbacks = 0;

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

} // namespace
