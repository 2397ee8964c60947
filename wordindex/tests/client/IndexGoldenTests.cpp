// A generated corpus built, updated and searched, held against what the engine wrote and found
// when the reference was made (wordindex/tests/data/index-golden.txt): every file of the index
// byte for byte (its size and digest), and for every kind of query the count and the result rows
// with their hit ranges. The index's files are read by older programs and the results are what
// people see, so a faster build or search must leave both as they were.
//
// TAVREL_WRITE_INDEX_GOLDEN=<path> writes the reference instead of comparing with it.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tests/support/BuildTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace witest;

namespace {

// A fixed generator, so that the corpus does not depend on the library's distributions.
class CDraws {
public:
    uint32_t Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(m_state >> 33);
    }
    // Low ranks far more often than high ones.
    uint32_t Skewed(uint32_t n) { return Next() % (1 + Next() % n); }

private:
    uint64_t m_state = 75;
};

// The vocabulary: plain words, capitalised and upper-case forms, words with digits, with an
// apostrophe or an ampersand, and the noise words of the test case ("the", "And", "of").
std::vector<std::string> Vocabulary()
{
    static const char* const syllables[] = {"ka", "lo", "ri", "mu", "se", "ta", "ne", "vi", "do", "pa", "zu", "ge"};
    std::vector<std::string> words = {"the", "And", "of", "Lord", "LORD", "lord", "lord's", "at&t", "b2b", "1999",
                                      "x", "Kalo", "KALO"};
    for (uint32_t i = 0; words.size() < 420; ++i) {
        std::string w;
        for (uint32_t n = i;; n /= 12) {
            w += syllables[n % 12];
            if (n < 12)
                break;
        }
        words.push_back(i % 37 == 5 ? w + std::to_string(i % 10) : w);
    }
    return words;
}

std::string Line(CDraws& draws, const std::vector<std::string>& words, uint32_t count)
{
    std::string text;
    for (uint32_t w = 0; w < count; ++w) {
        text += (w ? (draws.Next() % 9 == 0 ? ", " : " ") : "") + words[draws.Skewed(static_cast<uint32_t>(words.size()))];
        if (draws.Next() % 23 == 0)
            text += '.';
    }
    return text;
}

// Transcripts of three pages, native documents as tokens with their offsets, key-fact texts.
void AddDocuments(CBuildCase& c, CDraws& draws, const std::vector<std::string>& words, uint32_t first, uint32_t count)
{
    for (uint32_t d = first; d < first + count; ++d) {
        std::string text;
        switch (d % 3) {
        case 0:
            for (uint32_t page = 1; page <= 3; ++page)
                for (uint32_t line = 1; line <= 25; ++line)
                    text += std::to_string(page) + " " + std::to_string(line) + " " + std::to_string(1 + line / 9) +
                            " " + Line(draws, words, 3 + draws.Next() % 7) + "\n";
            c.AddTranscript(d, "t" + std::to_string(d) + ".txt", text);
            break;
        case 1: {
            uint32_t offset = 0;
            for (uint32_t page = 1; page <= 2; ++page)
                for (uint32_t t = 0; t < 120; ++t) {
                    const std::string& token = words[draws.Skewed(static_cast<uint32_t>(words.size()))];
                    text += std::to_string(page) + " " + std::to_string(1 + t / 10) + " " + std::to_string(offset) +
                            " " + token + "\n";
                    offset += static_cast<uint32_t>(token.size()) + 1;
                }
            c.AddNative(d, "n" + std::to_string(d) + ".txt", text);
            break;
        }
        default:
            for (uint32_t line = 0; line < 12; ++line)
                text += Line(draws, words, 4 + draws.Next() % 9) + "\n";
            c.tables.AddText(d, 10, text);
        }
    }
}

uint64_t Digest(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Every file below the main folder: its path, size and digest, in path order.
void DescribeFiles(const std::string& main, const std::string& stage, std::ostream& out)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(main))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), main).string()] = ReadIndexFile(entry.path().string());
    for (const auto& [path, bytes] : files)
        out << stage << " file " << path << " " << bytes.size() << " " << Hex(Digest(bytes)) << "\n";
}

