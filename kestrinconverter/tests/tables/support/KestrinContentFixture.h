#pragma once
// The content tables of a 7.0 database beside the user side: folders and transcripts with
// their key, ready for rows of case 1.
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

namespace kestrinconvtest {

class KestrinContentTest : public KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folders.CreateTable());
        ASSERT_TRUE(owner.transcripts.CreateTable());
        ASSERT_TRUE(owner.offlineDocs.CreateTable());
        ASSERT_TRUE(owner.transcripts.AddForeignKeys());
        ASSERT_TRUE(folders.InsertPlaceholder(1));
        ASSERT_TRUE(owner.transcripts.InsertPlaceholder(1));
        ASSERT_TRUE(folders.CreateDefaults());
        ASSERT_TRUE(owner.transcripts.CreateDefaults());
    }
    // A transcript of case 1 in the folder, under a new id.
    uint32_t AddTranscript(const std::string& guid, const std::string& description = "", uint32_t folder = 5,
                           bool realtime = false)
    {
        KestrinConv::CKestrinTranscript transcript(nullptr, guid + " base", description, realtime);
        transcript.FileBase = guid;
        transcript.ParentID = folder;
        EXPECT_TRUE(owner.transcripts.Save(1, &transcript)) << guid;
        return transcript.ID;
    }

    KestrinConv::CFolderTable folders{m_connection};
};

} // namespace kestrinconvtest
