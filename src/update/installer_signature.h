// The detached Ed25519 signatures the update list and the installer come with, checked against the public
// key built into the program: the update server's word alone never starts anything.
#pragma once

#include <string>

#include <wx/string.h>

// An Ed25519 signature is 64 bytes, a public key 32.
constexpr size_t InstallerSignatureBytes = 64;

// Whether the text is a public key: the key's 32 raw bytes as 64 hexadecimal digits.
bool IsInstallerPublicKey(const wxString& publicKeyHex);

// Whether the signature is the key's signature of the bytes; false for a signature of the wrong size or a
// key that is no key.
bool VerifySignature(const unsigned char* bytes, size_t size, const std::string& signature,
                     const wxString& publicKeyHex);

// The same for the file's bytes; also false for a file that cannot be read.
bool VerifyInstallerSignature(const wxString& path, const std::string& signature,
                              const wxString& publicKeyHex);
