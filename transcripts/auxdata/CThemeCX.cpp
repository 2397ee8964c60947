/*
 * Holds a theme's name, presence flags, print setups and document pieces in memory, and moves them
 * between the settings store, theme files, other themes and a transcript's auxiliary data.
 * Initialize builds the complete set of pieces for one parent key and GUID, and the copy, load,
 * save and compare methods then work on those same objects in place. The m_bHas flags travel with
 * the pieces and decide which of them count as present when files or a transcript are written.
 * While m_bPending is set, the methods that store settings or write theme files return true
 * without writing anything.
 */
#include "transcripts/auxdata/CThemeCX.h"

#include "fileutil/text/GuidText.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/ThemeFileOps.h"

#include <cinttypes>
#include <strings.h>

namespace {
// Load, Save and SavePrintSetups walk this list and look each kind up with at(), which throws for
// a missing key. A kind added here must therefore also be created in Initialize.
constexpr int kSetupOrder[] = {PS_FULL_SIZE,          PS_CONDENSED,          PS_WORD_INDEX,
                               PS_DICTIONARY,         PS_COVER_PAGE,         PS_ERRATA_SHEET,
                               PS_WITNESS_CERTIFICATE, PS_FULL_SIZE_PLEADING, PS_CONDENSED_PLEADING,
                               PS_FULL_SIZE_DOCUMENT, PS_CONDENSED_DOCUMENT, PS_FULL_SIZE_RESEARCH,
                               PS_CONDENSED_RESEARCH};
// The setups that Load reads before the company info, and those after it.
constexpr int kSetupsBeforeCompany = 7;

const char* const kCoverFolder = "Cover Pages";
const char* const kErrataFolder = "Errata Sheets";
const char* const kCertificateFolder = "Witness certificate";
const char* const kEmailFolder = "EmailText";
const char* const kStationeryFolder = "Stationery";

// Compares up to the first NUL and ignores case, so "Blue" and "BLUE" count as the same theme name
// in IsSameAs.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Tells which setups are handled as CTxPS. The range test relies on the pleading, document and
// research kinds being numbered without a foreign kind between PS_FULL_SIZE_PLEADING and
// PS_CONDENSED_RESEARCH.
bool IsTxKind(int kind)
{
    return kind == PS_FULL_SIZE || kind == PS_CONDENSED || (kind >= PS_FULL_SIZE_PLEADING && kind <= PS_CONDENSED_RESEARCH);
}

// Copies one setup's values in the form its kind uses.
void CopySetup(CBasePS& target, const CBasePS& source, int kind)
{
    // The kind alone picks the downcast and nothing checks it at run time. Both objects must be of
    // the class that Initialize creates for that kind, or of one derived from it.
    if (IsTxKind(kind))
        static_cast<CTxPS&>(target).CopySettings(static_cast<const CTxPS&>(source));
    else if (kind == PS_WORD_INDEX || kind == PS_DICTIONARY)
        static_cast<CWordIndexPS&>(target).CopySettings(static_cast<const CWordIndexPS&>(source));
    else
        target.CopySettings(source);
}

// Mirrors CopySetup: the same kinds go to the same class, so that two setups are compared by the
// settings that a copy between them would transfer.
bool SameSetup(const CBasePS& a, const CBasePS& b, int kind)
{
    if (IsTxKind(kind))
        return static_cast<const CTxPS&>(a).SameSettings(static_cast<const CTxPS&>(b));
    // The dictionary setup is compared through CWordIndexPS, like the word index itself.
    if (kind == PS_WORD_INDEX || kind == PS_DICTIONARY)
        return static_cast<const CWordIndexPS&>(a).SameSettings(static_cast<const CWordIndexPS&>(b));
    return a.SameSettings(b);
}

std::string NewGuidText()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return GuidText(guid);
}

