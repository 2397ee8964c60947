#pragma once
// The database link file of an old Kestrin project (".zxl"): one CR LF line per element of the
// root "ZelDbLink", saying which provider holds the project's database and where it lies.
#include <cstdint>
#include <string>

class CTypesDB {
public:
    virtual ~CTypesDB() = default;
};

class CZelDbInit : public CTypesDB {
public:
    enum EProvider : int { eNone = 0, eJet = 1, eMSSQL = 2 };
    // Admin reads and writes the shared format with escaped values and finds a JET link's
    // database by falling back to the link file's own name. The Kestrin converter keeps the
    // older form: values verbatim both ways, the database always next to the link file (no
    // existence test, no fallback, no log), the flag carried as "DudLink", JET links only.
    enum class EMode { eAdmin, eConverter };

    CZelDbInit() = default;
    explicit CZelDbInit(EMode mode) : m_mode(mode) {}
    EMode GetMode() const { return m_mode; }

    // Fills the record from the file; 1 for a JET or MSSQL link, else 0 (the record unchanged
    // when the file cannot be read or has no root element). A JET link's database is looked for
    // in the link file's own folder.
    int ReadLinkFile(const std::string& path);
    // Writes the record there (readable by its owner only, as it may hold a password); 1 when
    // written, 0 when the file cannot be created. Location is written as its file name alone.
    // "<", ">" and "&" in a value are written as entities, so every value reads back as itself.
    int WriteLinkFile(const std::string& path);

    // "ZxlLink" in Admin's files, "DudLink" in the converter's.
    uint32_t ZxlLink = 0;
    uint32_t Create = 0;
    uint32_t Replicable = 0;
    uint32_t ProjectID = 1;
    EProvider Provider = eNone;
    std::string Location;
    std::string ConvertedLocation;
    std::string Catalog;
    std::string User;
    // In clear, as the shared format holds it; never logged.
    std::string Pass;

private:
    int ReadConverterLink(const std::string& path, const std::string& root);
    int WriteConverterLink(int fd);
    // The element the ZxlLink field is carried in.
    const char* LinkElement() const { return m_mode == EMode::eConverter ? "DudLink" : "ZxlLink"; }

    EMode m_mode = EMode::eAdmin;
};

// The text of the element "<name>...</name>" among the elements side by side in text, as it
// stands: each element runs from its opening tag to the first closing tag of its name, and the
// text inside another element is never searched. False when there is no such whole element or
// it is empty. The reader turns "&lt;", "&gt;", "&amp;", "&quot;" and "&apos;" of a value back
// into their characters.
bool GetLinkElement(const std::string& text, const char* name, std::string& value);
