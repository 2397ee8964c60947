#pragma once
// Whether an open case database's schema reaches a level, from the version pair the database
// object holds; and the pair read straight from its CaseInfo row.
class CKestrinDB;

class CKestrinDBVersionCheck {
public:
    // At least 18.22.
    static bool IsVersionAtLeast3_5(CKestrinDB* db);
    static bool IsVersionAtLeastCurrent(CKestrinDB* db);
    static bool IsVersionCurrent(CKestrinDB* db);
};

// The stored pair; the minor version is read only for versions above 21. Outputs the database
// cannot give stay 0.
bool ReadCaseVersion(CKestrinDB* db, int& version, int& minorVersion);