// Cuts the module's file name at its first dot, not its last: "viewer.exe" gives "viewer", and
// "viewer.beta.exe" gives "viewer" as well. A name without a dot is returned whole.
std::string ProgramName()
{
    std::string name = txfiles::NamePart(XFileSys::GetModulePath());
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

// A null name becomes an empty string, because std::string cannot be built from a null pointer.
CThemeCX::CThemeCX(const char* parentKey, const char* guid, const char* name)
    : CRgsObject(parentKey, guid, nullptr), m_strName(name ? name : "")
{
    Initialize(parentKey, guid);
}

// Initialize has to run before CopyContent, which writes into pieces that must already exist. The
// copy works under the GUID it took over from the other theme; a new one is made only if that GUID
// is empty.
CThemeCX::CThemeCX(const CThemeCX& other) : CRgsObject(other), m_strName(other.m_strName)
{
    m_bLoaded = other.m_bLoaded;
    Initialize(m_strParentKey.c_str(), m_strGuid.c_str());
    CopyContent(other);
}

// The pieces are held by smart pointers and free themselves, so the body does nothing but log, and
// only at debug level.
CThemeCX::~CThemeCX()
{
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("Deleting Theme Ptr: %" PRIxPTR "; Name: %s\tThemeCX CThemeCX::~CThemeCX",
                      reinterpret_cast<uintptr_t>(this), m_strName.c_str());
}

// Builds every piece anew under one parent key and GUID. The pieces start without the content of a
// former set, so callers that want content must copy or load it afterwards.
void CThemeCX::Initialize(const char* parentKey, const char* guid)
{
    // A theme without a GUID gets a fresh one here, before any piece is built, so that all pieces
    // share it. The section text is dropped because it cannot belong to the new GUID.
    if (!guid || !*guid) {
        m_strGuid = NewGuidText();
        m_strSection.clear();
    }
    // From here on use g and not guid: the copy constructor passes m_strGuid's own buffer, which
    // the assignment above may have replaced. m_strGuid must stay unchanged while g is in use.
    const char* g = m_strGuid.c_str();
    // The old setups go before the header object is replaced, since they were constructed with a
    // raw pointer to it.
    m_printSetups.clear();
    // Built first because each print setup below receives a pointer to this one object. The theme
    // owns it, and other code changes it through Assign or SetRow instead of replacing it, which
    // keeps that pointer valid.
    m_pHdrFtr = std::make_unique<CHdrFtr>(parentKey, g, "HdrFtr");
    const CHdrFtr* h = m_pHdrFtr.get();
    // The last argument tells the two layouts of a class apart: false for the full size setup and
    // true for the condensed one.
    m_printSetups[PS_FULL_SIZE] = std::make_unique<CTxPS>(h, parentKey, g, "FullSizePS", false);
    m_printSetups[PS_CONDENSED] = std::make_unique<CTxPS>(h, parentKey, g, "CondensedPS", true);
    m_printSetups[PS_WORD_INDEX] = std::make_unique<CWordIndexPS>(h, parentKey, g, "WordIndexPS");
    m_printSetups[PS_DICTIONARY] = std::make_unique<CDictionaryPS>(h, parentKey, g, "DictionaryPS");
    m_printSetups[PS_COVER_PAGE] = std::make_unique<CCoverPagePS>(h, parentKey, g, "CoverPagePS");
    m_printSetups[PS_ERRATA_SHEET] = std::make_unique<CErrataSheetPS>(h, parentKey, g, "ErrataSheetPS");
    m_printSetups[PS_WITNESS_CERTIFICATE] =
        std::make_unique<CWitnessCertificatePS>(h, parentKey, g, "WitnessCertificatePS");
    m_printSetups[PS_FULL_SIZE_PLEADING] = std::make_unique<CPleadingPS>(h, parentKey, g, "FullSizePleadingPS", false);
    m_printSetups[PS_CONDENSED_PLEADING] = std::make_unique<CPleadingPS>(h, parentKey, g, "CondensedPleadingPS", true);
    m_printSetups[PS_FULL_SIZE_DOCUMENT] = std::make_unique<CDocumentPS>(h, parentKey, g, "FullSizeDocumentPS", false);
    m_printSetups[PS_CONDENSED_DOCUMENT] = std::make_unique<CDocumentPS>(h, parentKey, g, "CondensedDocumentPS", true);
    m_printSetups[PS_FULL_SIZE_RESEARCH] = std::make_unique<CResearchPS>(h, parentKey, g, "FullSizeResearchPS", false);
    m_printSetups[PS_CONDENSED_RESEARCH] = std::make_unique<CResearchPS>(h, parentKey, g, "CondensedResearchPS", true);
    m_pCompanyInfo = std::make_unique<CCompanyInfo>(parentKey, g, "CompanyInfo");
    m_pCoverPage = std::make_unique<CRtfRgsObject>(parentKey, g, "CoverPage");
    m_pEmailText = std::make_unique<CRtfRgsObject>(parentKey, g, "EmailText");
    m_pErrataSheet = std::make_unique<CRtfRgsObject>(parentKey, g, "ErrataSheet");
    m_pWitnessCertificate = std::make_unique<CRtfRgsObject>(parentKey, g, "WitnessCertificate");
    m_pSplashText = std::make_unique<CSplashText>(parentKey, g, "SplashScreen");
    m_pStationery = std::make_unique<CStationery>(parentKey, g, "Stationery");
}

// Copies setups, pieces and presence flags, but not the name, the GUID or m_bLoaded, which the
// callers handle themselves. Both themes must have been through Initialize, as no pointer is
// tested here.
void CThemeCX::CopyContent(const CThemeCX& other)
{
    // Both maps were filled with the same 13 kinds by Initialize, so at() finds a partner for each
    // entry.
    for (const auto& [kind, setup] : m_printSetups)
        CopySetup(*setup, *other.m_printSetups.at(kind), kind);
    m_pHdrFtr->Assign(*other.m_pHdrFtr);
    m_pCompanyInfo->Assign(*other.m_pCompanyInfo);
    m_pCoverPage->Assign(*other.m_pCoverPage);
    m_pEmailText->Assign(*other.m_pEmailText);
    m_pErrataSheet->Assign(*other.m_pErrataSheet);
    m_pWitnessCertificate->Assign(*other.m_pWitnessCertificate);
    m_pSplashText->Assign(*other.m_pSplashText);
    m_pStationery->Assign(*other.m_pStationery);
    m_bHasHdrFtr = other.m_bHasHdrFtr;
    m_bHasCoverPage = other.m_bHasCoverPage;
    m_bHasSplashScreen = other.m_bHasSplashScreen;
    m_bHasErrataSheet = other.m_bHasErrataSheet;
    m_bHasStationery = other.m_bHasStationery;
    m_bHasWitnessCertificate = other.m_bHasWitnessCertificate;
}

// Overwrites the existing pieces in place, unlike the copy constructor, which builds new ones
// first. Pointers handed out earlier by GetPrintSetup or GetObject therefore stay valid and show
// the new content.
void CThemeCX::CopyFrom(const CThemeCX& other)
{
    if (&other == this)
        return;
    CopyLocation(other);
    m_strName = other.m_strName;
    m_bLoaded = other.m_bLoaded;
    CopyContent(other);
    // The pieces took the other theme's sections; they belong under this theme's GUID.
    SetGuid(m_strGuid.c_str());
}

// Gathers the 13 print setups and the eight other pieces, 21 pointers in all. They are borrowed:
// the theme keeps ownership and the caller must not delete them. A new kind of piece has to be
// added here, or SetGuid will pass it by.
std::vector<CRgsObject*> CThemeCX::Pieces() const
{
    std::vector<CRgsObject*> pieces;
    for (const auto& entry : m_printSetups)
        pieces.push_back(entry.second.get());
    for (CRgsObject* o : std::initializer_list<CRgsObject*>{m_pHdrFtr.get(), m_pCompanyInfo.get(), m_pCoverPage.get(),
                                                            m_pEmailText.get(), m_pErrataSheet.get(),
                                                            m_pWitnessCertificate.get(), m_pSplashText.get(),
                                                            m_pStationery.get()})
        pieces.push_back(o);
    return pieces;
}

// Moves the theme and all its pieces to another GUID in memory; nothing is stored until a save. A
// null GUID is taken as an empty one.
void CThemeCX::SetGuid(const char* guid)
{
    m_strGuid = guid ? guid : "";
    m_strSection.clear();
    // Each piece loses its section before it gets the GUID, so none stays tied to the section of
    // the former one. The pieces are given m_strGuid and not the argument, because CopyFrom passes
    // this object's own buffer.
    for (CRgsObject* piece : Pieces()) {
        piece->SetSection(nullptr);
        piece->SetGuid(m_strGuid.c_str());
    }
}

void CThemeCX::ReadFlags()
{
    // The current value of each flag is handed in as its default as well as its target, so the
    // state in memory serves as the fallback for an entry that is not stored.
    ReadBool("HasHdrFtr", m_bHasHdrFtr, m_bHasHdrFtr);
    ReadBool("HasCoverPage", m_bHasCoverPage, m_bHasCoverPage);
    ReadBool("HasSplashScreen", m_bHasSplashScreen, m_bHasSplashScreen);
    ReadBool("HasErrataSheet", m_bHasErrataSheet, m_bHasErrataSheet);
    ReadBool("HasStationery", m_bHasStationery, m_bHasStationery);
    ReadBool("HasWitnessCertificate", m_bHasWitnessCertificate, m_bHasWitnessCertificate);
}

void CThemeCX::WriteFlags()
{
    // Flags are written as the integers 1 and 0 under the same names that ReadFlags uses; a name
    // changed on one side must be changed on the other.
    PutInt("HasHdrFtr", m_bHasHdrFtr ? 1 : 0);
    PutInt("HasCoverPage", m_bHasCoverPage ? 1 : 0);
    PutInt("HasSplashScreen", m_bHasSplashScreen ? 1 : 0);
    PutInt("HasErrataSheet", m_bHasErrataSheet ? 1 : 0);
    PutInt("HasStationery", m_bHasStationery ? 1 : 0);
    PutInt("HasWitnessCertificate", m_bHasWitnessCertificate ? 1 : 0);
}

// Reads the theme's own values first, then the pieces in a fixed order. The result is true on
// every path, so it does not tell whether anything was found.
bool CThemeCX::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    QVFC::LString name;
    // The current name is the default, and 256 limits the length of what is read.
    ReadString("ThemeName", name, m_strName.c_str(), 256);
    m_strName = name;
    ReadFlags();
    // Takes entries 0 to 6 of kSetupOrder, full size up to witness certificate; the loop after the
    // company info takes entries 7 to 12. Moving a kind across that border means changing
    // kSetupsBeforeCompany too.
    for (int i = 0; i < kSetupsBeforeCompany; ++i)
        m_printSetups.at(kSetupOrder[i])->Load(fileName);
    m_pCompanyInfo->Load(fileName);
    for (size_t i = kSetupsBeforeCompany; i < std::size(kSetupOrder); ++i)
        m_printSetups.at(kSetupOrder[i])->Load(fileName);
    m_bLoaded = true;
    // A theme without a parent key loads only its name, flags, setups and company info. The
    // header, documents, splash text and stationery keep what they hold, yet the theme already
    // counts as loaded.
    if (m_strParentKey.empty())
        return true;
    for (CRgsObject* o : std::initializer_list<CRgsObject*>{m_pHdrFtr.get(), m_pCoverPage.get(), m_pEmailText.get(),
                                                            m_pErrataSheet.get(), m_pSplashText.get(),
                                                            m_pStationery.get(), m_pWitnessCertificate.get()})
        o->Load(fileName);
    return true;
}

