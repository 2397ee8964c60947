// A transcript record filled from the auxiliary data of its transcript file.
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
using TR = CTranscriptRecord;

void Fill(CTXAuxData& aux)
{
    aux.m_pszTxTitle = "Smith Deposition";
    aux.m_nStatus = TXSTATUS_DRAFT | TXSTATUS_SIGNED;
    aux.m_nValueA = 3;
    aux.m_nDate = 2024 * 65536 + 3 * 256 + 7;
    aux.m_nValueC = 1709800000;
    aux.m_pszWitness = "John Smith";
    aux.m_pszInterviewer = "Ann Jones";
    aux.m_pszVolume = "II";
    aux.m_pszDefendant = "Acme Corp";
    aux.m_pszPlaintiff = "Roe";
    aux.m_pszCaseNum = "24-cv-001";
    for (size_t i = 0; i < aux.m_guid.size(); ++i)
        aux.m_guid[i] = static_cast<unsigned char>(0xA0 + i);
}
} // namespace

TEST(TranscriptRecordFromAux, FillsEveryFieldThroughTheSetters)
{
    CTXAuxData aux;
    Fill(aux);
    CTranscriptRecord record;
    record.Clear();
    EXPECT_FALSE(SetTranscriptRecordFromAuxData(nullptr, record));
    EXPECT_FALSE(record.IsFieldSet(TR::eTitle));
    ASSERT_TRUE(SetTranscriptRecordFromAuxData(&aux, record));

    EXPECT_EQ(record.GetTitle().str(), "Smith Deposition");
    EXPECT_TRUE(record.IsDraft());
    EXPECT_TRUE(record.IsSigned());
    EXPECT_FALSE(record.IsRealtime());
    EXPECT_FALSE(record.HasVideo());
    EXPECT_EQ(record.GetDocumentType(), 3);
    // The day of the packed date with the local time of day of the time value.
    const std::time_t when = 1709800000;
    std::tm local{};
    localtime_r(&when, &local);
    const COleDateTime date = record.GetDate();
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDay(), 7);
    EXPECT_EQ(date.GetHour(), local.tm_hour);
    EXPECT_EQ(date.GetMinute(), local.tm_min);
    EXPECT_EQ(date.GetSecond(), local.tm_sec);
    EXPECT_EQ(record.GetDeponent().str(), "John Smith");
    EXPECT_EQ(record.GetDepoAttorney().str(), "Ann Jones");
    EXPECT_EQ(record.GetDepoParty().str(), "Plaintiff");
    EXPECT_EQ(record.GetVolume().str(), "II");
    EXPECT_EQ(record.GetDefendant().str(), "Acme Corp");
    EXPECT_EQ(record.GetPlaintiff().str(), "Roe");
    EXPECT_EQ(record.GetCaseNumber().str(), "24-cv-001");
    // Data1, Data2 and Data3 are little-endian numbers; lower case, no braces.
    EXPECT_EQ(record.GetGuid().str(), "a3a2a1a0-a5a4-a7a6-a8a9-aaabacadaeaf");
    for (int f : {int(TR::eTitle), int(TR::eGuid), int(TR::eDate)})
        EXPECT_TRUE(record.IsFieldSet(f) && record.IsFieldChanged(f)) << f;
    for (int f = TR::eIsDraft; f <= TR::eCaseNumber; ++f)
        EXPECT_TRUE(record.IsFieldSet(f)) << f;
}

TEST(TranscriptRecordFromAux, OnlyWhatDiffersIsChangedAndBadDatesAreInvalid)
{
    CTXAuxData aux;
    Fill(aux);
    CTranscriptRecord record;
    ASSERT_TRUE(SetTranscriptRecordFromAuxData(&aux, record));
    record.ClearChanged();
    ASSERT_TRUE(SetTranscriptRecordFromAuxData(&aux, record));
    EXPECT_FALSE(record.AnyFieldChanged());

    // Bit 9 of the flags: the deponent speaks for the defendant.
    aux.m_nStatus |= 0x200;
    ASSERT_TRUE(SetTranscriptRecordFromAuxData(&aux, record));
    EXPECT_EQ(record.GetDepoParty().str(), "Defendant");
    EXPECT_TRUE(record.IsFieldChanged(TR::eDepoParty));
    EXPECT_FALSE(record.IsFieldChanged(TR::eDeponent));

    for (int32_t packed : {0, 2023 * 65536 + 2 * 256 + 29, 2024 * 65536 + 13 * 256 + 1}) {
        aux.m_nDate = packed;
        CTranscriptRecord r;
        ASSERT_TRUE(SetTranscriptRecordFromAuxData(&aux, r));
        EXPECT_EQ(r.GetDate().GetStatus(), COleDateTime::invalid) << packed;
    }
}
