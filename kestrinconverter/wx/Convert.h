#pragma once
// The versions the library converts, as Convert chooses them: the layout version of the old
// project, the progress dialog's title and range, and the worker that runs the conversion.
#include "kestrinconverter/convert/ConversionStep.h"

#include <cstdint>

namespace KestrinConv {

struct SConversionVersion {
    uint32_t version;
    const char* title;
    int range;
    ConversionWorker worker;
};

// The row of the version, null for one the library does not convert.
const SConversionVersion* FindConversionVersion(uint32_t version);

} // namespace KestrinConv