// Reads just the name and flags, which is enough to list a theme. m_bLoaded is left alone, so the
// theme does not pass for fully loaded afterwards.
bool CThemeCX::LoadMetadata()
{
    if (m_strParentKey.empty())
        return true;
    QVFC::LString name;
    ReadString("ThemeName", name, m_strName.c_str(), 256);
    m_strName = name;
    ReadFlags();
    return true;
}

// Writes in the same order as Load reads, and stops at the same point when there is no parent key.
// True is also returned when a pending theme was skipped, so it is no proof that data was stored.
bool CThemeCX::Save(const char* fileName)
{
    // Must remain a named local: it then lives until the function returns and spans all writes
    // below, whereas an unnamed temporary would end with this statement.
    CRgsWriteBatch batch;
    if (m_bPending)
        return true;
    CZelSettings::Save(fileName);
    PutString("ThemeName", m_strName.c_str());
    WriteFlags();
    for (int i = 0; i < kSetupsBeforeCompany; ++i)
        m_printSetups.at(kSetupOrder[i])->Save(fileName);
    m_pCompanyInfo->Save(fileName);
    for (size_t i = kSetupsBeforeCompany; i < std::size(kSetupOrder); ++i)
        m_printSetups.at(kSetupOrder[i])->Save(fileName);
    if (m_strParentKey.empty())
        return true;
    for (CRgsObject* o : std::initializer_list<CRgsObject*>{m_pHdrFtr.get(), m_pCoverPage.get(), m_pEmailText.get(),
                                                            m_pErrataSheet.get(), m_pSplashText.get(),
                                                            m_pStationery.get(), m_pWitnessCertificate.get()})
        o->Save(fileName);
    return true;
}

