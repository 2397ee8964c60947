#include "legacyimport/qvfiles/CIProgressCXHandler.h"

#include "platform/win/WinErrorInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call it gets as one text.
class CRecordingCom : public IProgressCX {
public:
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT Begin(const std::u16string& title, int32_t low, int32_t high) override
    {
        calls.push_back("Begin " + win::Utf16ToUtf8(title) + " " + std::to_string(low) + " " + std::to_string(high));
        return S_OK;
    }
    HRESULT SetNames(const std::u16string& a, const std::u16string& b) override
    {
        calls.push_back("SetNames " + win::Utf16ToUtf8(a) + "|" + win::Utf16ToUtf8(b));
        return S_OK;
    }
    HRESULT Step(int32_t amount, const std::u16string& text) override
    {
        calls.push_back("Step " + std::to_string(amount) + " " + win::Utf16ToUtf8(text));
        return S_OK;
    }
    HRESULT Finish(const std::u16string& text) override
    {
        calls.push_back("Finish " + win::Utf16ToUtf8(text));
        return S_OK;
    }
    HRESULT Message(int32_t kind, const std::u16string& text) override
    {
        calls.push_back("Message " + std::to_string(kind) + " " + win::Utf16ToUtf8(text));
        return S_OK;
    }
    HRESULT Pump() override
    {
        calls.push_back("Pump");
        return S_OK;
    }
    ULONG refs = 0;
    std::vector<std::string> calls;
};

class CRecordingPlain : public IProgressCXMimic {
public:
    void Begin(const char* title, int low, int high) override
    {
        calls.push_back(std::string("Begin ") + title + " " + std::to_string(low) + " " + std::to_string(high));
    }
    void SetNames(const char* a, const char* b) override { calls.push_back(std::string("SetNames ") + a + "|" + b); }
    void Step(int amount, const char* text) override { calls.push_back("Step " + std::to_string(amount) + " " + text); }
    void Finish(const char* text) override { calls.push_back(std::string("Finish ") + text); }
    void Message(int kind, const char* text) override
    {
        calls.push_back("Message " + std::to_string(kind) + " " + text);
    }
    void Pump() override { calls.push_back("Pump"); }
    std::vector<std::string> calls;
};

void DriveAll(CIProgressCXHandler& handler)
{
    handler.Begin("Importing", 0, 100);
    handler.SetNames("Case \xC3\xA9t\xC3\xA9", "Issues");
    handler.Step(5, "Record 1");
    handler.Message(2, "Careful");
    handler.Pump();
    handler.Finish("Done");
}

const std::vector<std::string> kAllCalls = {"Begin Importing 0 100", "SetNames Case \xC3\xA9t\xC3\xA9|Issues",
                                            "Step 5 Record 1", "Message 2 Careful", "Pump", "Finish Done"};

TEST(CIProgressCXHandler, RelaysToTheComSinkFirstThenThePlainOne)
{
    CRecordingCom com;
    CRecordingPlain plain;
    {
        CIProgressCXHandler both(&com, &plain);
        EXPECT_EQ(com.refs, 1u);
        DriveAll(both);
        // The kept copies are the last texts sent.
        EXPECT_EQ(both.GetFirstText(), u"Done");
        EXPECT_EQ(both.GetSecondText(), u"Issues");
    }
    EXPECT_EQ(com.refs, 0u);
    EXPECT_EQ(com.calls, kAllCalls);
    EXPECT_TRUE(plain.calls.empty());

    CIProgressCXHandler plainOnly(nullptr, &plain);
    DriveAll(plainOnly);
    EXPECT_EQ(plain.calls, kAllCalls);

    CIProgressCXHandler none;
    DriveAll(none);
    EXPECT_EQ(none.GetFirstText(), u"Done");
}

TEST(CIProgressCXHandler, SetSinksMovesTheReference)
{
    CRecordingCom first, second;
    CIProgressCXHandler handler(&first, nullptr);
    handler.SetSinks(&second, nullptr);
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(second.refs, 1u);
    handler.SetSinks(nullptr, nullptr);
    EXPECT_EQ(second.refs, 0u);
    handler.Step(1, "quiet");
    EXPECT_TRUE(second.calls.empty());
}

TEST(CIProgressCXHandler, WeightIsSetOnlyByAPositiveValue)
{
    CIProgressCXHandler handler;
    EXPECT_FALSE(handler.SetWeight(0));
    EXPECT_FALSE(handler.SetWeight(-3));
    EXPECT_EQ(handler.GetWeight(), 0);
    EXPECT_TRUE(handler.SetWeight(40));
    EXPECT_TRUE(handler.SetWeight(0));
    EXPECT_EQ(handler.GetWeight(), 40);
}

TEST(SetComErrorInfo, RecordsOnlyNegativeResults)
{
    win::ClearThreadErrorInfo();
    EXPECT_EQ(SetComErrorInfo(S_OK, "fine", "Importer"), S_OK);
    EXPECT_EQ(SetComErrorInfo(S_FALSE, "fine too", "Importer"), S_FALSE);
    EXPECT_FALSE(win::TakeThreadErrorInfo());
    EXPECT_EQ(SetComErrorInfo(E_FAIL, "Broken \xE2\x82\xAC", "Importer"), E_FAIL);
    auto record = win::TakeThreadErrorInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->description, u"Broken \u20AC");
    EXPECT_EQ(record->source, u"Importer");
}

} // namespace
