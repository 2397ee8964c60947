#pragma once
// Decodes an -lh5- stream of a known decoded size through liblhasa, an implementation
// independent of ours; answers what it decoded (shorter than size when the stream ends early).
#include <lha_decoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace txtest {

inline std::string LhasaDecode(const std::string& coded, size_t size)
{
    struct Src {
        const std::string* in;
        size_t pos;
    } src{&coded, 0};
    char name[] = "-lh5-";
    LHADecoder* d = lha_decoder_new(
        lha_decoder_for_name(name),
        [](void* buf, size_t len, void* u) -> size_t {
            auto* s = static_cast<Src*>(u);
            const size_t n = std::min(len, s->in->size() - s->pos);
            std::memcpy(buf, s->in->data() + s->pos, n);
            s->pos += n;
            return n;
        },
        &src, size);
    std::string out(size, '\0');
    size_t got = 0;
    while (got < size) {
        const size_t n = lha_decoder_read(d, reinterpret_cast<uint8_t*>(out.data()) + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    lha_decoder_free(d);
    out.resize(got);
    return out;
}

} // namespace txtest
