#pragma once
// A project converter for the tests: imports every old user as the case's user 10 + its
// number, whose objects it then owns, and keeps what it imported.
#include "legacyimport/projects/CKestrinProjectConverter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace legacytest {

class CRecordingConverter : public CKestrinProjectConverter {
public:
    using CKestrinProjectConverter::CKestrinProjectConverter;
    bool ImportUser(uint32_t oldNumber, const char* oldName) override
    {
        imported.emplace_back(oldNumber, oldName);
        return AddUser(oldNumber + 10, oldName);
    }
    uint32_t GetMappedUserId(uint32_t oldNumber) override { return oldNumber + 10; }
    std::vector<std::pair<uint32_t, std::string>> imported;
};

} // namespace legacytest
