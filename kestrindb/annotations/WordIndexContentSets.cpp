/*
 * Gives one way to walk different kinds of case content, yielding a content id, a GUID and a file
 * name for each row. The constructor picks a query set by kind number and stores it beside a
 * function that reads the id and GUID of its current row, so the other methods need not know the
 * set's type. Call Open, then MoveFirst and MoveNext, then Close; m_bOnRow records whether a row
 * is current and guards every read.
 */
#include "kestrindb/annotations/WordIndexContentSets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/entries/OCRStatusQuerySets.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"

#include <any>
#include <functional>

namespace {
namespace KS = KestrinSchema;

constexpr int32_t kDocumentIsImage = 12, kDocumentHasOCR = 11, kResearchIsImage = 21, kPleadingIsImage = 10;
constexpr int32_t kAnnotationComments = 7;

// The typed sets' current record: its row id and GUID.
template <class Set>
std::pair<uint32_t, std::string> Record(Set& set)
{
    // With no current item the result is id 0 and an empty GUID instead of a null dereference.
    const auto* record = set.GetCurrentItem();
    return record ? std::make_pair(record->GetLegacyId(), record->GetGuid().str())
                  : std::make_pair(0u, std::string());
}
} // namespace

// The function holds a plain pointer into the set owned here, so the set must not be replaced
// without replacing the function as well.
struct CWordIndexContentSet::SImpl {
    std::unique_ptr<CKestrinQuerySet> set;
    // The current row's content id and GUID text.
    std::function<std::pair<uint32_t, std::string>()> current;
};

CWordIndexContentSet::CWordIndexContentSet(IKestrinDB* database, uint32_t kind)
    : m_nKind(kind), m_pImpl(std::make_unique<SImpl>())
{
    SImpl& impl = *m_pImpl;
    auto typed = [&impl](auto set) {
        // The pointer is taken before the move; moving the unique_ptr changes the owner but not
        // the address of the set, so it remains valid.
        auto* raw = set.get();
        impl.current = [raw] { return Record(*raw); };
        impl.set = std::move(set);
    };
    switch (kind) {
    case 1: {
        const CSortInfo byId(KS::TRANSCRIPT, 0, true);
        typed(std::make_unique<CTranscriptQuerySet>(database, CTranscriptQuerySet::Args(),
                                                    CTranscriptQuerySet::eNotRealtime, &byId));
        break;
    }
    case 2:
    // Both kinds read documents but pass opposite values for the image field: true for 2, false
    // for 5. Kind 2 also requires the OCR field to be true.
    case 5: {
        const CSortInfo byId(KS::DOCUMENT, 0, true);
        auto set = std::make_unique<CDocumentQuerySet>(database, std::any(kind == 2), CDocumentQuerySet::Args(),
                                                       kDocumentIsImage, -1, &byId);
        if (kind == 2) {
            const CDataRestriction ocr(KS::DOCUMENT, kDocumentHasOCR, true);
            set->AddModifier(&ocr);
        }
        typed(std::move(set));
        break;
    }
    case 3: {
        const CSortInfo byId(KS::RESEARCH, 0, true);
        typed(std::make_unique<CResearchQuerySet>(database, std::any(false), CResearchQuerySet::Args(), kResearchIsImage,
                                                  -1, &byId));
        break;
    }
    case 7: {
        const CSortInfo byId(KS::RESEARCH, 0, true);
        typed(std::make_unique<CResearchGuidOCRImgOnlyQuerySet>(database, &byId));
        break;
    }
    case 4: {
        const CSortInfo byId(KS::PLEADING, 0, true);
        typed(std::make_unique<CPleadingQuerySet>(database, std::any(false), CPleadingQuerySet::Args(), kPleadingIsImage,
                                                  -1, &byId));
        break;
    }
    case 6: {
        auto set = std::make_unique<CImageOCROnlyPleadingQuerySet>(database);
        auto* raw = set.get();
        // This set keeps its row in plain members, so the generic Record helper is not used.
        impl.current = [raw] { return std::make_pair(raw->m_nItemId, raw->m_strGUID.str()); };
        impl.set = std::move(set);
        break;
    }
    case 8: {
        const CSortInfo byId(KS::ANNOTATION, 0, true);
        auto set = std::make_unique<CBasicAnnotationQuerySet>(database, &byId);
        // Annotations with an empty comment are left out. The GUID is returned empty for this
        // kind, as it is for key facts below.
        const CDataRestriction commented(KS::ANNOTATION, kAnnotationComments, rkNotEmpty);
        set->AddModifier(&commented);
        auto* raw = set.get();
        impl.current = [raw] { return std::make_pair(raw->m_nObjectId, std::string()); };
        impl.set = std::move(set);
        break;
    }
    case 10: {
        const CSortInfo byId(KS::KEYFACT, 0, true);
        auto set = std::make_unique<CKeyFactQuerySet>(database, &byId);
        auto* raw = set.get();
        impl.current = [raw] {
            const CKeyFactData* record = raw->GetCurrentItem();
            return std::make_pair(record ? static_cast<uint32_t>(record->GetKeyFactId()) : 0u, std::string());
        };
        impl.set = std::move(set);
        break;
    }
    default:
        // An unknown kind leaves both the set and the function empty; Open and MoveFirst then
        // return false and the getters return 0 or an empty text.
        break;
    }
}

CWordIndexContentSet::~CWordIndexContentSet() = default;

bool CWordIndexContentSet::Open() { return m_pImpl->set && m_pImpl->set->Open(false); }

bool CWordIndexContentSet::MoveFirst() { return m_bOnRow = m_pImpl->set && m_pImpl->set->MoveFirst(); }

// After the end is reached this keeps returning false until MoveFirst succeeds again. m_bOnRow is
// true only when a set exists, so the set needs no test of its own here.
bool CWordIndexContentSet::MoveNext() { return m_bOnRow = m_bOnRow && m_pImpl->set->MoveNext(); }

void CWordIndexContentSet::Close()
{
    if (m_pImpl->set)
        m_pImpl->set->Close();
    m_bOnRow = false;
}

// Testing m_bOnRow first matters because calling the empty function of an unknown kind would
// throw.
uint32_t CWordIndexContentSet::GetContentId() const { return m_bOnRow ? m_pImpl->current().first : 0; }

std::string CWordIndexContentSet::GetFileName() const
{
    const char* extension = Extension(m_nKind);
    // A kind without an extension, such as 8 or 10, has no file name even on a valid row. For kind
    // 1, a GUID text "abc" gives "abc.ptx".
    if (!m_bOnRow || !*extension)
        return {};
    return m_pImpl->current().second + extension;
}

const char* CWordIndexContentSet::Extension(uint32_t kind)
{
    switch (kind) {
    case 1: return ".ptx";
    case 2: case 6: case 7: return ".xml";
    case 3: case 4: case 5: return ".pex";
    default: return "";
    }
}

std::string CWordIndexContentSet::GetGuid() const
{
    return m_bOnRow ? m_pImpl->current().second : std::string();
}
