// Transcript reading and coding: our -lh5- decoder against lhasa on the same streams, our encoder
// against zlib level 6 (time and size), and every page of a 2,000-page transcript through the
// reader against a plain read of the file. The text is generated prose laid out in numbered
// 25-line pages (no text corpus ships with the tree).
#include "benchmarks/support/Timing.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <benchmark/benchmark.h>
#include <lha_decoder.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// The plain text that the coding benchmarks share: 400 pages joined into one string, built on
// first use and kept for the whole run.
const std::string& Prose()
{
    static const std::string text = [] {
        std::string all;
        for (const txtest::Page& p : txtest::GeneratedProse(400).pages)
            all += txtest::PageBody(p);
        return all;
    }();
    return text;
}

// Both decoders read this one stream, made by our encoder, so their times differ only by the
// decoding and not by the input.
const std::string& Coded()
{
    static const std::string coded = txtest::Lh5(Prose());
    return coded;
}

// A read position in the coded bytes, advanced by the read callbacks of both decoders. The string
// is borrowed and must outlive it; pos never passes the string's size because each read is cut to
// what is left.
struct Src {
    const std::string* in;
    size_t pos;
};

void BM_DecodeOurs(benchmark::State& state)
{
    const std::string& coded = Coded();
    std::string out;
    CDecompressionEngine engine;
    for (auto _ : state) {
        // The position starts again at 0 each iteration; carried over, it would leave the second
        // decode without input.
        Src src{&coded, 0};
        out.clear();
        // Decode passes a single user pointer to both callbacks, so the source and the output
        // travel together in one struct. The callbacks capture nothing and reach their state only
        // through it.
        struct Io {
            Src* src;
            std::string* out;
        } io{&src, &out};
        // The engine is told the plain size up front, and one engine object serves all iterations.
        engine.Decode(
            static_cast<uint32_t>(Prose().size()),
            [](unsigned char* b, int wanted, void* u) {
                Src* s = static_cast<Io*>(u)->src;
                // With 10 bytes left and 4096 wanted this copies 10, and the next call returns 0,
                // which marks the end of the input.
                const size_t n = std::min(static_cast<size_t>(wanted), s->in->size() - s->pos);
                std::memcpy(b, s->in->data() + s->pos, n);
                s->pos += n;
                return static_cast<int>(n);
            },
            [](const unsigned char* b, int n, void* u) {
                static_cast<Io*>(u)->out->append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
                return n;
            },
            &io);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Prose().size()));
}
BENCHMARK(BM_DecodeOurs);

void BM_DecodeLhasa(benchmark::State& state)
{
    const std::string& coded = Coded();
    // Sized in full beforehand, as lhasa writes straight into the buffer, whereas our decoder's
    // output is appended piece by piece.
    std::string out(Prose().size(), '\0');
    char name[] = "-lh5-";
    for (auto _ : state) {
        Src src{&coded, 0};
        // A lhasa decoder is tied to one pass over its stream, so each iteration makes and frees
        // its own, and that cost is part of the time.
        LHADecoder* d = lha_decoder_new(
            lha_decoder_for_name(name),
            [](void* buf, size_t len, void* u) -> size_t {
                auto* s = static_cast<Src*>(u);
                const size_t n = std::min(len, s->in->size() - s->pos);
                std::memcpy(buf, s->in->data() + s->pos, n);
                s->pos += n;
                return n;
            },
            &src, out.size());
        size_t got = 0;
        // One read may return fewer bytes than asked for, so the loop goes on at out.data() + got.
        // A read of 0 means the stream ended or failed, and without the break the loop would never
        // finish.
        while (got < out.size()) {
            const size_t n = lha_decoder_read(d, reinterpret_cast<uint8_t*>(out.data()) + got, out.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        lha_decoder_free(d);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Prose().size()));
}
BENCHMARK(BM_DecodeLhasa);

void BM_EncodeOurs(benchmark::State& state)
{
    // Kept outside the loop for the ratio counter: coded size over plain size, so 0.4 means the
    // text shrank to 40 percent and lower is better.
    size_t size = 0;
    for (auto _ : state) {
        const std::string coded = txtest::Lh5(Prose());
        size = coded.size();
        benchmark::DoNotOptimize(coded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Prose().size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(Prose().size());
}
BENCHMARK(BM_EncodeOurs);

void BM_EncodeZlib6(benchmark::State& state)
{
    const std::string& in = Prose();
    // compressBound is zlib's worst case for this input length, so compress2 does not run out of
    // room.
    std::string out(compressBound(static_cast<uLong>(in.size())), '\0');
    uLongf size = 0;
    for (auto _ : state) {
        // compress2 reads size as the room available and overwrites it with the coded length. It
        // must be reset each time, or the next iteration would be offered only the previous
        // result's length.
        size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(in.size());
}
BENCHMARK(BM_EncodeZlib6);

// Writes the 2,000-page transcript once, for the page reader and the raw read alike. mkdtemp
// replaces the X's in place, which is why the pattern is a writable array; if it fails, the file
// goes directly into /tmp.
const std::string& BigFile()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/transcript-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        const std::string file = std::string(dir ? dir : "/tmp") + "/big.ptx";
        txtest::WriteFile(file, txtest::BuildPlain(txtest::GeneratedProse(2000)));
        return file;
    }();
    return path;
}

void BM_AllPagesThroughReader(benchmark::State& state)
{
    const std::string& path = BigFile();
    size_t lines = 0;
    for (auto _ : state) {
        CTXFile reader(256);
        reader.Open(path.c_str(), nullptr);
        // Reset each iteration, so the counter reports the lines of one pass and not a sum that
        // grows with the iterations.
        lines = 0;
        for (int i = 0; i < reader.GetPageCount(); ++i) {
            CTXFile::CTranscriptPage* page = reader.GetPage(i);
            // A page that comes back null counts no lines. The lines are walked before
            // ReleasePage, since they are reached through the page.
            for (auto* line = page ? page->GetFirstLine() : nullptr; line; line = line->GetNext())
                ++lines;
            reader.ReleasePage(page);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_AllPagesThroughReader)->Unit(benchmark::kMillisecond);

// The floor for the page reader: the same file opened, read in 64 KiB pieces and closed each
// iteration, with nothing parsed. If the file does not open, the total stays 0.
void BM_RawReadOfTheFile(benchmark::State& state)
{
    const std::string& path = BigFile();
    std::string buffer(1 << 16, '\0');
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t total = 0;
        size_t n;
        while (f && (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
            total += n;
        if (f)
            std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawReadOfTheFile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
