#pragma once
// Print setups: the stored print options of one kind of printed output of a theme. Every value
// is described once in its class's table (stored name, kind, default) and held by name, so
// load, save, copy and compare all walk the same tables. The kinds that only change a section
// name or a default (cover page, errata sheet, witness certificate, pleading, document,
// research) close the file.
#include "transcripts/auxdata/CDocItemAdjustment.h"
#include "transcripts/auxdata/CRgsObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHdrFtr;

enum class PsKind { Int, Flag, Font, Text60, Text, IdList };

// One stored value: its stored name, the member it is held in (the same name unless two stored
// names share one member), its kind and default.
struct PsValue {
    const char* name;
    const char* member;
    PsKind kind;
    int defaultInt;
    const char* defaultText;
};

struct PsNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CBasePS : public CRgsObject {
public:
    CBasePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);
    CBasePS(const CBasePS&) = delete;
    CBasePS& operator=(const CBasePS&) = delete;
    ~CBasePS() override;

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;
    std::string GetSection() override;
    virtual bool Upgrade();
    virtual void SetNoSave(bool flag) { m_bNoSave = flag; }
    virtual void LoadAdjustments();

    void SetAdjustment(int itemType, std::shared_ptr<CDocItemAdjustment> adjustment);
    std::shared_ptr<CDocItemAdjustment> GetAdjustment(int itemType) const;

    CBasePS& CopySettings(const CBasePS& other);
    bool SameSettings(const CBasePS& other) const;

    // The values by member name (unknown names read as 0, empty).
    int GetInt(const std::string& member) const;
    void SetInt(const std::string& member, int value);
    bool GetFlag(const std::string& member) const { return GetInt(member) != 0; }
    void SetFlag(const std::string& member, bool value) { SetInt(member, value ? 1 : 0); }
    std::string GetText(const std::string& member) const;
    void SetText(const std::string& member, const std::string& text);
    std::vector<int32_t> GetIdList(const std::string& member) const;
    void SetIdList(const std::string& member, const std::vector<int32_t>& list);

    bool GetNoSave() const { return m_bNoSave; }
    bool IsCondensed() const { return GetInt("IsCondensed") != 0; }
    bool IsIndexSetup() const { return GetFlag("IsIndexSetup"); }
    const CHdrFtr& GetHdrFtr() const { return *m_pHdrFtr; }
    void SetHdrFtr(const CHdrFtr& hdrFtr);
    std::string GetKeyPrefix() const { return m_strKeyPrefix; }
    void SetKeyPrefix(const std::string& prefix) { m_strKeyPrefix = prefix; }

    // Stored form of an id list and its reading.
    static std::string IdListToText(const std::vector<int32_t>& list);
    static std::vector<int32_t> IdListFromText(const std::string& text);

    static const std::vector<PsValue>& BaseValues();

protected:
    // The section of a setup outside any theme.
    virtual std::string DefaultSection() const { return "DefaultPrintSetup"; }
    void SetDefaults(const std::vector<PsValue>& values);
    void ReadValue(const PsValue& value);
    void WriteValue(const PsValue& value);
    void CopyValues(const CBasePS& other, const std::vector<PsValue>& values, const std::vector<std::string>& except);
    bool SameValues(const CBasePS& other, const std::vector<PsValue>& values,
                    const std::vector<std::string>& except) const;

    struct Held {
        int number = 0;
        std::string text;
        std::vector<int32_t> list;
    };
    std::map<std::string, Held, PsNoCaseLess> m_values;
    std::map<int, std::shared_ptr<CDocItemAdjustment>> m_adjustments;
    bool m_bNoSave = false;
    std::unique_ptr<CHdrFtr> m_pHdrFtr;
    std::string m_strKeyPrefix;
    std::string m_strSectionOverride;
};

class CTxPS : public CBasePS {
public:
    CTxPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName, bool condensed);
    ~CTxPS() override = default;

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;
    bool Upgrade() override;

    CTxPS& CopySettings(const CTxPS& other);
    bool SameSettings(const CTxPS& other) const;

    int GetDesignsBarWidth() const;
    bool PrintsDesignations() const;
    bool AnnotationsInFooter() const;
    bool DesignsInFooter() const;
    bool PrintsDesignsLegend() const;
    bool DesignsOverPages() const;
    bool DesignsWithNotesOnly() const;
    int IsPortraitPage() const;
    bool AllIssuesSelected() const;
    // True means every type; otherwise types holds the chosen ones.
    bool GetDesignationTypes(std::vector<int32_t>& types) const;

    static const std::vector<PsValue>& TxValues();

protected:
    std::string DefaultSection() const override
    {
        return IsCondensed() ? "CondensedTranscriptPrintSetup" : "TranscriptPrintSetup";
    }

private:
    // Reads or writes the values of the named selection group inside the selection section.
    void WithSelectionSection(const std::vector<const char*>& names, bool write);
};

class CWordIndexPS : public CBasePS {
public:
    CWordIndexPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);
    ~CWordIndexPS() override = default;

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;

    CWordIndexPS& CopySettings(const CWordIndexPS& other);
    bool SameSettings(const CWordIndexPS& other) const;

    static const std::vector<PsValue>& WordIndexValues();

protected:
    std::string DefaultSection() const override { return "WordIndexPrintSetup"; }
};

class CDictionaryPS : public CWordIndexPS {
public:
    CDictionaryPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);
    ~CDictionaryPS() override = default;

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;

    static const std::vector<PsValue>& DictionaryValues();

protected:
    std::string DefaultSection() const override { return "DictionaryPrintSetup"; }
};

class CCoverPagePS : public CBasePS {
public:
    CCoverPagePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);

protected:
    std::string DefaultSection() const override { return "FSCoverPrintSetup"; }
};

class CErrataSheetPS : public CBasePS {
public:
    CErrataSheetPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);

protected:
    std::string DefaultSection() const override { return "ErrataPrintSetup"; }
};

class CWitnessCertificatePS : public CBasePS {
public:
    CWitnessCertificatePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName);

protected:
    std::string DefaultSection() const override { return "WitnessPrintSetup"; }
};

class CPleadingPS : public CTxPS {
public:
    using CTxPS::CTxPS;

protected:
    std::string DefaultSection() const override
    {
        return IsCondensed() ? "CondensedPleadingPrintSetup" : "PleadingPrintSetup";
    }
};

class CDocumentPS : public CTxPS {
public:
    using CTxPS::CTxPS;

protected:
    std::string DefaultSection() const override
    {
        return IsCondensed() ? "CondensedDocumentPrintSetup" : "DocumentPrintSetup";
    }
};

class CResearchPS : public CTxPS {
public:
    CResearchPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName, bool condensed);

protected:
    std::string DefaultSection() const override
    {
        return IsCondensed() ? "CondensedResearchPrintSetup" : "ResearchPrintSetup";
    }
};
