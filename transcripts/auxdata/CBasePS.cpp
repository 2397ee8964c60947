/*
 * Keeps the settings of print setups as named values described by tables, whose entries give the
 * stored name, the member key, the kind and the default. Constructors lay down defaults from the
 * base class outward and then change single values. Load reads the store over them, so what a
 * member holds at that moment mostly serves as its fallback. Save, CopySettings and SameSettings
 * walk the same tables, the last two with lists of exceptions. Transcript setups also switch to
 * another section while they read or write their selection lists.
 */
#include "transcripts/auxdata/CBasePS.h"

#include "transcripts/auxdata/ThemeFileOps.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {
// These shorthands build entries whose stored name and member key are the same. Where the two
// differ, as for the dictionary's column count, the entry is written out in braces with the stored
// name first.
PsValue I(const char* name, int def) { return {name, name, PsKind::Int, def, ""}; }
PsValue F(const char* name, bool def) { return {name, name, PsKind::Flag, def ? 1 : 0, ""}; }
PsValue Font(const char* name, const char* def) { return {name, name, PsKind::Font, 0, def}; }
PsValue T60(const char* name) { return {name, name, PsKind::Text60, 0, ""}; }
PsValue T(const char* name) { return {name, name, PsKind::Text, 0, ""}; }
PsValue L(const char* name) { return {name, name, PsKind::IdList, 0, ""}; }

// Members that are not stored values, with their defaults.
const std::vector<PsValue>& UnstoredBase()
{
    // These get defaults and are copied and compared like the stored values, but the table walks
    // in Load and Save pass them by. IsCondensed, for one, is set by the CTxPS constructor.
    static const std::vector<PsValue> values = {I("SpareFlag", 0),   I("SpareValue1", 0), I("SpareValue2", 0),
                                                I("SpareValue3", 0), I("IsCondensed", 0), F("IsIndexSetup", false)};
    return values;
}

bool Listed(const std::vector<std::string>& names, const char* name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return ::strcasecmp(n.c_str(), name) == 0; });
}
} // namespace

// Orders names without regard to case, so a container using it takes TimestampMode and
// TimeStampMode for one key.
bool PsNoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

const std::vector<PsValue>& CBasePS::BaseValues()
{
    static const std::vector<PsValue> values = {
        I("ExternalBorder", 2),         I("InternalBorder", 2),       I("ExternalShadow", 1),
        I("BorderLeft", 1),             I("BorderRight", 1),          I("BorderTop", 1),
        I("BorderBottom", 1),           I("BorderCover", 1),          I("BorderBody", 1),
        I("LeftMargin", 1250),          I("RightMargin", 750),        I("TopMargin", 500),
        I("BottomMargin", 500),         Font("FullSizedFont", "Courier New"),
        I("FullSizedPitch", 13),        I("FullSizedBold", 0),        Font("WordIndexFont", "Times New Roman"),
        I("WordIndexPitch", 12),        I("WordIndexBold", 1),        I("NoCoverPagePrint", 0),
        I("BlankDuplexAfterCover", 1),  Font("HdrFtrFont", "Courier New"),
        I("HdrFtrPitch", 13),           I("HdrFtrBold", 0),           I("HdrFtrPadding", 15),
        I("PageNumSwapDuplex", 1),      I("PageNumPage", 1),          I("PageNumPos", 2),
        I("PageNumInsideHdrFtr", 1),    I("PageNumInMargin", 1),      I("HdrOnCondensedPgs", 0),
        I("CondensedPagePos", 2),       I("PageRangePos", 5),         I("PageOrderPos", 5),
        F("PageNumberBrackets", false), Font("PageNumberFont", "Courier New"),
        I("PageNumberPitch", 13),       I("PageNumberBold", 0),       I("ZoomPercent", 100),
        I("ZoomScale", 0),              F("IsBestFit", true),         I("PrintHeaderFooter", 0),
        I("PrintCustomWatermark", 0),   T("CustomWatermarkText"),     I("IsPortrait", 1),
    };
    return values;
}

