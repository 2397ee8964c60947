// The -lh5- codec against two independent implementations: lhasa decodes what we encode, and
// our decoder decodes the member streams of archives jlha makes.
#include "foundation/zip/CTxMemoryCodec.h"
#include "foundation/crypto/TxCrc32.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/tests/support/LhasaDecode.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace {
std::string Random(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

std::string Text(size_t n)
{
    std::string s;
    for (int i = 0; s.size() < n; ++i)
        s += "Q. And where were you on the night of the " + std::to_string(i % 97) + "th?\nA. At home.\n";
    s.resize(n);
    return s;
}

struct Feed {
    const std::string* in;
    size_t pos = 0;
    std::vector<int> chunks;
    std::string out;
};

// Our decoder over a string through the call-backs, noting each chunk handed over.
std::string Decode(const std::string& coded, size_t size, std::vector<int>* chunks = nullptr, unsigned* damage = nullptr)
{
    Feed f;
    f.in = &coded;
    CDecompressionEngine engine;
    engine.Decode(
        static_cast<uint32_t>(size),
        [](unsigned char* b, int wanted, void* u) {
            auto* s = static_cast<Feed*>(u);
            const size_t n = std::min(static_cast<size_t>(wanted), s->in->size() - s->pos);
            std::memcpy(b, s->in->data() + s->pos, n);
            s->pos += n;
            return static_cast<int>(n);
        },
        [](const unsigned char* b, int n, void* u) {
            auto* s = static_cast<Feed*>(u);
            s->chunks.push_back(n);
            s->out.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
            return n;
        },
        &f);
    if (chunks)
        *chunks = f.chunks;
    if (damage)
        *damage = engine.Damage();
    return f.out;
}

using txtest::LhasaDecode;
} // namespace

TEST(TxCodec, RoundTripsDecodeUnderOursAndLhasa)
{
    const std::string cases[] = {"", "x", std::string(5000, 'z'), std::string(70000, '\0'), Random(20000, 7),
                                 Text(16385), Text(100000), Text(8192), Text(8193), Random(3, 1) + Text(40000)};
    for (const std::string& input : cases) {
        const std::string coded = txtest::Lh5(input);
        unsigned damage = 99;
        EXPECT_EQ(Decode(coded, input.size(), nullptr, &damage), input) << input.size();
        EXPECT_EQ(damage, 0u) << input.size();
        EXPECT_EQ(LhasaDecode(coded, input.size()), input) << input.size();
    }
    // One repeated byte: matches of 256 at distance 1 make a few bytes.
    EXPECT_LT(txtest::Lh5(std::string(5000, 'z')).size(), 40u);
}

// An engine that codes one page after another finds no match in the pages before and nothing
// they left in its buffers: each input codes as it does alone, however alike they are.
TEST(TxCodec, AReusedEngineCodesEachInputAsAFreshOne)
{
    const std::string inputs[] = {Text(3000), Text(3000), Text(20000), "", Text(500), Random(9000, 4) + Text(9000),
                                  std::string(300, 'z'), std::string(300, '\0'), std::string(300, '\0'), Text(8193),
                                  Text(3000),
                                  // The last "xyz" matches both earlier ones up to the end; the byte
                                  // after the end, left '1' by the input before, must not choose.
                                  std::string(9000, '1'), "xyz1xyz2xyz"};
    CCompressionEngine engine;
    for (const std::string& input : inputs) {
        const std::string coded = txtest::Lh5(input, &engine);
        EXPECT_EQ(coded, txtest::Lh5(input)) << input.size();
        EXPECT_EQ(Decode(coded, input.size()), input) << input.size();
    }
}

// The coder's choices are part of every transcript file's bytes: another match of the same
// length decodes as well but changes the file. Checksums of the coded bytes of inputs with short
// and longest matches, runs and refills of the dictionary.
TEST(TxCodec, CodedBytesStayAsTheyWere)
{
    const struct {
        std::string input;
        size_t size;
        uLong crc;
    } cases[] = {
        {Text(3000), 182, 0xd31825cfu},
        {Text(20000), 424, 0x97976363u},
        {std::string(1000, 'z'), 13, 0xa2a6440bu},
        {std::string(300, '\0'), 11, 0xb57334dfu},
        {Random(9000, 4) + Text(9000), 9473, 0xcd404ddbu},
        {"abcabcabcabd", 13, 0x74cf4ed0u},
        {Text(8193) + std::string(700, ' ') + Text(500), 327, 0x5439219fu},
    };
    for (const auto& c : cases) {
        const std::string coded = txtest::Lh5(c.input);
        EXPECT_EQ(coded.size(), c.size) << c.input.size();
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(coded.data()), static_cast<uInt>(coded.size())), c.crc)
            << c.input.size();
    }
}

TEST(TxCodec, ChunksAndMatchesAcrossThem)
{
    for (size_t size : {8192u, 8193u}) {
        std::vector<int> chunks;
        const std::string input = Text(size);
        EXPECT_EQ(Decode(txtest::Lh5(input), size, &chunks), input);
        EXPECT_EQ(chunks, size == 8192 ? std::vector<int>({8192}) : std::vector<int>({8192, 1}));
    }
    // A 256-byte run straddling the chunk end continues in the next chunk.
    std::string input = Random(8100, 3);
    input += std::string(400, 'r');
    EXPECT_EQ(Decode(txtest::Lh5(input), input.size()), input);
    // Nothing asked: no output and no input.
    std::vector<int> chunks;
    EXPECT_EQ(Decode("garbage", 0, &chunks), "");
    EXPECT_TRUE(chunks.empty());
}

