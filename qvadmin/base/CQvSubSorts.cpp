#include "qvadmin/base/CQvSubSorts.h"

#include <strings.h>

#include <algorithm>

int CQvSubSorts::Compare(const CQvSubSorts& other, bool descending) const
{
    const size_t count = std::min(m_keys.size(), other.m_keys.size());
    for (size_t i = 0; i < count; ++i) {
        const int order = strcasecmp(m_keys[i].c_str(), other.m_keys[i].c_str());
        if (order == 0)
            continue;
        const int sign = order < 0 ? -1 : 1;
        return descending && m_keepAscending[i] ? -sign : sign;
    }
    return 0;
}
