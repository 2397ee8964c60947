// The PDF print job against a scripted kit: the order of its calls, a profile added without an
// identifier, a kit that cannot be made, and each kind of failure with its logged text; and
// the printer's own kit: the active profile's output file and the job's end told to the
// registered window.
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/pdfprinter/PdfPrinterKit.h"
#include "qvadmin/reports/CAdminPdfPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct SScript {
    std::vector<std::string> calls;
    int addResult = 0;
    bool addGivesId = true;
    int initializeResult = 0;
    // Raised by Initialize: 0 none, 1 CCXException, 2 std::runtime_error, 3 an int.
    int raise = 0;
};

class CScriptedKit : public PdfPrinter::IPdfPrinterKit {
public:
    explicit CScriptedKit(SScript& script) : m_s(script) {}
    int Initialize(const std::string& printer) override
    {
        m_s.calls.push_back("Initialize " + printer);
        if (m_s.raise == 1)
            throw CCXException(0, "Driver gone", "", "Kit", 1);
        if (m_s.raise == 2)
            throw std::runtime_error("bad state");
        if (m_s.raise == 3)
            throw 7;
        return m_s.initializeResult;
    }
    int GetActiveProfile(std::optional<std::string>& id) override
    {
        m_s.calls.push_back("GetActiveProfile");
        id = "{old}";
        return 0;
    }
    int AddProfile(const std::string& name, int kind, std::optional<std::string>& id) override
    {
        m_s.calls.push_back("AddProfile " + name + " " + std::to_string(kind));
        if (m_s.addGivesId)
            id = "{new}";
        return m_s.addResult;
    }
    int LoadProfile(const std::string& id) override { return Call("LoadProfile " + id); }
    int SetOptionString(int option, const std::string& value) override
    {
        return Call("SetOptionString " + std::to_string(option) + " " + value);
    }
    int SaveProfile() override { return Call("SaveProfile"); }
    int SetActiveProfile(const std::optional<std::string>& id) override
    {
        return Call("SetActiveProfile " + id.value_or("(none)"));
    }
    int DeleteProfile(const std::string& id) override { return Call("DeleteProfile " + id); }
    int RegisterEventWindow(uintptr_t window) override { return Call("RegisterEventWindow " + std::to_string(window)); }
    int UnregisterEventWindow() override { return Call("UnregisterEventWindow"); }

private:
    int Call(std::string text)
    {
        m_s.calls.push_back(std::move(text));
        return 0;
    }
    SScript& m_s;
};

CAdminPdfPrinter::KitFactory Factory(SScript& script, int result = 0)
{
    return [&script, result](std::unique_ptr<PdfPrinter::IPdfPrinterKit>& kit) {
        if (result == 0)
            kit = std::make_unique<CScriptedKit>(script);
        return result;
    };
}

const char* const kPrinter = "Varnholt Software Suite PDF Printer";
const char* const kProfile = "ZH Nova Pdf Print Profile";

} // namespace

TEST(AdminPdfPrinter, SetsUpAndRestoresInOrder)
{
    SScript script;
    {
        CAdminPdfPrinter printer(kPrinter, kProfile, 42, Factory(script));
        EXPECT_TRUE(printer.Start());
    }
    EXPECT_EQ((std::vector<std::string>{"Initialize Varnholt Software Suite PDF Printer", "GetActiveProfile",
                                        "AddProfile ZH Nova Pdf Print Profile 0", "LoadProfile {new}",
                                        "SetOptionString 66 [F]", "SaveProfile", "SetActiveProfile {new}",
                                        "RegisterEventWindow 42", "SetActiveProfile {old}", "DeleteProfile {new}",
                                        "UnregisterEventWindow"}),
              script.calls);
}

TEST(AdminPdfPrinter, AProfileWithoutIdentifierIsNoErrorAndChangesNoProfile)
{
    SScript script;
    script.addGivesId = false;
    {
        CAdminPdfPrinter printer(kPrinter, kProfile, 7, Factory(script));
        EXPECT_TRUE(printer.PrintPDF(7));
    }
    EXPECT_EQ((std::vector<std::string>{"Initialize Varnholt Software Suite PDF Printer", "GetActiveProfile",
                                        "AddProfile ZH Nova Pdf Print Profile 0", "RegisterEventWindow 7",
                                        "UnregisterEventWindow"}),
              script.calls);
}

