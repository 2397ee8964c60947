#pragma once
// The document filter's result codes as the viewer reports them: a short name and a longer
// description. Pure functions of the code.
#include <cstdint>
#include <string>

// "Undefined Error." for a code without a name.
std::string GetVTErrorName(uint32_t code);
// "Unable to find error code" for a code without a description.
std::string GetVTErrorDescription(uint32_t code);
