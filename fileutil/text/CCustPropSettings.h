/*
 * Declares a settings group whose values live in a list of named entries, with one class for
 * integers and one for strings. Callers address a value by its index, and Load and Save tell the
 * entry kinds apart by their dynamic type. The entries are held by shared_ptr, so after a copy a
 * Load on either object changes the values both return.
 */
#pragma once
// How numeric custom-property values are written: digit-group and fraction separators of
// currency, decimal and integer values and the currency symbol, in the section
// "CustomPropertySettings" (or "CaseCustomPropertySettings\<case>") of the settings root.
#include "foundation/settings/CZelSettings.h"

#include <memory>
#include <string>
#include <vector>

class CCustPropSettings : public CZelSettings {
public:
    // These numbers match the index column of the table in the source file and must change
    // together with it; CDecimal::LoadSettings passes 0 to 4 as plain numbers.
    enum Index {
        kThousandsCurrency = 0,
        kDecimalCurrency = 1,
        kThousandsDecimal = 2,
        kDecimalDecimal = 3,
        kThousandsInteger = 4,
        kPexImportAll = 5,
        kCurrencySymbol = 6,
    };

    class CCustPropRegEntry {
    public:
        CCustPropRegEntry(std::string name, bool readOnly) : m_name(std::move(name)), m_readOnly(readOnly) {}
        // Being virtual, it also makes the type polymorphic, which the dynamic_casts on entries
        // need.
        virtual ~CCustPropRegEntry() = default;
        std::string m_name;
        bool m_readOnly;
    };
    class CCustPropRegEntryInt : public CCustPropRegEntry {
    public:
        CCustPropRegEntryInt(std::string name, int value, bool readOnly)
            : CCustPropRegEntry(std::move(name), readOnly), m_value(value)
        {
        }
        int m_value;
    };
    class CCustPropRegEntryStr : public CCustPropRegEntry {
    public:
        CCustPropRegEntryStr(std::string name, std::string value, bool readOnly)
            : CCustPropRegEntry(std::move(name), readOnly), m_value(std::move(value))
        {
        }
        std::string m_value;
    };

    CCustPropSettings();
    explicit CCustPropSettings(const std::string& caseName);
    // Shares the other's entry objects.
    CCustPropSettings(const CCustPropSettings& other);
    ~CCustPropSettings() override = default;

    bool Save(const char* iniFile) override;
    bool Load(const char* iniFile) override;
    const char* GetSectionName() override;
    // Appends without clearing, so a second call would add a second set. The constructors call it,
    // and from there an override in a derived class is not reached.
    virtual void InitDefaults();

    bool GetInt(int index, int* value) const;
    bool GetString(int index, std::string* value) const;
    static int GetDefaultInt(int index);
    static std::string GetDefaultString(int index);
    static const char* GetValueName(int index);
    static bool IsReadOnly(int index);

private:
    // Empty selects the general section, a name that case's own.
    std::string m_strCaseName;
    std::string m_strSection;
    std::vector<std::shared_ptr<CCustPropRegEntry>> m_entries;
};
