#pragma once
// Where a converter meets the progress dialog of the conversion library: the converter reports
// each finished stage through a step sink (the dialog's window posts it to the user-interface
// thread; headless tests record it), and the dialog runs a worker function on its own thread.
#include <array>
#include <cstdint>
#include <string>

namespace KestrinConv {

class IConversionStepSink
{
public:
    virtual ~IConversionStepSink() = default;
    // One finished stage; called on the worker thread, never blocks on the user interface.
    virtual void PostStep() = 0;
};

// Element 0 the source project's link file, element 1 the target link file's path.
using ConversionPaths = std::array<std::string, 2>;

// A worker function: the path pair, an argument it ignores, and the sink of its steps; 0 when
// the conversion succeeded, 1 when it failed.
using ConversionWorker = uint32_t (*)(const ConversionPaths* paths, uint32_t ignored, IConversionStepSink* window);

// The 5.0x project's worker: runs one CKestrin50xConverter.
uint32_t Run50xConversion(const ConversionPaths* paths, uint32_t ignored, IConversionStepSink* window);
// The 5.5x project's worker: runs one CKestrin55xConverter.
uint32_t Run55xConversion(const ConversionPaths* paths, uint32_t ignored, IConversionStepSink* window);

} // namespace KestrinConv
