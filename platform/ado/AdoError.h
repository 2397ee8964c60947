#pragma once
// The COM error the layer raises: a result code, a description and the engine's own code.
#include "platform/win/WinTypes.h"

#include <exception>
#include <string>

namespace ado {

class ComError : public std::exception {
public:
    explicit ComError(HRESULT hr, std::string description = {}, int nativeError = 0,
                      std::string sqlState = {}, bool nothingApplied = true);

    HRESULT Error() const { return m_hr; }
    const std::string& Description() const { return m_description; }
    // The engine's own code: SQLite's extended result code, or PostgreSQL's SQLSTATE read as
    // a base-36 number (sqlState() holds the text).
    int NativeError() const { return m_native; }
    const std::string& SqlState() const { return m_sqlState; }
    // False when part of the failed batch may have taken effect, so running it again could
    // apply that part twice.
    bool NothingApplied() const { return m_nothingApplied; }
    std::string ErrorMessage() const;
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    HRESULT m_hr;
    std::string m_description;
    int m_native;
    std::string m_sqlState;
    bool m_nothingApplied;
};

// One entry of a connection's error list.
struct ErrorInfo {
    std::string description;
    int nativeError = 0;
    std::string sqlState;
    HRESULT number = 0;
};

} // namespace ado

using _com_error = ado::ComError;
