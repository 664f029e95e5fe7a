/*
 * Hashes a file in 64 KiB chunks through OpenSSL's EVP interface into lower-case hexadecimal, and
 * compares a listed digest with it; any open, read or hashing failure gives an empty text, which
 * SameDigest never matches.
 */
#include "update/file_digest.h"

#include <cstdio>
#include <memory>

#include <openssl/evp.h>

wxString FileSha256(const wxString& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.fn_str(), "rb"), &fclose);
    if (!file) return wxString();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return wxString();
    unsigned char buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, file.get())) > 0)
        if (EVP_DigestUpdate(context.get(), buffer, read) != 1) return wxString();
    // fread returns 0 both at the end and on an error; only ferror tells them apart, so a failed
    // read is not hashed as a short file.
    if (ferror(file.get())) return wxString();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return wxString();
    wxString text;
    for (unsigned int i = 0; i < length; ++i)
        text += wxString::Format("%02x", digest[i]);
    return text;
}

bool SameDigest(const wxString& expected, const wxString& actual)
{
    wxString a = expected;
    a.Trim(true).Trim(false);
    return !a.empty() && a.Length() == 64 && a.Lower() == actual.Lower();
}
