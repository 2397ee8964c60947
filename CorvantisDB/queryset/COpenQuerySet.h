#pragma once
// The updateable query set opened over its caller's own SQL text.
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

class COpenQuerySet : public CCorvantisUpdateableQuerySet {
public:
    using CCorvantisUpdateableQuerySet::CCorvantisUpdateableQuerySet;
    using CCorvantisQuerySet::Open;

    bool Open(const char* sql, long cursorType, long lockType, long options);
};
