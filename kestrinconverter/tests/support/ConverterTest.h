#pragma once
// An old project built on the test's engine (a SQLite file, or the test's PostgreSQL database
// behind a server link), converted by the converter into a new Jet file in a folder of the
// test's own; the steps it posted recorded, and questions of the new database and the log.
#include "kestrinconverter/convert/ConversionStep.h"
#include "kestrinconverter/tests/support/EngineLink.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kestrinconvtest {

class CRecordingSink : public KestrinConv::IConversionStepSink {
public:
    void PostStep() override { ++steps; }
    int steps = 0;
};

template <typename Converter>
class CConverterTest : public KestrinEngineTest {
protected:
    void SetUp() override
    {
        KestrinEngineTest::SetUp();
        if (IsSkipped())
            return;
        m_builder = std::make_unique<CLegacyProjectBuilder>(m_connection);
        std::filesystem::create_directories(Temp() + "/new");
    }
    void TearDown() override
    {
        m_new.Close();
        KestrinEngineTest::TearDown();
    }
    std::string SourceLink() const { return IsPg() ? Temp() + "/project.dud" : Database() + ".dud"; }
    std::string TargetLink() const { return Temp() + "/new/Project.dud"; }
    std::string TargetFile() const { return Temp() + "/new/Project.mdb"; }

    // Writes the old project's link, runs the conversion and opens the new database.
    bool Convert(Converter* converter = nullptr)
    {
        WriteSourceLink();
        m_connection.Close();
        m_sink.steps = 0;
        Converter own(&m_sink);
        const bool converted = (converter ? *converter : own).Run(TargetLink(), SourceLink());
        m_new.Close();
        // Queries on a target that could not be opened answer -1 or "<none>".
        if (std::filesystem::exists(TargetFile()))
            m_new.OpenJet(TargetFile());
        return converted;
    }
    void WriteSourceLink()
    {
        EXPECT_TRUE(CLegacyProjectBuilder::WriteLink(SourceLink(), EngineLink(IsPg(), Cluster(), Database(), Database())));
    }
    int64_t Number(const std::string& sql)
    {
        _variant_t value;
        return m_new.Database().ExecuteScalar(sql, value) && !value.IsNullOrEmpty() ? value.ToInt64() : -1;
    }
    std::string Text(const std::string& sql)
    {
        _variant_t value;
        return m_new.Database().ExecuteScalar(sql, value) && !value.IsNullOrEmpty() ? value.ToString() : "<none>";
    }
    int64_t Counter(const std::string& column) { return Number("SELECT " + column + " FROM NextIds WHERE dwProjID = 1"); }
    int64_t Of(const std::string& column, const std::string& table, const std::string& idColumn, int64_t id)
    {
        return Number("SELECT " + column + " FROM " + table + " WHERE " + idColumn + " = " + std::to_string(id));
    }
    size_t Logged(const std::string& part)
    {
        size_t lines = 0;
        for (const std::string& text : m_home->sink->Texts())
            lines += text.find(part) != std::string::npos;
        return lines;
    }

    std::unique_ptr<CLegacyProjectBuilder> m_builder;
    CRecordingSink m_sink;
    KestrinConv::CKestrinConnection m_new;
};

} // namespace kestrinconvtest
