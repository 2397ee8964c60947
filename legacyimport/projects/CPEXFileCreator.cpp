#include "legacyimport/projects/CPEXFileCreator.h"

#include <utility>

CPEXFileCreator::CPEXFileCreator(std::string outputPath)
    : CKestrinDBContentFileCreator("Document", 12, 5), m_strOutputPath(std::move(outputPath))
{
}

CPEXFileCreator::~CPEXFileCreator() = default;
