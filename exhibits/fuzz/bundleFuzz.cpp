// A bundle file from outside: loaded as a bundle (reading or repairing the DTD it names), then
// every entry read through its view, every getter called, and the bundle saved again.
#include "exhibits/bundle/CBundle.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Values read only to reach the code that reads them.
template <class... T>
void Use(const T&...)
{
}

// Takes ownership: the locator is deleted here, so callers hand over the raw pointer from
// GetLocator and must not use it afterwards. Null is accepted.
void ReadLocator(CBundleLocator* locator)
{
    if (!locator)
        return;
    locator->GetGUID();
    locator->GetID();
    locator->GetIDREF();
    locator->GetPage();
    locator->GetOriginalName();
    locator->GetImageType();
    locator->GetPath();
    locator->GetPathType();
    locator->GetPathV2();
    locator->GetPathV2Type();
    delete locator;
}

} // namespace

// Results are not compared with anything: a run fails only when a call crashes or a sanitizer
// stops it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Comes before the bundle is constructed, because loading it reads the DTD the input names.
    fuzzsupport::UseDtdProgramFolder();
    const std::string path = fuzzsupport::InputFile("in.xml", data, size);
    CBundle bundle(path.c_str(), false);
    bundle.GetGUID();
    bundle.GetVersion();
    bundle.GetDateTime();
    // Bounds the time one input can take: of 1000 exhibits the first 64 are read, and with 64
    // locators each that makes at most 4096 calls of ReadLocator for exhibits.
    const int limit = 64;
    for (int i = 0; i < bundle.GetExhibitCount() && i < limit; ++i) {
        // The caller owns the returned view, so it is freed at the end of each pass, also on
        // continue. A null entry is skipped without ending the loop.
        std::unique_ptr<CBundleExhibit> e {bundle.GetExhibit(i)};
        if (!e)
            continue;
        // The getters run in an unspecified order, so none of them may count on another having run
        // first.
        Use(e->GetGUID(), e->GetType(), e->GetPrefix(), e->GetNumber(), e->GetPages(), e->IsOCR(), e->IsExhibit());
        long page = 0, line = 0;
        e->GetMarked(page, line);
        Use(e->GetBatesStart(), e->GetBatesEnd(), e->GetName(), e->GetDescription(), e->GetAuthor(), e->GetRecipient());
        Use(e->GetCC(), e->GetBCC(), e->GetCustodian(), e->GetDateTime());
        std::string ocr, type;
        e->GetOCRData(ocr, type);
        for (int k = 0; k < e->GetLocatorCount() && k < limit; ++k)
            ReadLocator(e->GetLocator(k));
    }
    for (int i = 0; i < bundle.GetPortableExhibitCount() && i < limit; ++i) {
        std::unique_ptr<CBundlePortableExhibit> p {bundle.GetPortableExhibit(i)};
        if (!p)
            continue;
        Use(p->GetGUID(), p->GetExhibitName(), p->GetExhibitTitle(), p->GetExhibitNum(), p->IsOCR(), p->HasExhibitName());
        for (int k = 0; k < p->GetLocatorCount() && k < limit; ++k)
            ReadLocator(p->GetLocator(k));
    }
    for (int i = 0; i < bundle.GetTranscriptCount() && i < limit; ++i) {
        std::unique_ptr<CBundleTranscript> t {bundle.GetTranscript(i)};
        if (!t)
            continue;
        std::string type;
        Use(t->GetGUID(), t->GetPID(), t->GetType(), t->GetName(), t->GetLocatorPath(type), t->GetDateTime());
        Use(t->IsDraft(), t->IsSigned(), t->IsMediaPresent());
        // Unlike the getters above, this writes to the tree, so adding nodes is also tried on
        // entries that came from the input.
        t->AddGuidToHistory();
    }
    if (std::unique_ptr<CBundlePublisher> publisher {bundle.GetPublisher()}) {
        // Shared output arguments; what they hold in the end does not matter, as nothing reads
        // them.
        std::string a, b;
        Use(publisher->GetCompanyName(), publisher->GetEmail(), publisher->GetPhone(a, b), publisher->GetFax(a, b));
        Use(publisher->FormatPhone(), publisher->GetSchedulingPage(a));
        std::unique_ptr<CBundleClient> client {publisher->GetClient()};
    }
    if (std::unique_ptr<CBundleCaseDescriptor> descriptor {bundle.GetCaseDescriptor()})
        Use(descriptor->GetPlaintiff(), descriptor->GetText());
    bundle.NextLocatorID();
    bundle.AreLocatorIDsFree(1, 4);
    // Made last, after the history items were added, and freed on return.
    std::unique_ptr<CBundle> copy {bundle.CreateCopy()};
    return 0;
}