// Stores all 13 setups and nothing else; name, flags, company info and documents are left as they
// were stored. No file name is passed on, and unlike Save there is no test of the parent key.
bool CThemeCX::SavePrintSetups()
{
    CRgsWriteBatch batch;
    if (m_bPending)
        return true;
    for (int kind : kSetupOrder)
        m_printSetups.at(kind)->Save(nullptr);
    return true;
}

// Writes nothing when the theme has no parent key or is pending, but still returns true.
bool CThemeCX::SaveName()
{
    if (!m_strParentKey.empty() && !m_bPending)
        PutString("ThemeName", m_strName.c_str());
    return true;
}

// Does not return null: a kind that is not in the map gets the full size setup, and 4 is taken as
// the word index. The theme keeps ownership of the result.
CBasePS* CThemeCX::GetPrintSetup(int kind) const
{
    if (kind == 4)
        kind = PS_WORD_INDEX;
    auto it = m_printSetups.find(kind);
    return it != m_printSetups.end() ? it->second.get() : m_printSetups.at(PS_FULL_SIZE).get();
}

void CThemeCX::SetPrintSetup(int kind, const CBasePS& printSetup)
{
    if (kind == 4)
        kind = PS_WORD_INDEX;
    // Same fallback as in GetPrintSetup, but here it overwrites the full size setup. The kind
    // after this step also decides the cast in CopySetup, so an unknown kind calls for a CTxPS as
    // its source.
    if (!m_printSetups.count(kind))
        kind = PS_FULL_SIZE;
    CopySetup(*m_printSetups.at(kind), printSetup, kind);
}

// Returns a borrowed pointer to the theme's own piece, or null for an unknown kind, so callers
// must test the result. Print setups are not reachable this way.
CRgsObject* CThemeCX::GetObject(int kind) const
{
    switch (kind) {
    case THEME_COMPANY_INFO:
        return m_pCompanyInfo.get();
    case THEME_HDR_FTR:
        return m_pHdrFtr.get();
    case THEME_COVER_PAGE:
        return m_pCoverPage.get();
    case THEME_EMAIL_TEXT:
        return m_pEmailText.get();
    case THEME_STATIONERY:
        return m_pStationery.get();
    case THEME_ERRATA_SHEET:
        return m_pErrataSheet.get();
    case THEME_SPLASH_TEXT:
        return m_pSplashText.get();
    case THEME_WITNESS_CERTIFICATE:
        return m_pWitnessCertificate.get();
    default:
        return nullptr;
    }
}

// Copies the object into the matching piece and marks that piece as present. An object of the
// wrong class or an unknown kind is ignored without notice, and the flag then keeps its value. No
// path here clears a flag.
void CThemeCX::SetObject(const CRgsObject& object, int kind)
{
    switch (kind) {
    // Company info has no presence flag, so only its values change.
    case THEME_COMPANY_INFO:
        if (auto* o = dynamic_cast<const CCompanyInfo*>(&object))
            m_pCompanyInfo->Assign(*o);
        break;
    case THEME_HDR_FTR:
        if (auto* o = dynamic_cast<const CHdrFtr*>(&object)) {
            m_pHdrFtr->Assign(*o);
            m_bHasHdrFtr = true;
        }
        break;
    case THEME_COVER_PAGE:
    case THEME_EMAIL_TEXT:
    case THEME_ERRATA_SHEET:
    case THEME_WITNESS_CERTIFICATE:
        if (auto* o = dynamic_cast<const CRtfRgsObject*>(&object)) {
            // The cast relies on GetObject returning one of the four CRtfRgsObject members for the
            // kinds listed above. For THEME_ERRATA_SHEET the text lands in m_pErrataSheet and
            // m_bHasErrataSheet is set; email text has no flag to set.
            static_cast<CRtfRgsObject*>(GetObject(kind))->Assign(*o);
            if (kind == THEME_COVER_PAGE)
                m_bHasCoverPage = true;
            else if (kind == THEME_ERRATA_SHEET)
                m_bHasErrataSheet = true;
            else if (kind == THEME_WITNESS_CERTIFICATE)
                m_bHasWitnessCertificate = true;
        }
        break;
    case THEME_STATIONERY:
        if (auto* o = dynamic_cast<const CStationery*>(&object)) {
            m_pStationery->Assign(*o);
            m_bHasStationery = true;
        }
        break;
    case THEME_SPLASH_TEXT:
        if (auto* o = dynamic_cast<const CSplashText*>(&object)) {
            m_pSplashText->Assign(*o);
            m_bHasSplashScreen = true;
        }
        break;
    default:
        break;
    }
}

