#pragma once
// A password kept only in enciphered text form: Blowfish over the text padded with blanks to at
// least 16 bytes and to a multiple of 8, then base-64.
#include "foundation/crypto/LBlowfish.h"
#include "foundation/text/LString.h"

#include <memory>

namespace QVFC {

class LPassword {
public:
    LPassword() = default;
    LPassword(const LString& text, bool encoded);
    LPassword(const char* text, bool encoded);
    LPassword(const LPassword& other);
    virtual ~LPassword();

    // Takes the other's enciphered text (trimmed); the own cipher stays as it is.
    LPassword& operator=(const LPassword& other);
    LPassword& operator=(const LString& clearText);
    LPassword& operator=(const char* clearText);
    bool operator==(const LPassword& other) const { return m_encoded == other.m_encoded; }

    // The whole text is enciphered, a NUL in it included; the C-string form ends at its NUL.
    void SetClearText(const LString& text);
    void SetClearText(const char* text);
    LString GetClearText() const;
    void SetEncoded(const LString& text);
    void SetEncoded(const char* text);
    const LString& GetEncoded() const { return m_encoded; }
    LString GetEncodedCopy() const { return m_encoded; }
    // Empties the password and keys an own cipher with the key; a null key or a length of 0
    // returns it to the built-in cipher.
    void SetKey(const void* key, int length);
    void Clear() { m_encoded.clear(); }
    // Pads the clear text as PadPasswordText does, and answers as it does.
    int AddPadding();
    void RemovePadding();

    // The key of the built-in cipher: the installation's "PasswordKey" setting or its default.
    static LString BuiltInKey();

private:
    const LBlowfish& Cipher() const;
    void Encipher(const char* text, size_t length);
    LString m_encoded;
    std::unique_ptr<LBlowfish> m_cipher;
};

constexpr char kPasswordPadMarker = '\x01';

// Pads a short text with the marker byte and random characters to 20 characters: 0 when padded
// (or already padded), 1 when 20 characters or more, 2 when 19 (only the marker added), -1
// (the text unchanged) when the random source failed.
int PadPasswordText(LString& text);
void StripPasswordPadding(LString& text);
// count characters from '!' to '}' drawn from the system's strong random source; false (out
// unchanged) when the source failed.
bool RandomPrintable(unsigned count, LString& out);
// The password of accounts that sign in through the directory: the installation's
// "DirectoryDefaultPassword" setting, by default "QMPlinthy".
LString DirectoryDefaultPassword();

} // namespace QVFC
