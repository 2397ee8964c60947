// The parts of a transcript's auxiliary data that come from outside: a signature's TIFF data,
// an RTF document with embedded objects and print fields, page header and footer texts, and a
// title split into witness names. The input starts with the TIFF's length (4 bytes, little
// endian, cut to what is there), then the TIFF; the rest is split at its first two zero bytes
// into the document, the header and the footer (also the title). The document's first byte
// selects the field capacity.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <algorithm>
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
    setenv("TAVREL_HOME", fuzzsupport::ScratchFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t tiffSize = size >= 4 ? (data[0] | data[1] << 8 | data[2] << 16 | size_t(data[3]) << 24) : 0;
    const size_t head = std::min<size_t>(size, 4);
    tiffSize = std::min(tiffSize, size - head);
    const std::string tiff(reinterpret_cast<const char*>(data + head), tiffSize);
    std::vector<std::string> parts = Split(data + head + tiffSize, size - head - tiffSize, 3);
    parts.insert(parts.begin(), tiff);
    CTXAuxData aux;
    aux.SetClock([] { return std::time_t(1700000000); });
    aux.m_nDate = parts[1].size() >= 4 ? static_cast<int32_t>(uint8_t(parts[1][1]) | uint8_t(parts[1][2]) << 8 | uint8_t(parts[1][3]) << 16) : 0;
    aux.m_nStatus = size ? data[size - 1] : 0;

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
