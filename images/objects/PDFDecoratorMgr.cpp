/*
 * Runs the held decorators in the order they were added, first over documents and then over the
 * finished file.
 */
#include "images/objects/PDFDecoratorMgr.h"

#include "platform/devkitcx/CCXLogger.h"

namespace QvImage {

void CPDFDecoratorMgr::AddDecorator(const PDFDecoratorPtr& decorator) { m_decorators.push_back(decorator); }

void CPDFDecoratorMgr::Decorate(IPDFDecoratedDocument& document)
{
    // Positions and a fresh size each turn, not iterators, let a decorator add another while it
    // runs.
    for (size_t i = 0; i < m_decorators.size(); ++i) {
        // A decorator may drop the manager's reference to itself while it runs.
        PDFDecoratorPtr held = m_decorators[i];
        // AddDecorator accepts empty pointers, so they are skipped here.
        if (held)
            held->Decorate(document);
    }
}

bool CPDFDecoratorMgr::Finish(const char* pdfPath)
{
    for (size_t i = 0; i < m_decorators.size(); ++i) {
        PDFDecoratorPtr held = m_decorators[i];
        if (held && !held->Finish(pdfPath))
            return false;
    }
    return true;
}

PDFDecoratorPtr CPDFDecoratorMgr::GetDecorator(uint32_t index) const
{
    if (index >= m_decorators.size()) {
        CXLOG_REPORT(CXLOG_ERROR, "Subscript out of range");
        return nullptr;
    }
    return m_decorators[index];
}

} // namespace QvImage