// Copies the given header and footer, or builds one from three nulls when there is none. m_pHdrFtr
// is thus set from the start, which CopySettings and SameSettings rely on when they dereference
// it.
CBasePS::CBasePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName),
      m_pHdrFtr(hdrFtr ? std::make_unique<CHdrFtr>(*hdrFtr) : std::make_unique<CHdrFtr>(nullptr, nullptr, nullptr))
{
    SetDefaults(BaseValues());
    SetDefaults(UnstoredBase());
}

CBasePS::~CBasePS() = default;

// Resets the number, text and list of each member, whichever of them its kind uses. A later table
// or SetInt call overrides an earlier one, so the order of calls in the constructors matters.
void CBasePS::SetDefaults(const std::vector<PsValue>& values)
{
    for (const PsValue& v : values) {
        Held& held = m_values[v.member];
        held.number = v.defaultInt;
        held.text = v.defaultText;
        held.list.clear();
    }
}

// An unknown name gives 0, so a misspelt one looks like a setting that is off. SetInt, by
// contrast, creates a member that is missing.
int CBasePS::GetInt(const std::string& member) const
{
    auto it = m_values.find(member);
    return it == m_values.end() ? 0 : it->second.number;
}

void CBasePS::SetInt(const std::string& member, int value)
{
    m_values[member].number = value;
}

std::string CBasePS::GetText(const std::string& member) const
{
    auto it = m_values.find(member);
    return it == m_values.end() ? std::string() : it->second.text;
}

void CBasePS::SetText(const std::string& member, const std::string& text)
{
    m_values[member].text = text;
}

std::vector<int32_t> CBasePS::GetIdList(const std::string& member) const
{
    auto it = m_values.find(member);
    return it == m_values.end() ? std::vector<int32_t>() : it->second.list;
}

void CBasePS::SetIdList(const std::string& member, const std::vector<int32_t>& list)
{
    m_values[member].list = list;
}

void CBasePS::SetHdrFtr(const CHdrFtr& hdrFtr)
{
    m_pHdrFtr = std::make_unique<CHdrFtr>(hdrFtr);
}

// A setup with a parent key uses the base class's section and ignores the override. One without
// uses the override while it is set, and its default section otherwise.
std::string CBasePS::GetSection()
{
    if (!m_strParentKey.empty())
        return CRgsObject::GetSection();
    return m_strSectionOverride.empty() ? DefaultSection() : m_strSectionOverride;
}

// Writes an empty list as "0", because an empty text would read back as {-1}. The list {4, 9}
// becomes "4,9".
std::string CBasePS::IdListToText(const std::vector<int32_t>& list)
{
    if (list.empty())
        return "0";
    std::string text;
    for (int32_t id : list) {
        const std::string piece = (text.empty() ? "" : ",") + std::to_string(id);
        // Keeps the text below the 4096 that ReadValue passes as the size. The loop stops between
        // ids, so none is cut in half, and the ids that no longer fit are dropped.
        if (text.size() + piece.size() > 4095)
            break;
        text += piece;
    }
    return text;
}

// Tells three cases apart: an empty text gives {-1}, "0" gives an empty list, and "3,0,7" gives
// {3, 7}, as zeros are left out. A piece without a leading number counts as zero, since atoi
// returns 0 for it.
std::vector<int32_t> CBasePS::IdListFromText(const std::string& text)
{
    std::vector<int32_t> list;
    bool zeroSeen = false;
    if (!text.empty()) {
        size_t start = 0;
        // The <= gives a trailing comma one last empty piece. For "5," the second round starts at
        // 2, the text's size, where substr still returns an empty string; start then becomes 3 and
        // the loop ends.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const int32_t id = static_cast<int32_t>(std::atoi(text.substr(start, comma - start).c_str()));
            if (id != 0)
                list.push_back(id);
            else
                zeroSeen = true;
            start = comma + 1;
        }
    }
    if (list.empty() && !zeroSeen)
        list.push_back(-1);
    return list;
}