// Gives the email text a theme file if it names none or the named one is gone, and returns the
// theme's own object. If the file exists, nothing is read or changed.
CRtfRgsObject& CThemeCX::EnsureEmailTextFile()
{
    CRtfRgsObject& email = *m_pEmailText;
    if (email.GetFileName().empty() || !txfiles::Exists(email.GetFileName())) {
        const std::string path = email.PrepareThemeFile(*this, kEmailFolder, "defaultEmailText.txt", ".txt", true);
        email.SetFileName(path.c_str());
        // The file is read only into an empty object, so that text already held in memory is not
        // replaced by the default.
        if (email.GetText().empty())
            email.ReadFile(path.c_str());
    }
    return email;
}

// Compares what the theme holds, not its name or GUID; the names appear only in the log messages.
// The first difference ends the comparison, so the log shows one reason at most.
bool CThemeCX::SameMetaData(const CThemeCX& other) const
{
    const std::string& a = m_strName;
    const std::string& b = other.m_strName;
    // Always returns false, so that a caller can log the reason and leave in a single statement.
    auto fail = [](const std::string& message) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("%s\tThemeCX CThemeCX::SameMetaData", message.c_str());
        return false;
    };
    if (!m_pCompanyInfo->SameCompany(*other.m_pCompanyInfo))
        return fail("Theme " + a + " has different company (" + m_pCompanyInfo->GetCompanyName() + ") from Theme " +
                    b + " (" + other.m_pCompanyInfo->GetCompanyName() + ")");
    struct Piece {
        bool mine, theirs;
        const char* status;
        const char* content;
        bool same;
    };
    // The content comparisons run while this table is built, for all six pieces, even if a status
    // differs or a piece is unused on both sides.
    const Piece pieces[] = {
        {m_bHasHdrFtr, other.m_bHasHdrFtr, "HdrFtr", "HdrFtrs", m_pHdrFtr->SameTexts(*other.m_pHdrFtr)},
        {m_bHasCoverPage, other.m_bHasCoverPage, "CoverPage", "CoverPages",
         m_pCoverPage->SameText(*other.m_pCoverPage)},
        {m_bHasErrataSheet, other.m_bHasErrataSheet, "ErrataSheet", "ErrataSheets",
         m_pErrataSheet->SameText(*other.m_pErrataSheet)},
        {m_bHasWitnessCertificate, other.m_bHasWitnessCertificate, "WitnessCertificate", "WitnessCertificate",
         m_pWitnessCertificate->SameText(*other.m_pWitnessCertificate)},
        {m_bHasSplashScreen, other.m_bHasSplashScreen, "SplashScreen", "SplashScreens",
         m_pSplashText->SameText(*other.m_pSplashText)},
        {m_bHasStationery, other.m_bHasStationery, "Stationery", "Stationeries",
         m_pStationery->SameStationery(*other.m_pStationery)},
    };
    for (const Piece& p : pieces) {
        if (p.mine != p.theirs)
            return fail("Theme " + a + " has different " + p.status + " status from Theme " + b);
        // The statuses are equal at this point, so content counts only when both themes use the
        // piece. Two themes without stationery match even if their stationery objects still hold
        // different data.
        if ((p.mine || p.theirs) && !p.same)
            return fail("Themes " + a + " and " + b + " have different " + p.content);
    }
    // Seven of the 13 setups take part; the pleading, document and research setups do not
    // influence the result. SameContent uses the same selection.
    const std::pair<int, const char*> setups[] = {
        {PS_FULL_SIZE, "FS"},     {PS_CONDENSED, "Con"},        {PS_WORD_INDEX, "Wi"},
        {PS_COVER_PAGE, "Cover"}, {PS_ERRATA_SHEET, "Errata"}, {PS_WITNESS_CERTIFICATE, "Witness"},
        {PS_DICTIONARY, "Dict"}};
    for (const auto& [kind, word] : setups)
        if (!SameSetup(*m_printSetups.at(kind), *other.m_printSetups.at(kind), kind))
            return fail("Themes " + a + " and " + b + " have different " + word + " Print Settings");
    return true;
}

// Stricter than SameMetaData: pieces are compared even when their flags are off, so leftover
// content in an unused piece makes two themes differ. Nothing is logged.
bool CThemeCX::SameContent(const CThemeCX& other) const
{
    for (int kind : {PS_FULL_SIZE, PS_CONDENSED, PS_WORD_INDEX, PS_COVER_PAGE, PS_ERRATA_SHEET,
                     PS_WITNESS_CERTIFICATE, PS_DICTIONARY})
        if (!SameSetup(*m_printSetups.at(kind), *other.m_printSetups.at(kind), kind))
            return false;
    return m_pCompanyInfo->IsSameAs(*other.m_pCompanyInfo) && m_pHdrFtr->IsSameAs(*other.m_pHdrFtr) &&
           m_pCoverPage->IsSameAs(*other.m_pCoverPage) && m_pErrataSheet->IsSameAs(*other.m_pErrataSheet) &&
           m_pWitnessCertificate->IsSameAs(*other.m_pWitnessCertificate) &&
           m_pSplashText->IsSameAs(*other.m_pSplashText) && m_pStationery->IsSameAs(*other.m_pStationery) &&
           m_bHasHdrFtr == other.m_bHasHdrFtr && m_bHasCoverPage == other.m_bHasCoverPage &&
           m_bHasSplashScreen == other.m_bHasSplashScreen && m_bHasErrataSheet == other.m_bHasErrataSheet &&
           m_bHasStationery == other.m_bHasStationery && m_bHasWitnessCertificate == other.m_bHasWitnessCertificate;
}

