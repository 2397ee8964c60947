#pragma once
// The files the transcript fuzz targets hand their input through: one folder of the run,
// made once, and a whole write of the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace txfuzz {

// A new folder named after the pattern ("/tmp/<name>-fuzz-XXXXXX"); /tmp when none can be made.
inline std::string MakeFolder(const char* pattern)
{
    std::string p(pattern);
    const char* made = mkdtemp(p.data());
    return made ? std::string(made) : std::string("/tmp");
}

inline void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace txfuzz