void CBasePS::ReadValue(const PsValue& value)
{
    Held& held = m_values[value.member];
    switch (value.kind) {
    case PsKind::Int:
        // The held number is also passed as the default, so a special default from a constructor,
        // such as the dictionary's pitch of 10, stands when nothing is stored.
        ReadInt(value.name, held.number, held.number);
        break;
    case PsKind::Flag: {
        bool flag = held.number != 0;
        ReadBool(value.name, flag, flag);
        held.number = flag ? 1 : 0;
        break;
    }
    case PsKind::Font:
    case PsKind::Text60:
    case PsKind::Text: {
        const DWORD size = value.kind == PsKind::Font ? 32 : value.kind == PsKind::Text60 ? 60 : 255;
        QVFC::LString text;
        ReadString(value.name, text, held.text.c_str(), size);
        held.text = text;
        break;
    }
    case PsKind::IdList: {
        QVFC::LString text;
        // Unlike the other kinds, a list does not fall back on what is held. Its default is an
        // empty text, which IdListFromText turns into {-1}.
        ReadString(value.name, text, "", 4096);
        held.list = IdListFromText(text);
        break;
    }
    }
}

void CBasePS::WriteValue(const PsValue& value)
{
    const Held& held = m_values[value.member];
    switch (value.kind) {
    case PsKind::Int:
        PutInt(value.name, held.number);
        break;
    case PsKind::Flag:
        PutInt(value.name, held.number != 0 ? 1 : 0);
        break;
    case PsKind::Font:
    case PsKind::Text60:
    case PsKind::Text:
        PutString(value.name, held.text.c_str());
        break;
    case PsKind::IdList:
        PutString(value.name, IdListToText(held.list).c_str());
        break;
    }
}

// Builds the notary seal's adjustment from five stored values and replaces the one held before.
// The offsets are stored as text and go through atof, so "0" or text without a leading number
// gives 0. The constructor takes horizontal before vertical, the reverse of the reading order
// here.
void CBasePS::LoadAdjustments()
{
    QVFC::LString vertical, horizontal;
    ReadString("VerticalNotarySealAdjustment", vertical, "0", 255);
    ReadString("HorizontalNotarySealAdjustment", horizontal, "0", 255);
    bool textAdjust = true, forceRight = true;
    ReadBool("NotarySealTextAdjust", textAdjust, true);
    ReadBool("ForceSealRight", forceRight, true);
    int units = 2;
    ReadInt("AdjustmentUnits", units, 2);
    auto seal = std::make_shared<CNotarySealAdjustment>(static_cast<float>(std::atof(horizontal.c_str())),
                                                        static_cast<float>(std::atof(vertical.c_str())),
                                                        static_cast<unsigned>(units), textAdjust, forceRight);
    SetAdjustment(CDocItemType::kNotarySeal, seal);
}

void CBasePS::SetAdjustment(int itemType, std::shared_ptr<CDocItemAdjustment> adjustment)
{
    m_adjustments[itemType] = std::move(adjustment);
}

// Gives null for an item type without an adjustment, so the caller has to test the result.
std::shared_ptr<CDocItemAdjustment> CBasePS::GetAdjustment(int itemType) const
{
    auto it = m_adjustments.find(itemType);
    return it == m_adjustments.end() ? nullptr : it->second;
}

bool CBasePS::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    LoadAdjustments();
    for (const PsValue& v : BaseValues())
        ReadValue(v);
    return true;
}

bool CBasePS::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    // A setup marked this way returns before anything is written, and the Save methods of the
    // derived classes pass the false on and stop too. The batch object lives until the function
    // returns and so spans the writes below.
    if (m_bNoSave)
        return false;
    CZelSettings::Save(fileName);
    for (const PsValue& v : BaseValues())
        WriteValue(v);
    return true;
}

// Raises a border value above zero by one, so 2 becomes 3 while 0 stays 0. A second run would
// raise it again, so it must be applied just once to the same values.
bool CBasePS::Upgrade()
{
    for (const char* name : {"ExternalBorder", "InternalBorder"})
        if (GetInt(name) > 0)
            SetInt(name, GetInt(name) + 1);
    return true;
}

// Goes by the member key, not the stored name, for the exceptions as well. A member that the other
// setup lacks keeps its present value here.
void CBasePS::CopyValues(const CBasePS& other, const std::vector<PsValue>& values,
                         const std::vector<std::string>& except)
{
    for (const PsValue& v : values) {
        if (Listed(except, v.member))
            continue;
        auto it = other.m_values.find(v.member);
        if (it != other.m_values.end())
            m_values[v.member] = it->second;
    }
}