// The queries of every kind over the vocabulary's words.
std::vector<std::string> Queries(const std::vector<std::string>& w)
{
    return {
        w[300],                                   // rare
        w[14],                                    // common
        "lord",                                   // the case forms of one word
        "lord's",
        "at&t",
        "b2b",
        "1999",
        w[14] + " & " + w[15],                    // AND
        w[200] + " " + w[16],                     // OR
        w[15] + " % " + w[17],                    // BUT NOT
        "\"" + w[14] + " " + w[15] + "\"",        // phrases
        "\"" + w[16] + " " + w[14] + "\"",
        "\"" + w[14] + " " + w[15] + " " + w[16] + "\"",
        "\"" + w[14] + " the " + w[15] + "\"",    // a noise word inside
        "\"lord " + w[14] + "\"",
        "\"lord lord\"",                         // frequent words
        "\"lord lord lord\"",
        "\"lord of lord\"",
        "\"lord lord\" /2 x",
        "\"x lord's\"",
        "\"lord x 1999\"",
        "\"at&t b2b lord\"",
        "lord /2 x",
        "x +1 kalo",
        "(lord /1 x) /3 b2b",
        w[14] + " /3 " + w[18],                   // WITHIN
        w[20] + " /1 " + w[21],
        w[14] + " /s " + w[15],
        w[15] + " +2 " + w[14],                   // PRECEDES
        "(" + w[14] + " /2 " + w[15] + ") /4 " + w[16],
        "\"" + w[14] + " " + w[15] + "\" & " + w[19],
        w[19] + " (\"" + w[15] + " " + w[14] + "\" % " + w[22] + ")",
        "ka!",                                    // prefix wildcards
        "lo!",
        "k*lo",                                   // one-letter wildcards
        "l*rd",
        "\"ka! " + w[15] + "\"",
        "zzzz",                                   // nothing
    };
}

void DescribeSearches(CSearchClient& client, const std::vector<std::string>& queries, const std::string& stage,
                      const std::string& resultFile, std::ostream& out)
{
    client.SetMaxResultRows(UINT32_MAX);
    for (const std::string& q : queries) {
        uint32_t count = 0;
        const ESCResult counted = client.SearchCount(q, count, nullptr, 0xFF, nullptr, 0);
        std::string rows;
        uint32_t n = 0;
        ESCResult searched = ESCR_OK;
        {
            CSearchResultSet results;
            results.SetName(resultFile);
            searched = client.Search(q, &results, nullptr, 0xFF, nullptr, 0);
            n = results.GetCount();
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t bytes[SResultSetRow::kSize];
                TRowCodec<SResultSetRow>::Encode(results.GetAt(i).Get(), bytes);
                rows.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
            }
        }
        out << stage << " query {" << q << "} " << counted << " " << count << " " << searched << " " << n << " "
            << Hex(Digest(rows)) << "\n";
    }
}

std::string Describe(bool caseBlind)
{
    std::ostringstream out;
    const std::string stage = caseBlind ? "blind" : "exact";
    const std::vector<std::string> words = Vocabulary();
    CDraws draws;
    CBuildCase c;
    AddDocuments(c, draws, words, 1, 90);
    std::unique_ptr<CSearchClient> client = c.Open();
    if (!client)
        return "no client";
    client->SetCaseBlind(caseBlind);
    if (c.Build(*client, true) != ESCR_OK)
        return "the rebuild failed";
    DescribeFiles(c.main, stage + "-rebuild", out);
    client->InitSearch();
    DescribeSearches(*client, Queries(words), stage + "-rebuild", c.dir / "results", out);

    // An update, on the client that searched: new documents beside the built ones, three of those
    // removed.
    AddDocuments(c, draws, words, 91, 24);
    client->RemoveDocument(4, 5);
    client->RemoveDocument(8, 10);
    client->RemoveDocument(9, 1);
    if (c.Build(*client, false) != ESCR_OK)
        return "the update failed";
    DescribeFiles(c.main, stage + "-update", out);
    client->InitSearch();
    DescribeSearches(*client, Queries(words), stage + "-update", c.dir / "results", out);
    client->CloseSearch();
    return out.str();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a that b lacks and those of b that a lacks, for the failure's message.
std::string Differences(const std::string& expected, const std::string& actual)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    const std::vector<std::string> a = lines(expected), b = lines(actual);
    std::string out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
        if (x != y)
            out += "- " + x + "\n+ " + y + "\n";
    }
    return out;
}

} // namespace

TEST(IndexGolden, FilesAndResultsAreThoseOfTheReference)
{
    const std::string actual = Describe(false) + Describe(true);
    if (const char* path = std::getenv("TAVREL_WRITE_INDEX_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "reference written to " << path;
    }
    const std::string expected = ReadText(std::string(TAVREL_SOURCE_ROOT) + "/wordindex/tests/data/index-golden.txt");
    ASSERT_FALSE(expected.empty()) << "no reference";
    EXPECT_TRUE(expected == actual) << Differences(expected, actual);
}
