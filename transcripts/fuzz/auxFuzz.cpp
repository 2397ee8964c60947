// The parts of a transcript's auxiliary data that come from outside: a signature's TIFF data,
// an RTF document with embedded objects and print fields, page header and footer texts, and a
// title split into witness names. The input is split at the first three zero bytes into those
// four pieces; the byte after the TIFF selects the field capacity.
#include "transcripts/CTXAuxData.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<std::string> Split(const uint8_t* data, size_t size, size_t parts)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < size && out.size() + 1 < parts; ++i)
        if (data[i] == 0) {
            out.emplace_back(reinterpret_cast<const char*>(data + start), i - start);
            start = i + 1;
        }
    out.emplace_back(reinterpret_cast<const char*>(data + start), size - start);
    out.resize(parts);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Keeps the run away from the user's own settings.
    setenv("TAVREL_HOME", "/tmp/aux-fuzz-home", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = Split(data, size, 4);
    CTXAuxData aux;
    aux.SetClock([] { return std::time_t(1700000000); });
    aux.m_nDate = size >= 4 ? static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24) : 0;
    aux.m_nStatus = size ? data[size - 1] : 0;

    const std::string& tiff = parts[0];
    aux.SetSignatureImage(0, reinterpret_cast<const unsigned char*>(tiff.data()), tiff.size(), nullptr, 0, 0, 0, 0, 0);
    aux.GetSignatureImage(0);

    std::string rtf = parts[1];
    const size_t capacity = rtf.empty() ? 16 : static_cast<unsigned char>(rtf[0]) * 16 + 1;
    aux.ExtractObjects(rtf, TXDOC_COVER_PAGE);
    aux.m_pszCoverPageRTF.m_text = rtf;
    aux.CountLiveObjects();
    std::string filled = rtf;
    const size_t n = aux.InstantiateFields(filled, capacity, TXDOC_COVER_PAGE);
    if (n != filled.size())
        std::abort();

    SHdrFtr theme;
    theme.SetRow(0, parts[2].c_str(), parts[3].c_str(), parts[2].c_str());
    SHdrFtr target;
    theme.Instantiate(target, parts[2].c_str(), parts[3].c_str());
    for (const std::string& cell : target.m_pszCenter)
        if (cell.size() > 127)
            std::abort();

    aux.m_pszTxTitle = parts[3];
    aux.SplitWitnessName();
    if (aux.m_pszWitness.size() > 127)
        std::abort();
    return 0;
}