// Compares only the field that the kind uses, and texts without regard to case, so "Arial" equals
// "ARIAL". Missing members compare as 0, an empty text or an empty list.
bool CBasePS::SameValues(const CBasePS& other, const std::vector<PsValue>& values,
                         const std::vector<std::string>& except) const
{
    for (const PsValue& v : values) {
        if (Listed(except, v.member))
            continue;
        switch (v.kind) {
        case PsKind::Int:
        case PsKind::Flag:
            if (GetInt(v.member) != other.GetInt(v.member))
                return false;
            break;
        case PsKind::Font:
        case PsKind::Text60:
        case PsKind::Text:
            if (::strcasecmp(GetText(v.member).c_str(), other.GetText(v.member).c_str()) != 0)
                return false;
            break;
        case PsKind::IdList:
            if (GetIdList(v.member) != other.GetIdList(v.member))
                return false;
            break;
        }
    }
    return true;
}

CBasePS& CBasePS::CopySettings(const CBasePS& other)
{
    if (&other == this)
        return *this;
    // These three stay as they are in the target. SameSettings does compare them, so a fresh copy
    // equals its source only if they agreed already.
    CopyValues(other, BaseValues(), {"ZoomScale", "PrintCustomWatermark", "CustomWatermarkText"});
    // IsCondensed is among these, so the target also takes over whether the source is condensed.
    CopyValues(other, UnstoredBase(), {});
    m_pHdrFtr = std::make_unique<CHdrFtr>(*other.m_pHdrFtr);
    m_strKeyPrefix = other.m_strKeyPrefix;
    return *this;
}

bool CBasePS::SameSettings(const CBasePS& other) const
{
    return SameValues(other, BaseValues(), {}) && SameValues(other, UnstoredBase(), {}) &&
           m_pHdrFtr->SameTexts(*other.m_pHdrFtr);
}

// ---- transcript setups --------------------------------------------------------------------

namespace {
// Each group is read and written as a whole by WithSelectionSection. Load starts a group at
// SelectedIssues or SelectedTypesRight and skips the other names, so a name added here needs the
// same skip there, and one in Save unless it is an id list.
const std::vector<const char*> kIssueSelection = {"SelectedIssues", "SelectAllIssues"};
const std::vector<const char*> kTypeSelection = {"SelectedTypesRight", "SelectedTypesLeft", "SelectedTypeCondensed"};

const std::vector<PsValue>& UnstoredTx()
{
    static const std::vector<PsValue> values = {I("TimeStampsShown", 1), I("ImportWizardIniFound", 0)};
    return values;
}

// CopySettings leaves these members alone and SameSettings passes over them, so two setups that
// differ only in their issue or type selections count as the same.
const std::vector<std::string> kTxNotCopied = {"PrintQuickmarks", "IncludeNoIssues", "AnnotPrintMode",
                                               "DisplayAnnotationsInFooter", "SelectAllIssues", "SelectedIssues",
                                               "SelectedTypesRight", "SelectedTypesLeft", "SelectedTypeCondensed"};
} // namespace

