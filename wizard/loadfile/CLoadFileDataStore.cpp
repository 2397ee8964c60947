/*
 * Supplies the built-in load-file formats and default delimiter lists that CLoadFileMgr reads
 * during its initialization. The custom lists are empty here, so the manager's joined text of
 * default and custom markers holds the defaults alone unless a derived class overrides a getter.
 */
#include "wizard/loadfile/CLoadFileDataStore.h"

#include "wizard/loadfile/CLoadFileConstants.h"

// The array bound comes from k_arrLSPDataStoreSize, so a further row compiles only after that
// constant is raised. The last text of a row is its column mapping: the seventh row yields five
// entries, where a non-empty third column starts a document and the fifth carries the path; the
// eighth yields four, with the path third and the document rule on the fourth.
const CLSPDataStore CLoadFileDataStore::k_arrLSPDataStore[k_arrLSPDataStoreSize] = {
    {"CaseCentral", "^", "{none}", "{newline}", "CaseCentral ASCII Load File(*.txt)|*.txt", 0, ""},
    {"Concordance", "[20]", "[254]", "{newline}", "Concordance ASCII Load File(*.dat)|*.dat", 0, ""},
    {"Custom", "{space}", "\"", "{newline}", "All Files (*.*)|*.*", 0, ""},
    {"Lextranet", "|", "^", "{newline}", "Lextranet ASCII Load File(*.txt)|*.txt", 0, ""},
    {"Summation ASCII", ",", "\"", "{newline}", "Summation ASCII Load File(*.txt)|*.txt", 0, ""},
    {"Comma Separated Values", ",", "\"", "{newline}", "Comma Separated Values Load File(*.csv)|*.csv", 0, ""},
    {"IPRO", ",", "{none}", "{newline}", "IPRO ASCII Load File(*.lfp)|*.lfp", 0,
     "[none],[none],%[none],[none],File Path and Name"},
    {"Opticon", ",", "{none}", "{newline}", "Opticon ASCII Load File(*.opt)|*.opt", 0,
     "[none],[none],File Path and Name,%[none]"},
};

std::string CLoadFileDataStore::GetDefaultFieldDelims() { return CLoadFileConstants::k_szDefaultFieldDelims; }
std::string CLoadFileDataStore::GetCustomFieldDelims() { return std::string(); }
std::string CLoadFileDataStore::GetDefaultTextQuals() { return CLoadFileConstants::k_szDefaultTextQuals; }
std::string CLoadFileDataStore::GetCustomTextQuals() { return std::string(); }
std::string CLoadFileDataStore::GetDefaultRowDelims() { return CLoadFileConstants::k_szDefaultRowDelims; }
std::string CLoadFileDataStore::GetCustomRowDelims() { return std::string(); }
std::string CLoadFileDataStore::GetFieldMappings() { return CLoadFileConstants::k_szFieldMappings; }

void CLoadFileDataStore::GetLSPData(std::vector<CLSPDataStore>& formats)
{
    formats.assign(std::begin(k_arrLSPDataStore), std::end(k_arrLSPDataStore));
}

// The argument is ignored, but the getter is called virtually, so a derived class that overrides
// only the getter still has its list returned here.
std::string CLoadFileDataStore::AddCustomFieldDelim(const std::string&) { return GetCustomFieldDelims(); }
std::string CLoadFileDataStore::AddCustomTextQual(const std::string&) { return GetCustomTextQuals(); }
std::string CLoadFileDataStore::AddCustomRowDelim(const std::string&) { return GetCustomRowDelims(); }
void CLoadFileDataStore::SaveLSPData(const std::vector<CLSPDataStore>&) {}
