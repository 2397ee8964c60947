// The transcript cipher stream against libcrypto's Blowfish ECB on the same bytes: both encipher
// a 4 MiB body; the stream also writes it to a file, as the transcript writer does.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "benchmarks/support/Timing.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CEncryptFile.h"

#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>

#include <random>
#include <string>
#include <vector>

namespace {
constexpr size_t kBytes = 4u << 20;
constexpr unsigned kChunk = 5000; // the writer's pieces are of uneven size

// The fixed seed gives the same bytes in every run and to both benchmarks. They fetch the body
// before their loops, so generating it is not timed.
const std::vector<unsigned char>& Body()
{
    static const std::vector<unsigned char> body = [] {
        std::vector<unsigned char> b(kBytes);
        std::mt19937 rng(11);
        for (unsigned char& c : b)
            c = static_cast<unsigned char>(rng());
        return b;
    }();
    return body;
}

void CipherStream(benchmark::State& state)
{
    TestFolder dir;
    const std::string path = dir / "body.bin";
    const std::vector<unsigned char>& body = Body();
    for (auto _ : state) {
        // A new object each iteration, so its construction, the opening and the closing are all
        // inside the measured time; the libcrypto benchmark sets its key once, before its loop.
        CEncryptFile f("BENCHMARK");
        f.Open(path.c_str(), XFile::modeCreate | XFile::modeWrite);
        // The last piece is cut to what is left: 4194304 bytes make 838 pieces of 5000 and one of
        // 4304.
        for (size_t at = 0; at < body.size(); at += kChunk)
            f.Write(body.data() + at, static_cast<unsigned>(std::min<size_t>(kChunk, body.size() - at)));
        f.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void LibcryptoEcb(benchmark::State& state)
{
    BF_KEY key;
    // 9 is the length of the key text without its terminating zero.
    BF_set_key(&key, 9, reinterpret_cast<const unsigned char*>("BENCHMARK"));
    std::vector<unsigned char> out(kBytes);
    const std::vector<unsigned char>& body = Body();
    for (auto _ : state) {
        // ECB enciphers each 8-byte block by itself. kBytes is a multiple of 8, so no tail is left
        // over; with another size the loop would skip the last bytes.
        for (size_t b = 0; b + 8 <= body.size(); b += 8)
            BF_ecb_encrypt(body.data() + b, out.data() + b, &key, BF_ENCRYPT);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
} // namespace

BENCHMARK(CipherStream)->Unit(benchmark::kMillisecond);
BENCHMARK(LibcryptoEcb)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