TEST(AdminPdfPrinter, FailuresAreLoggedAndAnswerFalse)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    const std::string first =
        "The PDF writer cannot print the document. Reinstalling the printer driver may resolve this issue.";
    struct SCase {
        int created, initialize, raise, addResult;
        bool addGivesId;
        std::string logged;
    };
    const SCase cases[] = {
        {-2147221164, 0, 0, 0, true, first + "\r\n\r\nFor technical support:  Nova API CreateInstance returned -2147221164."},
        {1, 0, 0, 0, true, first + "\r\n\r\nFor technical support:  Nova API CreateInstance returned 1."},
        {0, 5, 0, 0, true, first + "\r\n\r\nFor technical support:  Nova API Initialize returned 5."},
        {0, 0, 0, -3, true, first + "\r\n\r\nFor technical support:  Nova API AddProfile returned -3."},
        {0, 0, 0, 4, false, first + "\r\n\r\nFor technical support:  Nova API AddProfile returned 4."},
        {0, 0, 1, 0, true, "The PDF writer cannot print the document.\r\n\r\nDriver gone."},
        {0, 0, 2, 0, true,
         first + "\r\n\r\nFor technical support:  Unexpected exception while printing as pdf: bad state."},
        {0, 0, 3, 0, true, first},
    };
    for (const SCase& c : cases) {
        sink->Clear();
        SScript script;
        script.initializeResult = c.initialize;
        script.raise = c.raise;
        script.addResult = c.addResult;
        script.addGivesId = c.addGivesId;
        {
            CAdminPdfPrinter printer(kPrinter, kProfile, 1, Factory(script, c.created));
            EXPECT_FALSE(printer.Start()) << c.logged;
        }
        ASSERT_EQ(1u, sink->Lines().size()) << c.logged;
        EXPECT_EQ(CXLOG_ERROR, sink->Lines()[0].level);
        EXPECT_EQ(c.logged, sink->Lines()[0].text);
        // A kit that was never made is never called, not even to clean up.
        if (c.created != 0)
            EXPECT_TRUE(script.calls.empty());
        else
            EXPECT_EQ("UnregisterEventWindow", script.calls.back());
    }
    CCXLogger::Destroy();
}

TEST(PdfPrinterKit, ActiveProfileNamesTheOutputAndTheEndReachesTheWindow)
{
    std::vector<std::pair<uintptr_t, PdfPrinter::EEvent>> events;
    PdfPrinter::SetEventPoster([&](uintptr_t window, PdfPrinter::EEvent event) { events.emplace_back(window, event); });
    std::string file;
    EXPECT_FALSE(PdfPrinter::GetActiveOutput(file));
    {
        CAdminPdfPrinter printer(kPrinter, kProfile, 9);
        ASSERT_TRUE(printer.Start());
        // "[F]" names no file: the job asks for one.
        EXPECT_TRUE(PdfPrinter::GetActiveOutput(file));
        EXPECT_EQ("", file);
        PdfPrinter::NotifyJobEnded(true);
    }
    EXPECT_FALSE(PdfPrinter::GetActiveOutput(file));
    PdfPrinter::NotifyJobEnded(false); // no window registered any more
    EXPECT_EQ((std::vector<std::pair<uintptr_t, PdfPrinter::EEvent>>{{9, PdfPrinter::eFileSaved}}), events);

    std::unique_ptr<PdfPrinter::IPdfPrinterKit> kit;
    ASSERT_EQ(0, PdfPrinter::CreateKit(kit));
    EXPECT_LT(kit->Initialize("Another Printer"), 0);
    std::optional<std::string> id;
    EXPECT_LT(kit->AddProfile("x", 0, id), 0); // not initialised
    ASSERT_EQ(0, kit->Initialize(kPrinter));
    ASSERT_EQ(0, kit->AddProfile("Named", 0, id));
    ASSERT_EQ(0, kit->LoadProfile(*id));
    ASSERT_EQ(0, kit->SetOptionString(PdfPrinter::kOutputFile, "/tmp/out.pdf"));
    ASSERT_EQ(0, kit->SaveProfile());
    ASSERT_EQ(0, kit->SetActiveProfile(id));
    EXPECT_TRUE(PdfPrinter::GetActiveOutput(file));
    EXPECT_EQ("/tmp/out.pdf", file);
    EXPECT_EQ(0, kit->DeleteProfile(*id));
    EXPECT_FALSE(PdfPrinter::GetActiveOutput(file));
    EXPECT_LT(kit->SetActiveProfile(id), 0);
    PdfPrinter::SetEventPoster({});
}
