/*
 * Answers the wizards' calls to their host from public fields that a test sets beforehand, and
 * keeps what the wizards pass in vectors that it reads afterwards. The settings own the recording
 * store and hand it out by reference, so one object shows both. What a setter is told never
 * changes what the getters answer. In the dialogs an empty script stands for a person who cancels.
 * WriteTiff makes real files, for code that opens them.
 */
#pragma once
// The host of the import wizards as their tests need it: settings with a load-file store that
// records the markers it is told, a group dialog that records its calls, the case's persons,
// scripted dialogs, and TIFF files of a given number of pages.
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include <tiffio.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRecordingDataStore : public CLoadFileDataStore {
public:
    // The comma expression records first and then gives the empty string. The word in front tells
    // the three kinds apart, so one vector keeps the order of calls across all of them.
    std::string AddCustomFieldDelim(const std::string& d) override { return told.push_back("field " + d), ""; }
    std::string AddCustomTextQual(const std::string& d) override { return told.push_back("qualifier " + d), ""; }
    std::string AddCustomRowDelim(const std::string& d) override { return told.push_back("row " + d), ""; }
    std::vector<std::string> told;
};

class CFakeSettings : public IContentPropertySettings {
public:
    CLoadFileDataStore& GetLoadFileDataStore() override { return store; }
    bool AllowOCREdit() override { return allowOcrEdit; }
    bool GetDefaultOCR() override { return defaultOcr; }
    // Only recorded: GetDefaultOCR goes on answering `defaultOcr`. The navigation category works
    // the same way.
    void SetDefaultOCR(bool ocr) override { ocrTold.push_back(ocr); }
    unsigned long GetNavCategoryID() override { return navCategory; }
    void SetNavCategoryID(unsigned long id) override { categoriesTold.push_back(id); }

    CRecordingDataStore store;
    bool allowOcrEdit = true;
    bool defaultOcr = true;
    unsigned long navCategory = 7;
    std::vector<bool> ocrTold;
    std::vector<unsigned long> categoriesTold;
};

// Settings that also check each file the batch page adds.
class CValidatingSettings : public CFakeSettings, public IWizardFileValidate {
public:
    // Refuses a path that has "refused" anywhere in it, folder names included, and leaves the path
    // as it was given.
    bool ValidateFile(std::string& path, void*) override
    {
        asked.push_back(path);
        return path.find("refused") == std::string::npos;
    }
    std::vector<std::string> asked;
};

// Notes the item, type and title of each call, and offers the same two IDs each time.
class CRecordingGroupFn : public IItemDataGroupDlgFn {
public:
    int ShowDialog(unsigned long itemId, CKestrinDataTypes::DataType type, std::string title,
                   std::list<unsigned long>& ids, bool, void*) override
    {
        calls.push_back({itemId, int(type), title});
        // Replaces the caller's list even when `answer` is set to something else, so the caller's
        // use of the answer can be told from its use of the list.
        ids = {3, 5};
        return answer;
    }
    bool IsAvailable() override { return available; }
    struct SCall {
        unsigned long itemId;
        int type;
        std::string title;
    };
    std::vector<SCall> calls;
    int answer = 1;
    bool available = true;
};

class CFakeCharacterCache : public ICharacterCache {
public:
    // Adds to the map without clearing it, so a caller may collect persons and organizations in
    // the same one.
    void GetPersonNames(std::map<std::string, long>& names) override { names["Ann Lee"] = 1; }
    void GetOrganizationNames(std::map<std::string, long>& names) override { names["Acme"] = 2; }
    void GetAliasNames(std::map<std::string, long>&) override {}
    void GetOtherNames(std::map<std::string, long>&) override {}
};

class CFakeCharacterCtlr : public ICharacterCtlr {
public:
    bool LoadCharacter(CCharacterBasicInfo&) override { return false; }
    bool AddName(const std::string& first, const std::string& second, bool, bool) override
    {
        // With both parts the entry reads "first|second"; without a second part it is the first
        // alone, with no bar.
        added.push_back(second.empty() ? first : first + "|" + second);
        return true;
    }
    std::vector<std::string> added;
};

// Stands in for the dialogs. The filters and messages are recorded on each call, also when the
// scripted answer is a cancel.
class CScriptedWizardDialogs : public IWizardDialogs {
public:
    bool ChooseFiles(const std::string& filter, bool, const SelectionRule& rule,
                     std::vector<std::string>& paths) override
    {
        filters.push_back(filter);
        if (files.empty())
            return false;
        // Each call uses up one set of files, whether or not the rule accepts it.
        paths = files.front();
        files.pop_front();
        if (rule) {
            std::string error;
            // The rule runs on the paths already handed to the caller. On a refusal they stay
            // filled, the error goes to `refusals`, and the result is false as for a cancel.
            if (!rule(paths, error)) {
                refusals.push_back(error);
                return false;
            }
        }
        return true;
    }
    bool ChooseFile(const std::string& filter, const std::string& folder, std::string& path, int& index) override
    {
        filters.push_back(filter);
        folders.push_back(folder);
        // Unlike the sets for ChooseFiles, `file` is not used up: the same path is given until the
        // test changes it.
        if (file.empty())
            return false;
        path = file;
        index = filterIndex;
        return true;
    }
    bool AskFormatName(std::string& name) override
    {
        if (formatName.empty())
            return false;
        name = formatName;
        return true;
    }
    int AskDataValidation(const std::string& message) override
    {
        validations.push_back(message);
        return validationAnswer;
    }

    // One entry for each expected ChooseFiles call, in order; when they run out the dialog counts
    // as cancelled.
    std::deque<std::vector<std::string>> files;
    std::string file;
    int filterIndex = 1;
    std::string formatName;
    int validationAnswer = 2;
    std::vector<std::string> filters, folders, refusals, validations;
};

// A TIFF of that many 8x8 grey pages.
inline bool WriteTiff(const std::string& path, int pages)
{
    // Closes the file on every way out; unique_ptr does not call TIFFClose for a null handle from
    // a failed open.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> owned(TIFFOpen(path.c_str(), "w"), TIFFClose);
    TIFF* tiff = owned.get();
    if (!tiff)
        return false;
    // One row is eight pixels of one byte, and it is written for each of the eight lines.
    unsigned char row[8] = {0, 32, 64, 96, 128, 160, 192, 224};
    for (int page = 0; page < pages; ++page) {
        // The tags are set again for every page, because TIFFWriteDirectory ends the page and
        // starts the next one with an empty set.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 8);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Eight rows per strip make the whole page a single strip.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        for (unsigned y = 0; y < 8; ++y)
            TIFFWriteScanline(tiff, row, y, 0);
        TIFFWriteDirectory(tiff);
    }
    return true;
}