// Adds identity to the content test: location and name must match too, the name without regard to
// case.
bool CThemeCX::IsSameAs(const CThemeCX& other) const
{
    return SameLocation(other) && SameNoCase(m_strName, other.m_strName) && SameContent(other);
}

// Writes the files of those documents that are flagged as present, then the email text and the
// stationery. True is returned whether or not a file was written.
bool CThemeCX::WriteThemeFiles()
{
    if (m_bPending)
        return true;
    struct Doc {
        bool used;
        CRtfRgsObject* object;
        const char* folder;
        const char* sample;
    };
    const Doc docs[] = {{m_bHasCoverPage, m_pCoverPage.get(), kCoverFolder, "Sample Cover Page.rtf"},
                        {m_bHasErrataSheet, m_pErrataSheet.get(), kErrataFolder, "Sample Errata Sheet.rtf"},
                        {m_bHasWitnessCertificate, m_pWitnessCertificate.get(), kCertificateFolder,
                         "Sample Witness certificate.rtf"}};
    for (const Doc& d : docs) {
        if (!d.used)
            continue;
        // An empty document gets its path from PrepareThemeFile together with the name of a
        // sample, while one that has text only needs a path in the same folder.
        const std::string path = d.object->GetText().empty()
                                     ? d.object->PrepareThemeFile(*this, d.folder, d.sample, ".rtf", true)
                                     : MakeThemeFilePath(*this, d.folder, ".rtf");
        d.object->WriteFile(path.c_str());
    }
    // The email text has no flag, so an empty text is the sole condition for preparing the default
    // file.
    if (m_pEmailText->GetText().empty()) {
        const std::string path = m_pEmailText->PrepareThemeFile(*this, kEmailFolder, "defaultEmailText.txt", ".txt", true);
        m_pEmailText->WriteFile(path.c_str());
    }
    if (m_bHasStationery) {
        const bool image = m_pStationery->GetType() == STATIONERY_IMAGE;
        const char* extension = image ? ".dib" : ".rtf";
        const auto* data = m_pStationery->GetData();
        // An image counts as content when its handle is set; other stationery needs both a data
        // buffer and a length above zero. Without content the path comes from PrepareThemeFile, as
        // for the empty documents above.
        const bool content = image ? m_pStationery->GetImage() != nullptr : data && m_pStationery->GetLength() > 0;
        const std::string path =
            content ? MakeThemeFilePath(*this, kStationeryFolder, extension)
                    : m_pStationery->PrepareThemeFile(*this, kStationeryFolder,
                                                      (std::string("SampeStationery") + extension).c_str(), extension,
                                                      true);
        m_pStationery->WriteFile(path.c_str());
    }
    return true;
}

// Goes through the documents and the stationery whatever the presence flags say, and returns true
// in every case.
bool CThemeCX::CopyObjectFilesToThemeFolder()
{
    m_pCoverPage->CopyFileToThemeFolder(kCoverFolder);
    m_pErrataSheet->CopyFileToThemeFolder(kErrataFolder);
    m_pWitnessCertificate->CopyFileToThemeFolder("Witness Certficates");
    m_pEmailText->CopyFileToThemeFolder(kEmailFolder);
    m_pStationery->CopyFileToThemeFolder(kStationeryFolder);
    return true;
}

namespace {
// A theme document into the transcript's: read from the theme's file when that lies in the
// themes folder, else from the text the theme holds.
void DocumentToAux(CTXAuxData& aux, const CRtfRgsObject& object, STxDocument& doc, int32_t kind)
{
    const std::string file = object.GetFileName();
    // All conditions must hold, including a successful read. If ReadFileInto fails, control falls
    // through to the text in memory, so the document is still filled.
    if (!file.empty() && txfiles::IsInside(file, CRgsObject::GetThemesFolder()) && txfiles::Exists(file) &&
        aux.ReadFileInto(file.c_str(), doc, kind))
        return;
    // Works on a copy, because ExtractObjects is given the text to work on and the theme's own
    // text must stay as it is.
    std::string text = object.GetText();
    aux.ExtractObjects(text, kind);
    doc.m_text = std::move(text);
    // One more than the text length: 10 characters give 11, and an empty text gives 1. It has to
    // be computed after the text was moved into place.
    doc.m_nCapacity = doc.m_text.size() + 1;
    doc.m_fileName = txaux::Cut(txfiles::NamePart(file), txaux::kFileName);
}

// A file name carried by a transcript: only its name counts, and it names a file in the
// theme's own folder, never a path of the machine the transcript came from.
std::string ThemeFileFromAux(const std::string& name, const char* folder)
{
    // An empty part, "." and ".." name no file, so they give an empty result, which
    // FillFromAuxData then sets as the file name.
    const std::string part = txfiles::NamePart(name);
    if (part.empty() || part == "." || part == "..")
        return std::string();
    // No separator is put after the themes folder, so GetThemesFolder has to end with one.
    // "cover.rtf" with the folder "Cover Pages" becomes the themes folder followed by "Cover
    // Pages/cover.rtf".
    return CRgsObject::GetThemesFolder() + folder + "/" + part;
}
} // namespace

