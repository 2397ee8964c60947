// A report result loaded from any document and written back as text (the report file) over a
// transcript file of the case and the case's issues: nothing may fault, what is written is
// well-formed ASCII XML, and nothing lands outside the results folder.
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

using namespace KestrinConv;

namespace {

class FuzzDatabase : public CKestrinQueryDatabase {
public:
    explicit FuzzDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_conn; }
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return 1; }
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"; }

private:
    std::shared_ptr<ado::Connection> m_conn;
};

struct Case {
    std::string folder, results, output;
    std::unique_ptr<FuzzDatabase> db;
    Case()
    {
        fuzzsupport::UseDtdProgramFolder();
        folder = fuzzsupport::ScratchFolder() + "/";
        results = folder + "Results/";
        ::mkdir(results.c_str(), 0700);
        ::mkdir((folder + "Transcripts").c_str(), 0700);
        ::mkdir((folder + "Out").c_str(), 0700);
        output = folder + "Out/report.xml";
        // The transcript the seeds name, with a line feed, blanks and a letter beyond ASCII.
        txtest::Transcript t;
        t.pages.resize(13);
        for (int n = 1; n <= 8; ++n)
            t.pages[12].lines.push_back({n, n == 2 ? "A. At home.\nAll  day." : "Q. Caf\xC3\xA9 & co " + std::to_string(n), ""});
        txtest::WriteFile(folder + "Transcripts/a1b2c3d4-0000-1111-2222-333344445555.ptx", txtest::BuildPlain(t));
        auto conn = std::make_shared<ado::Connection>();
        conn->Open("Data Source=" + ado::QuoteConnectionValue(folder + "case.sqlite"));
        conn->Execute("CREATE TABLE IssueCX (CaseItemID INTEGER NOT NULL, IssueItemID INTEGER NOT NULL, "
                      "ColorIndex BIGINT, IssueName VARCHAR(255), PRIMARY KEY (CaseItemID, IssueItemID))");
        conn->Execute("INSERT INTO IssueCX VALUES (1, 5, 3, 'Damages'), (1, 6, 16810111, 'Liability & Co')");
        db = std::make_unique<FuzzDatabase>(conn);
    }
};

using fuzzsupport::Fail;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Case c;
    const std::string guid = "5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";
    fuzzsupport::WriteFile(c.results + guid + ".xml", data, size);
    bool written = false;
    {
        CResultRow row;
        row.ResultItemID = 21;
        row.szGUID = guid;
        CContentsResult result(row, c.results);
        try {
            if (result.Load())
                written = result.WriteReportFile(*c.db, c.output);
        } catch (const CXmlDomError&) {
            // A DOM call that fails travels to the caller as its error: not a fault.
        }
    }
    if (written) {
        std::ifstream in(c.output, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        for (char ch : text)
            if (static_cast<unsigned char>(ch) >= 0x80)
                Fail("wrote a byte beyond ASCII");
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            Fail("wrote a document that is not well formed");
        xmlFreeDoc(doc);
    }
    // Nothing may land outside the results folder but the report; what a run wrote goes.
    for (const std::string& sub : {std::string("Results/"), std::string("Out/")})
        if (DIR* d = ::opendir((c.folder + sub).c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    ::unlink((c.folder + sub + name).c_str());
            }
            ::closedir(d);
        }
    if (DIR* d = ::opendir(c.folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "Results" && name != "Transcripts" && name != "Out" &&
                name != "case.sqlite" && name.rfind("case.sqlite-", 0) != 0)
                Fail(("wrote " + name + " outside the results folder").c_str());
        }
        ::closedir(d);
    }
    return 0;
}
