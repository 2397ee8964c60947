// The index files of a copied or imported case, as arbitrary bytes: a text lookup, the texts, a
// word lookup, a document lookup, one ".wix", one page index and one older word wheel ".idx",
// opened by a client and walked through the look-ups, the document views, the hit lists and the
// conversion of the older wheel, then searched with every operator into result files. Nothing
// faults or reads past a file, and every hit list stays inside the rows its file has.
//
// Input: for each of the seven files a 16-bit little-endian length and that many bytes; the
// last file takes what is left.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Windows1252.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/WordIndexFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
using fuzzsupport::Check;

void Write(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "cannot write the fixture");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WalkHits(CSearchClient& client, const WordHitsPtr& hits)
{
    if (!hits)
        return;
    const uint32_t count = hits->GetCount();
    for (uint32_t i = 0; i < count && i < 32; ++i) {
        SWordIndexRow row;
        hits->GetHitAt(i, row, &client);
        SResultSetRow result{};
        uint32_t localId = 0;
        hits->GetHitResultAt(i, result, localId, &client);
    }
    WordHitsList out;
    hits->FilterInto({1, 2, 3}, out, &client, nullptr, 0);
    DocumentSet exclude = {2};
    hits->FilterInto({1, 2, 3}, out, &client, &exclude, 1);
    for (const WordHitsPtr& part : out)
        Check(part->GetCount() <= count, "a filtered list larger than its source");
    DocumentSet documents;
    hits->CollectDocuments(documents, &client);
    hits->AddHit(0, out);
    std::ostringstream xml;
    hits->WriteXml(xml, out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string main = fuzzsupport::ScratchFolder() + "/";
    static bool made = false;
    if (!made) {
        ::mkdir(main.c_str(), 0700);
        ::mkdir((main + "0").c_str(), 0700);
        ::mkdir((main + "wheel.0").c_str(), 0700);
        made = true;
    }
    std::vector<std::string> parts;
    size_t at = 0;
    for (int i = 0; i < 7; ++i) {
        if (i == 6 || at + 2 > size) {
            parts.emplace_back(reinterpret_cast<const char*>(data) + std::min(at, size), size - std::min(at, size));
            at = size;
            continue;
        }
        const size_t n = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        parts.emplace_back(reinterpret_cast<const char*>(data) + at + 2, n);
        at += 2 + n;
    }
    while (parts.size() < 7)
        parts.emplace_back();
    const std::string index = main + "0/";
    Write(index + "login.mtx", "");
    Write(index + "looktext.idx", parts[0]);
    Write(index + "text.idx", parts[1]);
    Write(index + "lookword.idx", parts[2]);
    Write(index + "lookdoc.idx", parts[3]);
    Write(index + "1.wix", parts[4]);
    Write(index + "page.idx", parts[5]);
    Write(index + "para.idx", parts[5]);
    Write(index + "vtpage.idx", parts[5]);
    // The run lookups are rows of first and last like the word lookup.
    Write(index + "lookpage.idx", parts[2]);
    Write(index + "lookpara.idx", parts[2]);
    Write(index + "vtlkpage.idx", parts[2]);
    Write(main + "wheel.0/1.idx", parts[6]);
    std::remove((main + "wheel.0/1.idz").c_str());

    CSearchClient client;
    Check(client.Open(main, false, nullptr) == ESCR_OK, "open");
    client.InitSearch();

    TLookupTable<SLookTextRow> lookup;
    TLookupTable<char> text;
    lookup.OpenRead(index + "looktext.idx", true);
    text.OpenRead(index + "text.idx", true);
    for (uint32_t i = 0; i < lookup.GetCount() && i < 64; ++i) {
        const std::string word = TextAt(text, lookup.GetAt(i).Get().textOffset);
        uint32_t wordId = 0;
        client.LookupWordId(word, wordId);
        LocatableWords found;
        client.FindWordLocatables(word, found);
        for (const auto& locatable : found) {
            WalkHits(client, locatable->GetAllHits(&client));
            WordHitsList inDocs;
            locatable->GetHitsInDocuments({1, 2}, inDocs, &client);
        }
        if (!word.empty()) {
            LocatableWords wild;
            client.FindWildcardWords(SWildcardPattern::FromText(word.substr(0, 1) + "%"), wild);
            client.FindWildcardWords(SWildcardPattern::FromText("_" + word.substr(1)), wild);
        }
    }
    for (uint32_t wordId = 0; wordId < 8; ++wordId)
        WalkHits(client, CMainLocatableWord(wordId).GetAllHits(&client));
    for (uint32_t docId = 0; docId < 8; ++docId) {
        int found = 0;
        if (auto view = client.GetDocPageIndex(docId)) {
            view->Find(0x10100, found);
            uint32_t point = 0;
            for (int i = -1; i <= std::min(view->GetLastIndex(), 15) + 1 && i < 16; ++i)
                view->Get(i, point);
        }
        if (auto view = client.GetDocSpeechIndex(docId)) {
            view->Find(0x10100, found);
            SSpeechIndexRow row;
            for (int i = -1; i <= std::min(view->GetLastIndex(), 15) + 1 && i < 16; ++i)
                view->Get(i, row);
        }
        if (auto view = client.GetDocVTPageIndex(docId)) {
            view->Find(0x10001, found);
            SVTPageIndexRow row;
            for (int i = -1; i <= std::min(view->GetLastIndex(), 15) + 1 && i < 16; ++i)
                view->Get(i, row);
        }
    }
    if (auto wheel = client.GetWordWheelResultSet(1, false))
        Check(wheel->GetCount() == parts[6].size() / SWordWheelRow::kSize, "converted rows");

    // Searches over the damaged files: counts, result rows with every kind of display range and
    // their conflation, proximity by the converted wheel.
    std::vector<std::string> words;
    for (uint32_t i = 0; i < lookup.GetCount() && words.size() < 3; ++i)
        if (std::string word = TextAt(text, lookup.GetAt(i).Get().textOffset); !word.empty())
            words.push_back(Windows1252ToUtf8(word));
    while (words.size() < 3)
        words.push_back("a");
    const std::string& a = words[0];
    const std::string& b = words[1];
    const std::string& c = words[2];
    client.SetMaxResultRows(64);
    int n = 0;
    // One table searched again and again holds what a new table does after each search.
    CConflationResultSet session;
    session.SetName(main + "session");
    session.GetConflationTable().SetName(main + "session.groups");
    for (const std::string& search : {a, a + " & " + b, a + " % " + b, "\"" + a + " " + b + "\"", a + " /3 " + b,
                                      a + " +1 " + b, a.substr(0, 1) + "*", a + " " + b,
                                      "\"" + a + " " + b + " " + c + "\""}) {
        uint32_t count = 0;
        // A count is that of the hit lists the search keeps, which its top node does not make.
        if (client.SearchCount(search, count, nullptr, 0xFF, nullptr, 0) == ESCR_OK && client.InitSearch() == ESCR_OK) {
            WordHitsList hits;
            if (client.SearchInt(search, hits, nullptr, 0xFF, 0) == ESCR_OK) {
                uint64_t listed = 0;
                for (const WordHitsPtr& list : hits)
                    listed += list->GetCount();
                Check(std::min<uint64_t>(listed, UINT32_MAX) == count, "a count differs from its search's hit lists");
            }
            client.GetFileCache().EndSearch();
        }
        const uint32_t options[][3] = {{5, 0, 0}, {0, 1, 0}, {3, 2, 1}};
        const auto& option = options[n++ % 3];
        client.SetHitRangeOptions(option[0], option[1], option[2] == 1, 4, 6, option[2], option[2] == 1, option[1] == 1);
        client.SetMergeRectangles(n % 2 == 0);
        CConflationResultSet results;
        results.SetName(main + "results");
        results.GetConflationTable().SetName(main + "groups");
        const ESCResult fresh = client.Search(search, &results, nullptr, 0xFF, nullptr, 0);
        Check(results.GetCount() <= 64, "more result rows than the limit");
        session.SetConflate(true);
        Check(client.Search(search, &session, nullptr, 0xFF, nullptr, 0) == fresh, "a table searched again fails otherwise");
        // A search that fails before it writes leaves the table as it was.
        if (fresh == ESCR_OK) {
            Check(session.GetCount() == results.GetCount(), "a table searched again holds another count of rows");
            for (uint32_t i = 0; i < results.GetCount(); ++i)
                Check(session.GetAt(i).Get() == results.GetAt(i).Get(), "a table searched again holds other rows");
        }
        for (uint32_t i = 0; i < results.GetConflationTable().GetCount(); ++i) {
            const SConflateRow group = results.GetConflationTable().GetAt(i).Get();
            Check(group.count > 0 && uint64_t(group.firstIndex) + group.count <= results.GetCount(),
                  "a conflation group outside the rows");
        }
    }
    return 0;
}