// The order matters, because Load walks the table and acts on certain names as it passes them. Two
// entries share the member TimeStampMode: the second reads the stored name TimestampMode, with the
// first one's result as its default.
const std::vector<PsValue>& CTxPS::TxValues()
{
    static const std::vector<PsValue> values = {
        I("TranscriptColumns", 1), I("TranscriptRows", 1), I("RetroSel", -1), I("PageLayoutOrder", 1),
        I("TimeStampMode", 0), I("MarginTimeStamps", 0), I("AppendWordIndex", 0), I("StartFullSized", 1),
        I("EndFullSized", 0), I("NotesMode", 0), I("CentreNotesColumn", 0), I("ExpandBy", 0), F("UseSpacing", true),
        I("DoubleSpacing", 1), I("FullPageHeight", 0), I("NoHdrFirstPage", 0), I("MarginLineNums", 0),
        I("LineToTextSpaces", 3), I("PrintPitch", 0), Font("CondensedFont", "Times New Roman"),
        I("CondensedPageNum", 1), I("CondensedPageRange", 1), I("TextBold", 3), I("PrintUniqueID", 0),
        I("PrintSigDetails", 1), I("AnnotColorPrint", 0), I("ActiveIssuesOnly", 0), I("PrintQuickmarks", 0),
        I("IncludeNoIssues", 0), I("AnnotPrintMode", 0), I("DisplayAnnotationsInFooter", 0), L("SelectedIssues"),
        F("SelectAllIssues", true), {"TimestampMode", "TimeStampMode", PsKind::Int, 0, ""},
        I("FirstHidePageNumber", 0), I("FirstPageLineNumber", 1), I("LastPagesLineNumber", 0),
        F("LineNumberParens", false), F("SpeakerBolding", false), Font("TimeStampFont", "Courier New"),
        I("TimeStampPitch", 13), I("TimeStampBold", 0), Font("AlternateFont", "Courier New"), I("AlternatePitch", 13),
        I("AlternateBold", 0), Font("LineNumberFont", "Courier New"), I("LineNumberPitch", 13), I("LineNumberBold", 0),
        I("WhichCondensed", 1), F("PrintSigImage", true), F("PrintSeal", true), I("StartAlternate", 0),
        I("EndAlternate", 0), I("CreateNavObj", 1), F("SpeakerOnly", true), I("DesignsLeftMargin", 0),
        I("DesignsRightMargin", 0), I("DisplayDesignsInFooter", 0), I("DesignsMultipages", 0),
        I("DsgWithNotesOnlyCondensed", 0), I("DsgWithNotesOnly", 0), I("DisplayDesignsColHeadings", 0),
        I("PrintDesignsLegend", 0), Font("DesignsColHeadFont", "Courier New"), I("DesignsColHdrPitch", 13),
        I("DesignsColHdrBold", 0), I("DesignsColHdrItalic", 0), I("DesignsColHdrColHdrUnderline", 0),
        I("DesignsColHdrLeft", 0), I("DesignsColHdrRight", 0), T60("DesignsColHdrLeftText"),
        T60("DesignsColHdrRightText"), I("PrintDesignationsCondensed", 0), I("DisplayDesignsInFooterCondensed", 0),
        I("DisplayDesignsColHeadingsCondensed", 0), I("PrintDesignsLegendCondensed", 0),
        Font("ColHdrFontCondensed", "Courier New"), T60("ColHdrCondensedText"), I("ColHdrPitchCondensed", 13),
        I("ColHdrBoldCondensed", 0), I("ColHdrItalicCondensed", 0), I("ColHdrUnderlineCondensed", 0),
        I("DesignsBarWidthCondensed", 0), I("DesignsBarWidth", 0), L("SelectedTypesRight"), L("SelectedTypesLeft"),
        L("SelectedTypeCondensed"), I("DesignsLegendSpace", 130), I("DesignsLegendIconSz", 100),
        I("DesignsBarWidthStandard", 60), I("DesignsBarWidthCondensedStandard", 40), I("DesignsBarWidthNarrow", 30),
        I("DesignsBarWidthCondensedNarrow", 20), I("DesignsBarWidthWide", 90), I("DesignsBarWidthCondensedWide", 60),
        I("DesignsBarSpace", 4), I("DesignsBarSpaceCondensed", 4), I("BarsMarginSpace", 65),
        I("BarsMarginSpaceCondensed", 43), I("BarsLeftMarginPadding", 220), I("BarsLeftMarginPaddingCondensed", 255),
        I("BarsRightMarginPadding", 250), I("BarsRightMarginPaddingCondensed", 30),
        F("PrintDesignationPagesOnly", false),
    };
    return values;
}

CTxPS::CTxPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName, bool condensed)
    : CBasePS(hdrFtr, parentKey, guid, objectName)
{
    SetDefaults(TxValues());
    SetDefaults(UnstoredTx());
    // These calls must follow the tables, which have just set IsCondensed to 0, columns and rows
    // to 1, and PageNumInMargin to 1.
    SetInt("IsCondensed", condensed ? 1 : 0);
    SetInt("TranscriptColumns", condensed ? 2 : 1);
    SetInt("TranscriptRows", condensed ? 2 : 1);
    SetInt("SpareFlag", 1);
    SetInt("PageNumInMargin", 0);
}