// Overwrites the transcript's theme data with this theme's. Pieces whose flag is off are blanked
// there, so nothing of an earlier theme remains.
bool CThemeCX::ToAuxData(CTXAuxData& aux, bool keepStoredIdentity)
{
    using namespace txaux;
    aux.AttachTheme(this);
    // With keepStoredIdentity the transcript goes on showing the name and GUID it was stored with,
    // although its content now comes from this theme.
    if (keepStoredIdentity) {
        aux.m_strThemeName = aux.m_strStoredThemeName;
        aux.m_strThemeGuid = aux.m_strStoredThemeGuid;
    } else {
        aux.m_strThemeName = m_strName;
        aux.m_strThemeGuid = m_strGuid;
    }
    const CCompanyInfo& company = *m_pCompanyInfo;
    CTXAuxData::SetField(aux.m_pszCompany, company.GetCompanyName().c_str(), kPerson);
    CTXAuxData::SetField(aux.m_pszCompanyEmail, company.GetEmail().c_str(), kCompanyEmail);
    CTXAuxData::SetField(aux.m_pszCompanyFax, company.GetFaxNumber().c_str(), kCompanyPhone);
    CTXAuxData::SetField(aux.m_pszCompanyPhone, company.GetPhoneNumber().c_str(), kCompanyPhone);
    CTXAuxData::SetField(aux.m_pszCompanyHomePage, company.GetHomePage().c_str(), kCompanyPage);
    CTXAuxData::SetField(aux.m_pszCompanySchedulePage, company.GetSchedulingPage().c_str(), kCompanyPage);
    // The about text only fills a gap: a note that the transcript already has is kept, and the
    // program named by kNoAboutTextProgram adds none.
    if (ProgramName() != kNoAboutTextProgram && aux.m_pszDocLevelNote.empty())
        CTXAuxData::SetField(aux.m_pszDocLevelNote, company.GetAboutText().c_str(), kDocLevelNote);
    // The header has four rows, numbered 0 to 3. Without a header they are set to empty strings
    // instead of being skipped, which removes older ones.
    for (int row = 0; row < 4; ++row) {
        if (m_bHasHdrFtr)
            aux.m_hdrFtr.SetRow(row, m_pHdrFtr->GetLeft(row).c_str(), m_pHdrFtr->GetCenter(row).c_str(),
                                m_pHdrFtr->GetRight(row).c_str());
        else
            aux.m_hdrFtr.SetRow(row, "", "", "");
    }
    // Pairs each piece with its target in the transcript. Email text has no flag and is therefore
    // always passed on.
    const struct {
        bool used;
        const CRtfRgsObject* object;
        STxDocument* doc;
        int32_t kind;
    } docs[] = {{m_bHasCoverPage, m_pCoverPage.get(), &aux.m_pszCoverPageRTF, TXDOC_COVER_PAGE},
                {m_bHasErrataSheet, m_pErrataSheet.get(), &aux.m_pszErrataSheetRTF, TXDOC_ERRATA_SHEET},
                {m_bHasWitnessCertificate, m_pWitnessCertificate.get(), &aux.m_pszWitnessCertificateRTF,
                 TXDOC_WITNESS_CERTIFICATE},
                {true, m_pEmailText.get(), &aux.m_pszEmailTextRTF, TXDOC_EMAIL_TEXT}};
    for (const auto& d : docs) {
        if (d.used)
            DocumentToAux(aux, *d.object, *d.doc, d.kind);
        else
            d.doc->Clear();
    }
    aux.SetSplashText(m_bHasSplashScreen ? m_pSplashText->GetText().c_str() : "");
    // The picture record keeps the stationery's width as value A, its height as value B and
    // its placement code as the picture type.
    SStationeryPicture& picture = aux.GetStationeryPicture();
    // Cleared before the flag is tested, so a theme without stationery leaves none behind in the
    // transcript.
    aux.ClearStationery();
    if (m_bHasStationery) {
        // An image takes precedence over raw data. Only the image branch sets width and height;
        // both set the placement.
        if (HDIB image = m_pStationery->GetImage()) {
            aux.SetStationeryImage(image);
            picture.m_nValueA = m_pStationery->GetWidth();
            picture.m_nValueB = m_pStationery->GetHeight();
            picture.m_nPictureType = m_pStationery->GetPosition();
        } else if (const auto* data = m_pStationery->GetData()) {
            // Bounds the stored length by the real buffer size and by zero. With 100 bytes of
            // data, a length of 250 gives 100 and a length of -1 gives 0.
            const size_t length = std::min(data->size(), static_cast<size_t>(std::max(m_pStationery->GetLength(), 0)));
            aux.SetStationeryBytes(data->data(), length);
            picture.m_nPictureType = m_pStationery->GetPosition();
        }
    }
    return true;
}

