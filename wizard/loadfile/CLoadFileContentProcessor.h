#pragma once
// Turns the rows of a load file, split into fields and mapped to property names, into import
// records: one per document, with its properties, dated facts, notes, issues, data groups and
// the full paths of its files; continuation rows add files. Problems become numbered row
// messages in the caller's error list and on the records; a document that ends in error is
// dropped. In key-fact mode each row becomes a key fact instead.
//
// Every value of a row is brought to UTF-8 first (ConvertWin1252): a valid UTF-8 value stays,
// any other is read as Windows-1252. File paths from the load file are looked for below the
// load file's folder (relative ones only there) or, in a Windows form, through the path map; a
// name that differs only in letter case is found too, and only regular files are taken. Within a
// run (from Begin) a file found once is not looked for again: a later row naming it by the same
// text, or by another text that leads to the same path, gets the file found then.
#include "wizard/loadfile/CDataImportData.h"

#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ICustPropDefCollection;

struct CLoadFileContentProperty {
    std::string name;  // a mapping target, a custom property name or a key-fact field name
    std::string value; // the field as read
    unsigned long custPropId = 0; // 0 for a built-in target
};
using LoadFileRow = std::vector<CLoadFileContentProperty>;

class CLoadFileContentProcessor {
public:
    // A value that no load-file value equals: the first row under rule 2 starts a document.
    static constexpr const char* kNoKey = "{FA3A645D-9EC0-45EC-B68F-3E184A30F95D}";

    CLoadFileContentProcessor() = default;
    virtual ~CLoadFileContentProcessor() = default;

    // Prepares an import: empties the records and the error list, and takes the load file's
    // folder (in key-fact mode the path itself) as the base of relative file paths.
    void Begin(const std::string& loadFilePath, const std::string& keyColumn, int rule,
               std::vector<CDataImportData>* records, std::vector<std::string>* errors, bool keyFacts);
    // One row: a new document (closing the previous one) or a continuation of the current one.
    virtual bool ProcessRow(int rowNumber, const LoadFileRow& row, const std::list<unsigned long>& groups,
                            const std::string& qualifier, const std::string& subfieldDelim, bool ocr,
                            unsigned long navCategory);
    virtual void AttachCustomPropertyDefs(CDataImportData& record);
    virtual bool IsNewDocument(const LoadFileRow& row);
    virtual bool InitRowProperties(const LoadFileRow& row, const std::list<unsigned long>& groups,
                                   const std::string& qualifier, const std::string& subfieldDelim, bool ocr,
                                   unsigned long navCategory);
    virtual bool AddRowProperties(const LoadFileRow& row);
    bool InitRowPropertiesKeyfacts(CDataImportData& record, const LoadFileRow& row,
                                   const std::list<unsigned long>& groups, const std::string& qualifier,
                                   const std::string& subfieldDelim);
    // Closes the current document: one without files is an error, and one in error is removed.
    void EndDocument();
    // Finds the file and adds it to the current record; fullPath receives the path found.
    bool AddFile(const std::string& context, std::string& fullPath, std::string folder, const std::string& name);
    void ReportRowError();

    void SetCustPropDefs(ICustPropDefCollection* defs) { m_pCustPropDefs = defs; }
    bool IsInError() const { return m_bInError; }
    const std::string& GetBaseFolder() const { return m_strBaseFolder; }

    // The value in UTF-8: unchanged when it is valid UTF-8, else read as Windows-1252.
    static void ConvertWin1252(std::string& text);
    // Removes exactly one pair of double quotes that encloses the text.
    static void StripQuotes(std::string& text);
    static std::list<std::string> SplitSubfields(const std::string& value, const std::string& qualifier,
                                                 const std::string& subfieldDelim);
    // "@volume;folder;file;pages" becomes "folder\file".
    static void ConvertIproPath(std::string& text);
    // True for an empty text (the date then invalid) and for a date the locale reads; a date
    // without a written time of day becomes noon, time given true.
    static bool ParseLoadFileDate(const std::string& text, COleDateTime& date, bool& timeGiven);

private:
    using RowMessages = std::vector<std::pair<std::string, int>>;
    // The property a column's name is, remembered by column: a load file's rows name their
    // columns alike.
    const char* TargetOf(size_t column, const std::string& name);
    void InsertCustomValue(ICustPropDefCollection* defs, const CLoadFileContentProperty& field,
                           const std::string& value, RowMessages& messages);

    int m_nRow = 0;
    std::string m_strBaseFolder;
    bool m_bInError = false;
    std::string m_strError;
    std::string m_strLastKey = kNoKey;
    std::string m_strKeyColumn;
    int m_nRule = 0;
    std::vector<CDataImportData>* m_pRecords = nullptr;
    std::vector<std::string>* m_pErrors = nullptr;
    bool m_bKeyFacts = false;
    ICustPropDefCollection* m_pCustPropDefs = nullptr;
    std::vector<std::pair<std::string, const char*>> m_columnTargets;
    std::unordered_map<std::string, std::string> m_opened; // path tried -> file found, this run
    std::unordered_map<std::string, std::string> m_givenFound; // file text as given -> its full path, this run
    std::vector<std::string> m_components;                 // a relative path's parts
};
