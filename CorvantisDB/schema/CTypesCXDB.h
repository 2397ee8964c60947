#pragma once
// The enumerations that the database creator and its table definitions share: the database
// kind (EDatabaseType, DBConnParams.h) and the kinds of column a table definition holds.
#include "CorvantisDB/schema/DBConnParams.h"

class CTypesCXDB {
public:
    enum EColumnKind {
        eColText, eColLong, eColBool, eColDateTime, eColDecimal, eColGuid, eColXml, eColBinary,
        eColBigInt, // a 64-bit integer
    };
    // Defaults that are expressions rather than values.
    enum EDefaultKind { eDefaultNone = 0, eDefaultUtcNow = 1 };
    // A field description with this flags word makes no column.
    static constexpr int32_t kNotStoredField = 0x8000000;
};
