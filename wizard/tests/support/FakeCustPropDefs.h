/*
 * Keeps everything in memory: a test fills `definitions` and `answers`, hands the object over as
 * an ICustPropDefCollection and reads `inserted` afterwards. InsertValue does not look at
 * `definitions`, so a value for an unknown ID is taken as well. The XML methods and
 * ForwardToManager simply answer false.
 */
#pragma once
// A case's custom property definitions as the wizards' tests need them: named definitions with
// their types, and InsertValue recording each value and answering the scripted messages.
#include "kestrindb/services/CustPropDefInfo.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CFakeWizardCustPropDefs : public ICustPropDefCollection,
                                public std::enable_shared_from_this<CFakeWizardCustPropDefs> {
public:
    bool WriteXML(CXmlStream*) const override { return false; }
    bool ReadXML(XMLDoc*, const IXMLDOMNodePtr&) override { return false; }
    bool ReadXML(const char*) override { return false; }
    bool InsertValue(unsigned long custPropId, unsigned long itemId, const CString& title, const CString& value,
                     std::vector<CString>& messages, std::vector<int>& codes) const override
    {
        // Recorded before the answer is decided, so refused values appear in `inserted` too.
        inserted.emplace_back(custPropId, itemId, title.GetString(), value.GetString());
        for (const auto& [text, code] : answers) {
            messages.emplace_back(text);
            codes.push_back(code);
        }
        // Any scripted message makes the insertion fail, whatever its code.
        return answers.empty();
    }
    bool Get(std::shared_ptr<ICustPropDefCollection>& out) override
    {
        // Needs an object already owned by a shared_ptr; one on the stack makes shared_from_this
        // throw.
        out = shared_from_this();
        return true;
    }
    bool GetDefinitionsForItemType(std::map<long, std::pair<CCustPropType, CString>>& out) override
    {
        // Adds to the caller's map without clearing it; an ID already there is overwritten.
        for (const auto& [id, definition] : definitions)
            out[id] = {definition.first, CString(definition.second)};
        return true;
    }
    bool ForwardToManager(int32_t, int32_t, int32_t) override { return false; }

    std::map<long, std::pair<CCustPropType, std::string>> definitions;
    std::vector<std::pair<std::string, int>> answers;
    // Mutable because InsertValue is const.
    mutable std::vector<std::tuple<unsigned long, unsigned long, std::string, std::string>> inserted;
};
