#pragma once
// Builds the auxiliary data of a portable transcript, version 1 to 22, group by group in the
// stored order; each group is written only when the version is at or above its threshold.
// Strings are written whole (longer than their fields when a test wants to see them cut).
// Print setup records are given as bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace txtest {

struct AuxSignature {
    std::string signerId; // empty: the record ends after it
    std::string signerNum, signedBy, notaryLoc, signedFor, data;
    std::string eight = std::string(8, '\0');
    int16_t a = 0, b = 0;
    int16_t extra = 0; // group 17
};

struct AuxImage {
    int32_t kind = -1; // -1: empty record
    int32_t height = 0, width = 0, byteSize = 0, value = 0;
    int16_t a = 0, b = 0;
    std::string image;  // decoded bytes, stored as a coded block
    std::string source; // group 14 source data; empty gives size 0 and coded length 0
};

struct AuxObject {
    int32_t kind = 1;
    int32_t number = 0;
    std::string data;
};

struct AuxData {
    int32_t version = 22;
    std::string rows[4][3]; // header and footer texts
    int16_t headersOn = 1;
    // Group 2: each structure group is its head item and its sub-items.
    struct Item {
        int32_t page = 0;
        int16_t line = 1;
        std::string text;
        int16_t kind = 3;
    };
    std::vector<std::vector<Item>> structure;
    uint16_t options = 0;
    std::string title, splash;
    int32_t date = 0;
    uint32_t bodyCrc = 0;
    std::string volume, docNote;
    int32_t value5 = 1, status = 0;
    std::string witness, interviewer, deposer, reporter, company;
    int16_t value5b = -1;
    unsigned char guid[16] = {};
    std::vector<AuxSignature> signatures;
    int16_t signatureValue = -1;
    struct Entry {
        int32_t a = 0, b = 0;
        std::string text;
    };
    std::vector<Entry> entries;
    std::string block7, plaintiff, defendant, caseNumber;
    std::string caseName, firstName, lastName, expertType, expertSubtype, coverRtf, coverFile, errataRtf, errataFile;
    std::string company2, email, fax, phone, homePage, schedulingPage;
    struct TextEntry {
        std::string block;
        int32_t number = 0;
        std::string text;
    };
    std::vector<TextEntry> textEntries;
    std::string jobNumber;
    std::vector<AuxObject> objects;
    int32_t pictureKind = -1;
    int32_t pictureB = 0, pictureA = 0, pictureType = 0, pictureSize = 0;
    std::string picture;
    std::string group11;
    int32_t pageCount = 0, firstPage = 0, lastPage = 0; // version 12
    std::vector<AuxImage> images;
    std::string emailFile;
    unsigned char themeGuid[16] = {}, themeGuid2[16] = {};
    std::string themeName;
    std::string themePrintSetups; // group 15 records
    int32_t value16 = 0;
    std::string printSetupExtensions; // group 18
    int32_t version19 = 22;
    uint32_t earlierCrc = 0;
    std::string group21a, group21b;
    std::string certificateRtf, certificateFile;
    std::string certificatePrintSetup; // group 22 record
};

std::string BuildAuxData(const AuxData& aux);

} // namespace txtest
