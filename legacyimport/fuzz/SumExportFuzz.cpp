// An export document from anywhere imported into a new case in a throw-away folder: no crash,
// the conversion answers success or a numbered failure, and a case that stands holds no
// annotation without its transcript and no issue link without its issue; a failed conversion
// leaves nothing in the folder.
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/projects/CSumProjectConverter.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzsupport::Check;

// A progress receiver that accepts every call. The reference counts are fixed and Release never
// answers 0, because the object lives on the caller's stack and must not be freed through its
// count.
class CQuietCom : public IProgressCX {
public:
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Begin(const std::u16string&, int32_t, int32_t) override { return S_OK; }
    HRESULT SetNames(const std::u16string&, const std::u16string&) override { return S_OK; }
    HRESULT Step(int32_t, const std::u16string&) override { return S_OK; }
    HRESULT Finish(const std::u16string&) override { return S_OK; }
    HRESULT Message(int32_t, const std::u16string&) override { return S_OK; }
    HRESULT Pump() override { return S_OK; }
};

// Carries the current input to CFuzzedExport, which is made by a function without arguments; it
// has to be filled before Convert runs.
std::string g_xml;

class CFuzzedExport : public ISumExportSource {
public:
    HRESULT IsReady(bool& ready) override
    {
        ready = true;
        return S_OK;
    }
    HRESULT IsBusy(bool& busy) override
    {
        busy = false;
        return S_OK;
    }
    HRESULT Export(XMLDoc& document, IProgressCX*, int32_t&, int32_t& status) override
    {
        // A text that does not load is reported through status while the call itself succeeds, so
        // the converter meets a refused document rather than a failed call. c_str() carries no
        // length, so bytes after a NUL are not seen.
        status = document.loadXML(g_xml.c_str()) ? 0 : -8;
        return S_OK;
    }
};

struct SFixture {
    std::string folder;
    std::string source;
    std::string cases;
    SFixture()
    {
        folder = fuzzsupport::ScratchFolder();
        // Kept apart from Case.sum, which lies one level up, so that an empty folder means the
        // conversion left nothing.
        cases = folder + "/cases";
        fs::create_directories(cases);
        // The transcripts folder the seeds name: "/tmp/sumexportfuzz/tx1.txt".
        fs::create_directories("/tmp/sumexportfuzz");
        // Two pages of 25 numbered lines, each page closed by a form feed.
        std::string text;
        for (int p = 0; p < 2; ++p) {
            for (int i = 1; i <= 25; ++i)
                text += "and so the witness said " + std::to_string(p * 25 + i) + "\r\n";
            text += "\f";
        }
        fuzzsupport::WriteFixture("/tmp/sumexportfuzz/tx1.txt", text);
        // The content does not matter to the document, which comes from g_xml.
        source = folder + "/Case.sum";
        fuzzsupport::WriteFixture(source, "case");
        // The maker is set for the whole process, so the fixture must exist before the first
        // Convert.
        SetSumExportSourceMaker([] { return std::make_unique<CFuzzedExport>(); });
    }
};

SFixture& Fixture()
{
    static SFixture* fixture = new SFixture();
    return *fixture;
}

// A query without a value gives -1, which the comparisons with 0 below refuse.
long Scalar(CKestrinDB& db, const std::string& sql)
{
    _variant_t v;
    Check(db.ExecuteScalar(sql, v), sql.c_str());
    return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return 0;
    SFixture& f = Fixture();
    g_xml.assign(reinterpret_cast<const char*>(data), size);
    std::string casePath;
    CQuietCom com;
    // Starts as a value the check below does not accept, so only an answer from Convert can pass.
    HRESULT result = E_FAIL;
    {
        // The block destroys the converter before its case is opened or its folder inspected.
        CSumProjectConverter converter;
        converter.SetRoundWait(0);
        result = converter.Convert(f.source, f.cases, true, true, "", "", casePath, &com);
    }
    Check(result == S_OK || result == E_UNEXPECTED, "the conversion's answer");
    if (result == S_OK) {
        CKestrinDB db;
        // The database is opened under the returned case path with its extension changed to .mdb.
        Check(db.Open(fs::path(casePath).replace_extension(".mdb").c_str(), false), "case opened");
        // Counts annotations whose transcript is absent; a case without annotations also gives 0
        // and passes.
        Check(Scalar(db, "SELECT COUNT(*) FROM Annotation a WHERE NOT EXISTS (SELECT 1 FROM Transcript t WHERE "
                         "t.TranscriptId = a.TranscriptId)") == 0,
              "annotations on their transcripts");
        Check(Scalar(db, "SELECT COUNT(*) FROM IssueAnnotation l WHERE NOT EXISTS (SELECT 1 FROM Issue i WHERE "
                         "i.IssueId = l.IssueId)") == 0,
              "links to issues");
        // Closed before the folder holding the case is removed.
        db.Close();
    } else {
        Check(fs::is_empty(f.cases), "nothing left of a failed conversion");
    }
    // Done after success and failure alike: the next input needs an empty folder, or the check for
    // a failed conversion would find this run's files.
    fs::remove_all(f.cases);
    fs::create_directories(f.cases);
    return 0;
}
