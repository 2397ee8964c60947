#pragma once
// A new case on the test's engine (the case creation's, opened) and an older project in the
// test's folder to import from.
#include "casedata/tests/engines/ImportCase.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"

#include <memory>

namespace legacytest {

class OldProjectCaseTest : public casedatatest::ImportCaseTest {
protected:
    void SetUp() override
    {
        ImportCaseTest::SetUp();
        if (IsSkipped())
            return;
        project = std::make_unique<oldproject::COldProjectBuilder>(Temp() + "/old", "Smith");
    }
    void TearDown() override
    {
        project.reset();
        ImportCaseTest::TearDown();
    }

    // The old transcript of that number and size converted into the case, as the transcript
    // step does; its record as the list holds it.
    std::unique_ptr<QVFileTranscriptData> ImportTranscript(int number, const std::string& name, int pages = 2)
    {
        auto record = std::make_unique<QVFileTranscriptData>();
        record->m_nNumber = number;
        record->m_strName = name;
        const std::string text = project->TranscriptText(number, pages);
        CTranscriptQVFileParser parser(&database, nullptr, nullptr);
        EXPECT_EQ(parser.ConvertTranscript(text, Temp(), "Smith", *record, nullptr, true), 0) << Errors();
        EXPECT_NE(record->m_nCaseTranscriptId, 0u);
        record->m_strTextFilePath = text;
        return record;
    }

    std::unique_ptr<oldproject::COldProjectBuilder> project;
};

} // namespace legacytest