void CTxPS::WithSelectionSection(const std::vector<const char*>& names, bool write)
{
    // A setup inside a theme keeps its selections in its own section (GetSection ignores the
    // override there); one outside keeps them below the key prefix.
    m_strSectionOverride = m_strKeyPrefix + GetSection();
    for (const char* name : names)
        for (const PsValue& v : TxValues())
            if (::strcasecmp(v.name, name) == 0)
                write ? WriteValue(v) : ReadValue(v);
    m_strSectionOverride.clear();
}

bool CTxPS::Load(const char* fileName)
{
    CBasePS::Load(fileName);
    const bool condensed = IsCondensed();
    for (const PsValue& v : TxValues()) {
        const std::string name = v.name;
        if (Listed({"SelectAllIssues", "SelectedTypesLeft", "SelectedTypeCondensed"}, v.name))
            continue; // read with the first of their group
        if (name == "SelectedIssues") {
            WithSelectionSection(kIssueSelection, false);
            continue;
        }
        if (name == "SelectedTypesRight") {
            WithSelectionSection(kTypeSelection, false);
            continue;
        }
        // FirstPageFullSize is read first and its result becomes the default for StartFullSized. A
        // stored StartFullSized therefore wins, and the other name counts only when it is absent.
        if (name == "StartFullSized") {
            int start = GetInt("StartFullSized");
            ReadInt("FirstPageFullSize", start, start);
            SetInt("StartFullSized", start);
        }
        ReadValue(v);
        // A condensed setup has at least 2 columns, so a stored 1 becomes 2 and a 4 stays. A
        // full-sized one has 1 column and 1 row whatever is stored.
        if (name == "TranscriptColumns") {
            if (condensed)
                SetInt(name, std::max(GetInt(name), 2));
            else
                SetInt(name, 1);
        } else if (name == "TranscriptRows" && !condensed) {
            SetInt(name, 1);
        } else if (name == "TimeStampMode") {
            // Only a mode of -1 turns the time stamps off; 0 counts as shown.
            SetInt("TimeStampsShown", GetInt("TimeStampMode") != -1 ? 1 : 0);
        } else if (name == "ExpandBy") {
            // ExpandBy merely marks the point in the walk at which this check runs. An empty
            // folder setting skips it, since the path would otherwise begin at the root.
            const std::string windows = ThemeInstallSetting("WindowsFolder");
            if (!windows.empty() && txfiles::Exists(windows + "/tximpwiz.ini"))
                SetInt("ImportWizardIniFound", 1);
        }
    }
    return true;
}

bool CTxPS::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    if (!CBasePS::Save(fileName))
        return false;
    for (const PsValue& v : TxValues()) {
        // The selections are written to their own section below, so they are left out here. The
        // kind test covers the id lists; SelectAllIssues is a flag and has to be named.
        if (v.kind == PsKind::IdList || ::strcasecmp(v.name, "SelectAllIssues") == 0)
            continue;
        WriteValue(v);
    }
    WithSelectionSection(kIssueSelection, true);
    WithSelectionSection(kTypeSelection, true);
    return true;
}

// Gives page order and page range the condensed page position, or -1 where their switch is 0. With
// the defaults, CondensedPageNum 1 and CondensedPagePos 2, PageOrderPos becomes 2. TextBold moves
// from 2 to 3 or from 3 to 4, and a 2 would move on in a second run, so this too is to be applied
// once.
bool CTxPS::Upgrade()
{
    SetInt("PageOrderPos", GetInt("CondensedPageNum") != 0 ? GetInt("CondensedPagePos") : -1);
    SetInt("PageRangePos", GetInt("CondensedPageRange") != 0 ? GetInt("CondensedPagePos") : -1);
    CBasePS::Upgrade();
    const int bold = GetInt("TextBold");
    if (bold == 2 || bold == 3)
        SetInt("TextBold", bold + 1);
    return true;
}

CTxPS& CTxPS::CopySettings(const CTxPS& other)
{
    if (&other == this)
        return *this;
    CBasePS::CopySettings(other);
    CopyValues(other, TxValues(), kTxNotCopied);
    CopyValues(other, UnstoredTx(), {});
    return *this;
}