TEST(TxCodec, DamagedStreamsStillGiveTheSizeAndAreNoted)
{
    const std::string input = Text(30000);
    const std::string coded = txtest::Lh5(input);
    unsigned damage = 0;
    // Asked for more than the stream holds: the rest decodes from zero input.
    std::string out = Decode(coded, input.size() + 5000, nullptr, &damage);
    EXPECT_EQ(out.size(), input.size() + 5000);
    EXPECT_EQ(out.substr(0, input.size()), input);
    EXPECT_NE(damage & CDecompressionEngine::damageInputExhausted, 0u);
    // Garbage tables: the full size, no crash, noted.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        out = Decode(Random(2000, seed), 20000, nullptr, &damage);
        EXPECT_EQ(out.size(), 20000u);
    }
    std::string all(64, '\xFF');
    Decode(all, 5000, nullptr, &damage);
    EXPECT_NE(damage, 0u);
}

TEST(TxCodec, MemoryCodec)
{
    const std::string input = Text(50000);
    CTxMemoryCodec enc;
    ASSERT_TRUE(enc.InitForEncode(reinterpret_cast<const unsigned char*>(input.data()), static_cast<uint32_t>(input.size())));
    const uint32_t codedLength = enc.Encode();
    ASSERT_GT(codedLength, 0u);
    EXPECT_LE(codedLength, enc.OutputCapacity());
    const std::string coded(reinterpret_cast<const char*>(enc.Output()), codedLength);

    TxCodedBlock block{static_cast<uint32_t>(input.size()), codedLength,
                       reinterpret_cast<const unsigned char*>(coded.data())};
    CTxMemoryCodec dec;
    ASSERT_TRUE(dec.InitForDecode(block));
    EXPECT_EQ(dec.Decode(), input.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dec.Output()), input.size()), input);

    // Into a caller's buffer: never past its capacity, even when the engine makes more.
    std::string guard(200, '#');
    TxCodedBlock small{100, codedLength, reinterpret_cast<const unsigned char*>(coded.data())};
    CTxMemoryCodec dec2;
    ASSERT_TRUE(dec2.InitForDecode(small, reinterpret_cast<unsigned char*>(guard.data())));
    EXPECT_EQ(dec2.Decode(), 100u);
    EXPECT_EQ(guard.substr(0, 100), input.substr(0, 100));
    EXPECT_EQ(guard.substr(100), std::string(100, '#'));

    // Random bytes do not fit 1.1 times their size: the short write makes Encode fail.
    const std::string noise = Random(200, 5);
    CTxMemoryCodec tight;
    ASSERT_TRUE(tight.InitForEncode(reinterpret_cast<const unsigned char*>(noise.data()), 10));
    EXPECT_EQ(tight.Encode(), 0u);
}

TEST(TxCodec, ShortFinalWriteFails)
{
    const std::string input = Text(3000);
    struct Io {
        const std::string* in;
        size_t pos;
    } io{&input, 0};
    CCompressionEngine engine;
    EXPECT_FALSE(engine.Encode(
        [](unsigned char* b, int wanted, void* u) {
            auto* s = static_cast<Io*>(u);
            const size_t n = std::min(static_cast<size_t>(wanted), s->in->size() - s->pos);
            std::memcpy(b, s->in->data() + s->pos, n);
            s->pos += n;
            return static_cast<int>(n);
        },
        [](const unsigned char*, int n, void*) { return n < 1024 ? n - 1 : n; }, &io));
}

TEST(TxCodec, DecodesJlhaArchives)
{
    if (std::system("command -v jlha > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "jlha is not installed (scripts/install-deps)";
    TestFolder dir;
    const std::string inputs[] = {Text(30000), Random(12000, 9) + Text(9000), std::string(20000, 'k')};
    int n = 0;
    for (const std::string& input : inputs) {
        const std::string name = "in" + std::to_string(n++) + ".txt";
        txtest::WriteFile(dir / name, input);
        const std::string cmd = "cd '" + dir.Path() + "' && jlha co52q arc" + name + ".lzh " + name + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string arc = TestFolder::Read(dir / ("arc" + name + ".lzh"));
        // Level 2 header: its size at 0, the method at 2, the coded size at 7, the size at 11.
        ASSERT_EQ(arc.substr(2, 5), "-lh5-");
        const size_t header = static_cast<unsigned char>(arc[0]) | (static_cast<unsigned char>(arc[1]) << 8);
        const uint32_t codedSize = txtest::Get32(arc, 7);
        ASSERT_EQ(txtest::Get32(arc, 11), input.size());
        EXPECT_EQ(Decode(arc.substr(header, codedSize), input.size()), input);
    }
}

TEST(TxCodec, Crc32IsZlibs)
{
    for (const std::string& s : {std::string(), std::string("123456789"), Random(10000, 2)}) {
        uint32_t crc;
        Crc32Init(&crc);
        Crc32Update(&crc, s.size() / 2, s.data());
        Crc32Update(&crc, s.size() - s.size() / 2, s.data() + s.size() / 2);
        const auto expected = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
        EXPECT_EQ(Crc32Final(crc), expected);
        EXPECT_EQ(Crc32(s.data(), s.size()), expected);
    }
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
}
