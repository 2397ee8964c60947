#pragma once
// The case's exhibit list handed to the case converters: the names to look for in the text and
// the places where they were found.
#include "transcripts/file/CTranscriptPoint.h"

#include <string>

class IExhibitCollection {
public:
    virtual ~IExhibitCollection() = default;
    virtual int GetCount() = 0;
    virtual std::string GetName(int index) = 0;
    virtual void AddLocation(int index, const CTranscriptRange& range) = 0;
    virtual void OnTranscriptAdded(int transcriptId, const std::string& path) = 0;
};
