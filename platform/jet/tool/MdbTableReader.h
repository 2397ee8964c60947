#pragma once
// The rows of a Jet file through mdbtools, opened read-only.
#include "platform/jet/JetRows.h"

#include <memory>
#include <string>

namespace jet {

class CMdbTableReader : public ITableReader {
public:
    CMdbTableReader();
    ~CMdbTableReader() override;
    CMdbTableReader(const CMdbTableReader&) = delete;
    CMdbTableReader& operator=(const CMdbTableReader&) = delete;

    // False with the reason when the file is no Jet file mdbtools can open.
    bool Open(const std::string& path, std::string& error);

    bool TableNames(std::vector<std::string>& names, std::string& error) override;
    bool OpenTable(const std::string& name, std::vector<Column>& columns, std::string& error) override;
    int NextRow(std::vector<Value>& row, std::string& error) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace jet
