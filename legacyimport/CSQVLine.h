#pragma once
// A line of the alignment read from an older-generation transcript text or from the converted
// transcript: a CSLine of its own class, so that the synchronizer's lines are told apart.
#include "legacyimport/CSLine.h"

class CSQVLine : public CSLine {
public:
    CSQVLine(std::string text, unsigned pageIndex, unsigned lineNumber)
        : CSLine(std::move(text), pageIndex, lineNumber)
    {
    }
    ~CSQVLine() override = default;
};