// RetroSel and DesignsLegendIconSz are copied by CopySettings yet ignored here.
// ImportWizardIniFound is left out as well; it depends on a file found on the machine during Load.
bool CTxPS::SameSettings(const CTxPS& other) const
{
    std::vector<std::string> except = kTxNotCopied;
    except.push_back("RetroSel");
    except.push_back("DesignsLegendIconSz");
    return CBasePS::SameSettings(other) && SameValues(other, TxValues(), except) &&
           GetInt("TimeStampsShown") == other.GetInt("TimeStampsShown");
}

// Turns a selector into a width: 1 is narrow, 2 is wide and any other value is standard. With the
// default widths that gives 30, 90 and 60, or 20, 60 and 40 when condensed.
int CTxPS::GetDesignsBarWidth() const
{
    const bool condensed = IsCondensed();
    const int selector = GetInt(condensed ? "DesignsBarWidthCondensed" : "DesignsBarWidth");
    if (selector == 1)
        return GetInt(condensed ? "DesignsBarWidthCondensedNarrow" : "DesignsBarWidthNarrow");
    if (selector == 2)
        return GetInt(condensed ? "DesignsBarWidthCondensedWide" : "DesignsBarWidthWide");
    return GetInt(condensed ? "DesignsBarWidthCondensedStandard" : "DesignsBarWidthStandard");
}

// A condensed page has a switch for this. A full-sized one has none and counts as printing
// designations when either margin is turned on.
bool CTxPS::PrintsDesignations() const
{
    if (IsCondensed())
        return GetInt("PrintDesignationsCondensed") != 0;
    return GetInt("DesignsLeftMargin") != 0 || GetInt("DesignsRightMargin") != 0;
}

bool CTxPS::AnnotationsInFooter() const
{
    return GetInt("AnnotColorPrint") != 0 && GetInt("DisplayAnnotationsInFooter") != 0;
}

bool CTxPS::DesignsInFooter() const
{
    if (IsCondensed())
        return GetInt("PrintDesignationsCondensed") != 0 && GetInt("DisplayDesignsInFooterCondensed") != 0;
    return GetInt("DisplayDesignsInFooter") != 0 && (GetInt("DesignsLeftMargin") != 0 || GetInt("DesignsRightMargin") != 0);
}

bool CTxPS::PrintsDesignsLegend() const
{
    if (IsCondensed())
        return GetInt("PrintDesignationsCondensed") != 0 && GetInt("PrintDesignsLegendCondensed") != 0;
    return GetInt("PrintDesignsLegend") != 0;
}

bool CTxPS::DesignsOverPages() const
{
    return !IsCondensed() && GetInt("DisplayDesignsInFooter") != 0 && GetInt("DesignsMultipages") != 0;
}

bool CTxPS::DesignsWithNotesOnly() const
{
    if (IsCondensed())
        return GetInt("PrintDesignationsCondensed") != 0 && GetInt("DisplayDesignsInFooterCondensed") != 0 &&
               GetInt("DsgWithNotesOnlyCondensed") != 0;
    return GetInt("DisplayDesignsInFooter") != 0 && GetInt("DsgWithNotesOnly") != 0;
}

int CTxPS::IsPortraitPage() const
{
    return IsCondensed() ? 1 : GetInt("IsPortrait");
}

// Only the list {-1} counts as all issues; an empty list, stored as "0", does not. A setup loaded
// without a stored list gets {-1} and so qualifies.
bool CTxPS::AllIssuesSelected() const
{
    const std::vector<int32_t> issues = GetIdList("SelectedIssues");
    return issues.size() == 1 && issues[0] == -1;
}

// Returns true when all types are selected; types is then not a complete list to filter by. On
// false it holds the ids of both margins without repeats: left {1, 2} and right {2, 3} give {1, 2,
// 3}. With the left margin off, the right ids are added to whatever the caller passed, so pass an
// empty list.
bool CTxPS::GetDesignationTypes(std::vector<int32_t>& types) const
{
    bool all = false;
    const bool condensed = IsCondensed();
    if (GetInt("DesignsLeftMargin") != 0 || (condensed && GetInt("PrintDesignationsCondensed") != 0)) {
        types = GetIdList(condensed ? "SelectedTypeCondensed" : "SelectedTypesLeft");
        all = !types.empty() && types[0] == -1;
    }
    if (GetInt("DesignsRightMargin") != 0 && !condensed && !all) {
        const std::vector<int32_t> right = GetIdList("SelectedTypesRight");
        if (right.empty() || right[0] == -1)
            return true;
        for (int32_t id : right)
            if (std::find(types.begin(), types.end(), id) == types.end())
                types.push_back(id);
    }
    return all;
}

