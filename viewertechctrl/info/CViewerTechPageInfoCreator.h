#pragma once
// Writes a document's page information (PageML).
#include <string>

#include "viewertechctrl/info/CViewerTechInfoCreator.h"

// A new empty file named prefix + random + ".xml", created exclusively (0600) in the user's
// private temporary folder; its path. Throws CCXException when none can be made.
std::string CreatePrivateTempXml(const char* prefix);

class CViewerTechPageInfoCreator : public CViewerTechInfoCreator {
public:
    explicit CViewerTechPageInfoCreator(bool baseline) : CViewerTechInfoCreator(baseline) {}

    virtual void CreatePageInfoXml(const std::string& inputPath, const std::string& outputPath);
    // Into a new temporary file (prefix "~EV"), whose path it gives; the caller owns the file.
    void CreateTmpPageInfoXml(const std::string& inputPath, std::string& outputPath);
};
