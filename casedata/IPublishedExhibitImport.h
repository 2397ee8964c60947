#pragma once
// How the case-data utility adds published exhibits: the content file of an exhibit (a portable
// exhibit built from a bundle's files, or an existing PEX file) is made by the content-file
// layer above this one, which implements this interface and hands it to the utility
// (CKestrinDataUtility::SetPublishedExhibitImport). The exhibit record is that layer's
// CPexAuxData, only named here.
#include <cstdint>
#include <string>
#include <vector>

class CKestrinDataUtility;
class CPexAuxData;

class IPublishedExhibitImport {
public:
    virtual ~IPublishedExhibitImport() = default;
    // The exhibit's PEX built from the files into the case, its row written or updated, its OCR
    // put, its marked entry and its 3900/11 event queued on the utility. True also after
    // failures reported with the utility's AddError; a build failure with reasons throws.
    virtual bool AddBundleExhibit(CKestrinDataUtility& utility, const std::vector<std::string>& files,
                                  CPexAuxData& exhibit, uint32_t& exhibitId, bool ocr, const std::string& ocrPath,
                                  const char* transcriptGuid, int page, int line) = 0;
    // The PEX file put into the case under its own GUID, its row written or updated, its OCR
    // moved to the case and its 3900/11 or 13 event queued. False when the file is missing or
    // its metadata cannot be read.
    virtual bool AddPortableExhibit(CKestrinDataUtility& utility, const std::string& pexPath,
                                    uint32_t& exhibitId) = 0;
};