// ---- word index and dictionary --------------------------------------------------------------

const std::vector<PsValue>& CWordIndexPS::WordIndexValues()
{
    static const std::vector<PsValue> values = {I("WordIndexColumnCount", 5), I("WordIndexPageNumbering", -1),
                                                F("WordIndexIncludeHits", false), F("WordIndexWordsSeparate", false)};
    return values;
}

// Maps the dictionary's own stored names onto the word index members, so code that asks for the
// column count or page numbering works the same for both setups.
const std::vector<PsValue>& CDictionaryPS::DictionaryValues()
{
    static const std::vector<PsValue> values = {
        {"DictionaryColumnCount", "WordIndexColumnCount", PsKind::Int, 5, ""},
        {"DictionaryPageNumbering", "WordIndexPageNumbering", PsKind::Int, -1, ""}};
    return values;
}

CWordIndexPS::CWordIndexPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName)
    : CBasePS(hdrFtr, parentKey, guid, objectName)
{
    SetDefaults(WordIndexValues());
    SetFlag("IsIndexSetup", true);
}

bool CWordIndexPS::Load(const char* fileName)
{
    CBasePS::Load(fileName);
    for (const PsValue& v : WordIndexValues())
        ReadValue(v);
    return true;
}

bool CWordIndexPS::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    if (!CBasePS::Save(fileName))
        return false;
    for (const PsValue& v : WordIndexValues())
        WriteValue(v);
    return true;
}

CWordIndexPS& CWordIndexPS::CopySettings(const CWordIndexPS& other)
{
    if (&other == this)
        return *this;
    CBasePS::CopySettings(other);
    CopyValues(other, WordIndexValues(), {});
    SetFlag("IsIndexSetup", other.IsIndexSetup());
    return *this;
}

bool CWordIndexPS::SameSettings(const CWordIndexPS& other) const
{
    return CBasePS::SameSettings(other) && SameValues(other, WordIndexValues(), {});
}

CDictionaryPS::CDictionaryPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName)
    : CWordIndexPS(hdrFtr, parentKey, guid, objectName)
{
    // Set after the base constructors, these replace Courier New at 13 and become the fallbacks
    // when Load finds nothing stored.
    SetText("FullSizedFont", "Times New Roman");
    SetInt("FullSizedPitch", 10);
}

bool CDictionaryPS::Load(const char* fileName)
{
    // Goes past CWordIndexPS::Load, which would read the word index's stored settings into the
    // members that the dictionary shares with it.
    CBasePS::Load(fileName);
    for (const PsValue& v : DictionaryValues())
        ReadValue(v);
    return true;
}

bool CDictionaryPS::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    // The parent's Save is passed over too, as it would write the dictionary's values under the
    // word index names.
    if (!CBasePS::Save(fileName))
        return false;
    for (const PsValue& v : DictionaryValues())
        WriteValue(v);
    return true;
}

// ---- the kinds that change a section or a default ---------------------------------------------

CCoverPagePS::CCoverPagePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName)
    : CBasePS(hdrFtr, parentKey, guid, objectName)
{
    // Replaces the base default of 2 and serves as the fallback in Load. Upgrade leaves a 0 as it
    // is.
    SetInt("InternalBorder", 0);
}

CErrataSheetPS::CErrataSheetPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName)
    : CBasePS(hdrFtr, parentKey, guid, objectName)
{
    SetInt("InternalBorder", 0);
}

CWitnessCertificatePS::CWitnessCertificatePS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid,
                                             const char* objectName)
    : CBasePS(hdrFtr, parentKey, guid, objectName)
{
    SetInt("InternalBorder", 0);
}

CResearchPS::CResearchPS(const CHdrFtr* hdrFtr, const char* parentKey, const char* guid, const char* objectName,
                         bool condensed)
    : CTxPS(hdrFtr, parentKey, guid, objectName, condensed)
{
    // Has to come after the CTxPS constructor, whose base tables set this to 2.
    SetInt("PageNumPos", -1);
}