// The reverse of ToAuxData: takes company, documents, splash text and stationery from a
// transcript. The theme's name and GUID are not touched, and nothing is stored.
bool CThemeCX::FillFromAuxData(const CTXAuxData& aux, bool takeHdrFtr)
{
    CCompanyInfo& company = *m_pCompanyInfo;
    // Only the company name is sanitized; the other company fields are taken as they come. "A/B
    // Reporting" becomes "A_B Reporting".
    company.SetCompanyName(SanitizeThemeName(aux.m_pszCompany));
    company.SetEmail(aux.m_pszCompanyEmail);
    company.SetFaxNumber(aux.m_pszCompanyFax);
    company.SetPhoneNumber(aux.m_pszCompanyPhone);
    company.SetHomePage(aux.m_pszCompanyHomePage);
    company.SetSchedulingPage(aux.m_pszCompanySchedulePage);
    if (takeHdrFtr)
        for (int row = 0; row < 4; ++row) {
            const auto r = static_cast<size_t>(row);
            m_pHdrFtr->SetRow(row, aux.m_hdrFtr.m_pszLeft[r], aux.m_hdrFtr.m_pszCenter[r], aux.m_hdrFtr.m_pszRight[r]);
        }
    const struct {
        CRtfRgsObject* object;
        const STxDocument* doc;
        const char* folder;
    } docs[] = {{m_pCoverPage.get(), &aux.m_pszCoverPageRTF, kCoverFolder},
                {m_pEmailText.get(), &aux.m_pszEmailTextRTF, kEmailFolder},
                {m_pErrataSheet.get(), &aux.m_pszErrataSheetRTF, kErrataFolder},
                {m_pWitnessCertificate.get(), &aux.m_pszWitnessCertificateRTF, kCertificateFolder}};
    for (const auto& d : docs) {
        // Text and file name are taken independently. An empty one leaves the value that the piece
        // already has, so a theme that is filled again can keep earlier text while its flag below
        // is turned off.
        if (!d.doc->m_text.empty())
            d.object->SetText(d.doc->m_text);
        if (!d.doc->m_fileName.empty())
            d.object->SetFileName(ThemeFileFromAux(d.doc->m_fileName, d.folder).c_str());
    }
    if (aux.m_bSplashTextPresent)
        m_pSplashText->SetText(aux.m_pszSplashText);
    // The const_cast is there only to call the accessor on a const transcript; the record is bound
    // to a const reference and just read.
    const SStationeryPicture& picture = const_cast<CTXAuxData&>(aux).GetStationeryPicture();
    // Same precedence as in ToAuxData: image first, then bytes. Value A goes back to the width and
    // value B to the height, and a transcript with neither clears the theme's stationery.
    if (HDIB image = aux.GetStationeryImage())
        m_pStationery->SetImage(image, picture.m_nValueA, picture.m_nValueB, picture.m_nPictureType);
    else if (const auto* bytes = aux.GetStationeryBytes())
        m_pStationery->SetData(bytes->data(), static_cast<int32_t>(bytes->size()), picture.m_nPictureType);
    else
        m_pStationery->Clear();
    m_bLoaded = true;
    // Judged by the header object itself, so it is also right when takeHdrFtr is false and the
    // theme kept its own rows. The three document flags follow the transcript's text instead.
    m_bHasHdrFtr = !m_pHdrFtr->IsBlank();
    m_bHasCoverPage = !aux.m_pszCoverPageRTF.m_text.empty();
    m_bHasErrataSheet = !aux.m_pszErrataSheetRTF.m_text.empty();
    m_bHasWitnessCertificate = !aux.m_pszWitnessCertificateRTF.m_text.empty();
    m_bHasSplashScreen = aux.m_bSplashTextPresent;
    // Has to come after the stationery was set or cleared above, as it asks the object for its
    // resulting type.
    m_bHasStationery = m_pStationery->GetType() != STATIONERY_NONE;
    return true;
}

// Replaces control characters, bytes above 127 and the listed punctuation with "_", one for one,
// so the length in bytes stays the same. A character that takes two bytes in UTF-8 becomes two
// underscores.
std::string CThemeCX::SanitizeThemeName(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        // Where char is signed, bytes from 128 up would be negative; the unsigned value lets the
        // range test catch them.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127 || std::strchr("!\"#*/:<>?\\|", c))
            c = '_';
    }
    return out;
}

// Appends one line of 15 quoted columns to a file that the caller opened and has to close. A null
// file is ignored.
void CThemeCX::WriteCsvLine(FILE* file) const
{
    if (!file)
        return;
    // The order of the entries is the order of the columns. The fifth is a constant "1" that keeps
    // its place between the cover page and errata sheet flags, so removing it would shift all
    // later columns.
    const std::string fields[] = {m_strName,
                                  m_strGuid,
                                  std::to_string(m_bHasHdrFtr ? 1 : 0),
                                  std::to_string(m_bHasCoverPage ? 1 : 0),
                                  "1",
                                  std::to_string(m_bHasErrataSheet ? 1 : 0),
                                  std::to_string(m_bHasStationery ? 1 : 0),
                                  std::to_string(m_bHasSplashScreen ? 1 : 0),
                                  m_pSplashText->GetText(),
                                  m_pCompanyInfo->GetCompanyName(),
                                  m_pCompanyInfo->GetEmail(),
                                  m_pCompanyInfo->GetFaxNumber(),
                                  m_pCompanyInfo->GetPhoneNumber(),
                                  m_pCompanyInfo->GetHomePage(),
                                  m_pCompanyInfo->GetAboutText()};
    std::string line;
    // The line is empty only before the first field, which therefore gets no comma. The fields
    // Blue and 1 give "Blue","1".
    for (const std::string& f : fields)
        line += (line.empty() ? "\"" : ",\"") + f + "\"";
    line += "\n";
    std::fputs(line.c_str(), file);
}
