#pragma once
// The case converters of plain-text transcripts: CTextToSvxStructure adds the structure
// analysis (witnesses, examinations and headings become structure items of the new transcript's
// auxiliary data); CKestrinTextToSvxConverter adds exhibit references, recording every place
// where an exhibit's name stands in the text in the case's exhibit collection.
#include "transcripts/textimport/CTextToSvxConverter.h"
#include "transcripts/file/CTranscriptPoint.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"

#include <memory>
#include <string>
#include <vector>

class CTXAuxData;
class IExhibitCollection;

// The receiving side of the structure analysis.
class CStructureRecipient {
public:
    virtual ~CStructureRecipient() = default;
    // Appends an item to the target's structure items, texts held to 255 characters.
    virtual bool OnStructureItem(int page, int line, int kind, int level, const std::string& text,
                                 const std::string* text2);

protected:
    CTXAuxData* m_target = nullptr;
};

class CTextToSvxStructure : public CTextToSvxConverter, public CStructureRecipient {
public:
    CTextToSvxStructure() = default;
    ~CTextToSvxStructure() override;

    // Empties the target's structure items; the owner calls it before Convert.
    void SetStructureTarget(bool analyse, CTXAuxData* auxData);

    std::unique_ptr<CBaseTXPreParser> InitConvert(XFile& input) override;
    // Also keeps the lines without a line number.
    std::unique_ptr<CBaseTXPreParser> InitConvertQV8to10(XFile& input) override;
    bool Finish() override;

private:
    std::unique_ptr<CBaseTXPreParser> WithAnalyzer(std::unique_ptr<CBaseTXPreParser> pre);
    static bool Deliver(uint16_t page, uint8_t line, int kind, int level, const std::string& text,
                        const std::string* text2, void* user);

    bool m_analyse = false;
    std::unique_ptr<CTranscriptStructureAnalyzer> m_analyzer;
};

// Finds one exhibit name in the text fed to it character by character.
struct SExhibitMatcher {
    explicit SExhibitMatcher(const std::string& name);
    // True when an occurrence ended at this character; start and end then hold its range.
    bool Feed(char c, const CTranscriptPoint& point);

    int state = 0;
    std::string term;
    int termLength = 0;
    bool caseBlind = true;
    int position = 0;
    char current = 0;
    CTranscriptPoint currentPoint;
    std::string wordCharacters;
    CTranscriptPoint start;
    CTranscriptPoint end;
};

class CKestrinTextToSvxConverter : public CTextToSvxStructure {
public:
    // The collection stays the caller's.
    explicit CKestrinTextToSvxConverter(IExhibitCollection* exhibits);

    bool AddLine(const std::string& text, const std::string& timeText, int pageNumber, int lineNumber,
                 uint32_t flags) override;

protected:
    IExhibitCollection* m_exhibits;
    std::vector<SExhibitMatcher> m_matchers;
};

// Converts the text of a legacy version 8 to 10 transcript with the same additions, numbered by
// its numbering file, with each failure logged (and every line with "TextToPTxLogging" set).
class CQV8to10TextToSvxConverter : public CKestrinTextToSvxConverter {
public:
    explicit CQV8to10TextToSvxConverter(IExhibitCollection* exhibits) : CKestrinTextToSvxConverter(exhibits) {}
    bool Convert() override { return Run(true); }
};
