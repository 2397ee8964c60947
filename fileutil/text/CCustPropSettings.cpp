/*
 * Keeps seven named settings in one table and turns them into entry objects that are loaded, saved
 * and looked up. The constructors build one entry for each table row, holding its default; Load
 * then refreshes the values and Save writes back those that are not read-only. GetInt and
 * GetString go from the index to the row's name and then to the entry of that name, while the
 * static look-ups answer from the table alone.
 */
#include "fileutil/text/CCustPropSettings.h"

namespace {
// Only the default that matches isString is used. In a string row defString must not be null,
// because a std::string is built from it.
struct Row {
    int index;
    const char* name;
    bool isString;
    int defInt;
    const char* defString;
    bool readOnly;
};
const Row kTable[] = {
    {0, "ThousandsSeparatorsCurrency", false, 1, nullptr, false},
    {1, "DecimalSeparatorsCurrency", false, 2, nullptr, false},
    {2, "ThousandsSeparatorsDecimal", false, 1, nullptr, false},
    {3, "DecimalSeparatorsDecimal", false, 2, nullptr, false},
    {4, "ThousandsSeparatorsInteger", false, 1, nullptr, false},
    {5, "PEXImportAll", false, 0, nullptr, true},
    {6, "CurrencySymbol", true, 0, "$", false},
};

const Row* FindRow(int index, bool isString)
{
    for (const auto& row : kTable)
        if (row.index == index && row.isString == isString)
            return &row;
    return nullptr;
}

// Integer rows are tried first, so an index present in both kinds would give the integer row; in
// this table each index occurs once.
const Row* FindAny(int index)
{
    const Row* row = FindRow(index, false);
    return row ? row : FindRow(index, true);
}
} // namespace

CCustPropSettings::CCustPropSettings()
{
    InitDefaults();
}

CCustPropSettings::CCustPropSettings(const std::string& caseName) : m_strCaseName(caseName)
{
    InitDefaults();
}

CCustPropSettings::CCustPropSettings(const CCustPropSettings& other) : CZelSettings(), m_entries(other.m_entries) {}

void CCustPropSettings::InitDefaults()
{
    for (const auto& row : kTable) {
        if (row.isString)
            m_entries.push_back(std::make_shared<CCustPropRegEntryStr>(row.name, row.defString, row.readOnly));
        else
            m_entries.push_back(std::make_shared<CCustPropRegEntryInt>(row.name, row.defInt, row.readOnly));
    }
}

const char* CCustPropSettings::GetSectionName()
{
    // The text is kept in a member so that the returned pointer stays good until the next call or
    // the end of the object.
    m_strSection = m_strCaseName.empty() ? "CustomPropertySettings" : "CaseCustomPropertySettings\\" + m_strCaseName;
    return m_strSection.c_str();
}

bool CCustPropSettings::Load(const char* iniFile)
{
    CZelSettings::Load(iniFile);
    // The value held so far is passed as the default of each read. Read-only entries are loaded
    // like the others.
    for (auto& entry : m_entries) {
        if (auto* s = dynamic_cast<CCustPropRegEntryStr*>(entry.get())) {
            QVFC::LString value;
            ReadString(s->m_name.c_str(), value, s->m_value.c_str(), 255);
            s->m_value = value;
        } else if (auto* i = dynamic_cast<CCustPropRegEntryInt*>(entry.get())) {
            ReadInt(i->m_name.c_str(), i->m_value, i->m_value);
        }
    }
    return true;
}

bool CCustPropSettings::Save(const char* iniFile)
{
    CZelSettings::Save(iniFile);
    for (const auto& entry : m_entries) {
        if (entry->m_readOnly)
            continue;
        if (auto* s = dynamic_cast<CCustPropRegEntryStr*>(entry.get()))
            WriteString(s->m_name.c_str(), s->m_value.c_str());
        else if (auto* i = dynamic_cast<CCustPropRegEntryInt*>(entry.get()))
            WriteInt(i->m_name.c_str(), i->m_value);
    }
    return true;
}

// False, with the target untouched, for an unknown index, a null pointer or a value of the other
// kind: index 6 finds the row CurrencySymbol, whose entry then fails the cast to the integer type.
bool CCustPropSettings::GetInt(int index, int* value) const
{
    const Row* row = FindAny(index);
    if (!row || !value)
        return false;
    for (const auto& entry : m_entries)
        if (entry->m_name == row->name) {
            auto* i = dynamic_cast<CCustPropRegEntryInt*>(entry.get());
            if (!i)
                return false;
            *value = i->m_value;
            return true;
        }
    return false;
}

bool CCustPropSettings::GetString(int index, std::string* value) const
{
    const Row* row = FindAny(index);
    if (!row || !value)
        return false;
    for (const auto& entry : m_entries)
        if (entry->m_name == row->name) {
            auto* s = dynamic_cast<CCustPropRegEntryStr*>(entry.get());
            if (!s)
                return false;
            *value = s->m_value;
            return true;
        }
    return false;
}

int CCustPropSettings::GetDefaultInt(int index)
{
    const Row* row = FindRow(index, false);
    // An index without an integer row, such as 6, gives 7, which no row has as its default.
    return row ? row->defInt : 7;
}

std::string CCustPropSettings::GetDefaultString(int index)
{
    const Row* row = FindRow(index, true);
    return row ? row->defString : "";
}

const char* CCustPropSettings::GetValueName(int index)
{
    const Row* row = FindAny(index);
    return row ? row->name : nullptr;
}

bool CCustPropSettings::IsReadOnly(int index)
{
    const Row* row = FindAny(index);
    return row && row->readOnly;
}
