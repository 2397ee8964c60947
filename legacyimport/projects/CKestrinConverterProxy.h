#pragma once
// Binds the KestrinConverter library when the first old project that needs it is met, calls its
// export and unloads the library when the proxy goes.
#include "legacyimport/projects/KestrinConvert.h"

#include <cstdint>
#include <string>

class CKestrinConverterProxy {
public:
    // The library in the program's folder, loaded by that absolute path (never searched for).
    CKestrinConverterProxy();
    // The library at that absolute path.
    explicit CKestrinConverterProxy(std::string libraryPath);
    virtual ~CKestrinConverterProxy();
    CKestrinConverterProxy(const CKestrinConverterProxy&) = delete;
    CKestrinConverterProxy& operator=(const CKestrinConverterProxy&) = delete;

    // Binds the library when needed and answers the export's result for the four arguments;
    // false (logged) when the library or its export cannot be bound.
    bool Convert(void* parent, uint32_t version, const char* source, const char* target);

    bool IsLoaded() const { return m_hModule != nullptr; }
    const std::string& GetLibraryPath() const { return m_strLibraryPath; }
    // The library beside the program.
    static std::string DefaultLibraryPath();

private:
    bool Bind();

    std::string m_strLibraryPath;
    void* m_hModule = nullptr;
    // The export's address, kept with the module it belongs to so that it never outlives it.
    KestrinConvertFunction m_pConvert = nullptr;
};
