#pragma once
// File-level tests of portable transcript files, run on a path without a reader.
#include <cstdint>
#include <string>

// The marker at L - 12 of an enciphered (password-protected) file.
constexpr uint32_t kTxEncipheredMarker = 0xE79A45C9u;

// True when the int32 at L - 12 is the encipherment marker.
bool TxIsEnciphered(const char* path);
// True when the int32 at L - 8 equals the CRC-32 of the bytes before it.
bool TxCheckEnvelopeCrc(const char* path);
// Protected files are keyed with the password in upper case, at most 16 characters, and their
// check record holds that same text.
std::string TxCipherKey(const char* password);
// True when the password check record at L - 28 deciphers, with the password's key, to the
// password's stored form (compared without regard to case), so a password longer than 16
// characters opens the file it was set on. Keys a cipher of its own on every call.
bool TxCheckPassword(const char* path, const char* password);
// CRC-32 of the bytes [from, to) of an open descriptor, read in 8192-byte pieces; false when a
// read fails.
bool TxFileCrc(int fd, int64_t from, int64_t to, uint32_t* crc);
// The content test of an envelope: a Windows executable header (PE, or NE with the module name
// "ENVELOPE" in any case) and a CRC at L - 8 over the bytes before it.
bool TxIsEnvelopeByContent(const char* path);
