#pragma once
// The decorators a PDF printer runs over the file it produced: each decorates every printed
// document, then finishes the file. Shared between whoever made it and the printer.
#include <cstdint>
#include <memory>
#include <vector>

namespace QvImage {

// One document entry of a print job, as the printer hands it to the decorators; the printer's
// entries derive from it.
class IPDFDecoratedDocument {
public:
    virtual ~IPDFDecoratedDocument() = default;
};

class IPDFDecorator {
public:
    virtual ~IPDFDecorator() = default;
    virtual bool Finish(const char* pdfPath) = 0;
    virtual void Decorate(IPDFDecoratedDocument& document) = 0;
};

using PDFDecoratorPtr = std::shared_ptr<IPDFDecorator>;

class CPDFDecoratorMgr {
public:
    virtual ~CPDFDecoratorMgr() = default;

    void AddDecorator(const PDFDecoratorPtr& decorator);
    // Every decorator in order, each held while it runs.
    void Decorate(IPDFDecoratedDocument& document);
    // False at the first decorator that refuses (the later ones are not asked); true for none.
    bool Finish(const char* pdfPath);
    // Positions 0 to count - 1; any other logs "Subscript out of range" and gives an empty pointer.
    PDFDecoratorPtr GetDecorator(uint32_t index) const;
    size_t GetCount() const { return m_decorators.size(); }

private:
    std::vector<PDFDecoratorPtr> m_decorators;
};

} // namespace QvImage
