#pragma once
// The foundation's exception family. Thrown by value, caught by reference.
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVFC {

class LException {
public:
    LException() = default;
    LException(const LException&) = default;
    LException& operator=(const LException&) = default;
    virtual ~LException() = default;
    virtual LString Message() const { return LString(); }
};

class LFileException : public LException {
public:
    LFileException() = default;
    explicit LFileException(const char* text) : m_message(text ? text : "") {}
    explicit LFileException(const LString& text) : m_message(text) {}
    LString Message() const override { return m_message; }

private:
    LString m_message;
};

class LSystemException : public LException {
public:
    // The current errno and the C library's text for it.
    LSystemException();
    // The text followed directly by the C library's text for errno when errno is not 0.
    explicit LSystemException(const char* text);
    explicit LSystemException(const LString& text);
    LString Message() const override { return m_message; }
    virtual int ErrorCode() const { return m_errorCode; }

protected:
    struct ForSubclass {};
    // The form for subclasses: code and message are filled by them.
    explicit LSystemException(ForSubclass) {}
    int m_errorCode = 0;
    LString m_message;
};

class LWin32Exception : public LSystemException {
public:
    // The calling thread's last-error value; prefix ": " text, or the text alone.
    explicit LWin32Exception(const char* prefix);
    LWin32Exception(uint32_t code, const char* prefix);

private:
    void Fill(uint32_t code, const char* prefix);
};

// The C library's text for an errno value, cut to 93 characters, as the buffer on Windows held.
LString ErrnoText(int err);

} // namespace QVFC
