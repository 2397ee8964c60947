#include "foundation/text/LRefCount.h"

namespace QVFC {

int32_t LRefCount::AddRef() const
{
    return m_nRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool LRefCount::Release() const
{
    // The release must see every write made through the other references before it deletes.
    if (m_nRefCount.fetch_add(-1, std::memory_order_acq_rel) - 1 != 0)
        return false;
    delete this;
    return true;
}

} // namespace QVFC
