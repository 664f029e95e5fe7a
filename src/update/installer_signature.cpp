/*
 * Checks detached Ed25519 signatures with OpenSSL against a public key given as 64 hexadecimal
 * digits. ParsePublicKey turns the text into 32 raw bytes and is the only check of the key.
 * VerifySignature builds an OpenSSL key from those bytes and verifies a byte range in one call.
 * VerifyInstallerSignature maps the file read-only through MappedFile and passes its bytes on,
 * after checking the sizes first, so that a bad signature or key never opens the file.
 */
#include "update/installer_signature.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <openssl/evp.h>

namespace {
constexpr size_t PublicKeyBytes = 32;

bool ParsePublicKey(const wxString& hex, unsigned char key[PublicKeyBytes])
{
    if (hex.length() != 2 * PublicKeyBytes) return false;
    for (size_t i = 0; i < 2 * PublicKeyBytes; ++i) {
        const wxUniChar c = hex[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c.GetValue() - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c.GetValue() - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c.GetValue() - 'A' + 10;
        else
            return false;
        // Even positions set the high nibble and odd ones add the low nibble: for "4f", i=0 stores
        // 0x40 and i=1 makes it 0x4f.
        key[i / 2] = static_cast<unsigned char>(i % 2 ? key[i / 2] | digit : digit << 4);
    }
    return true;
}

// The file's bytes, mapped rather than read: an installer may be hundreds of megabytes, and Ed25519 signs the
// whole message at once.
class MappedFile
{
public:
    explicit MappedFile(const wxString& path)
    {
        // O_NOFOLLOW makes a symbolic link at the path fail to open instead of being followed; any
        // failure here leaves m_ok false.
        const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            m_size = static_cast<size_t>(info.st_size);
            // mmap refuses a length of zero, so an empty file is accepted without a mapping, and
            // Bytes then points at a static byte rather than null.
            if (m_size == 0)
                m_ok = true;
            else {
                m_bytes = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
                m_ok = m_bytes != MAP_FAILED;
                if (!m_ok) m_bytes = nullptr;
            }
        }
        // The mapping stays valid after its descriptor is closed, and munmap in the destructor
        // releases it.
        close(fd);
    }
    ~MappedFile()
    {
        if (m_bytes) munmap(m_bytes, m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsOk() const { return m_ok; }
    const unsigned char* Bytes() const
    {
        static const unsigned char none = 0;
        return m_bytes ? static_cast<const unsigned char*>(m_bytes) : &none;
    }
    size_t Size() const { return m_size; }

private:
    void* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_ok = false;
};
} // namespace

bool IsInstallerPublicKey(const wxString& publicKeyHex)
{
    unsigned char key[PublicKeyBytes];
    return ParsePublicKey(publicKeyHex, key);
}

bool VerifySignature(const unsigned char* bytes, size_t size, const std::string& signature,
                     const wxString& publicKeyHex)
{
    unsigned char raw[PublicKeyBytes];
    if (signature.size() != InstallerSignatureBytes || !ParsePublicKey(publicKeyHex, raw)) return false;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, PublicKeyBytes), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 hashes the message itself: no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), bytes, size) == 1;
}

bool VerifyInstallerSignature(const wxString& path, const std::string& signature,
                              const wxString& publicKeyHex)
{
    if (signature.size() != InstallerSignatureBytes || !IsInstallerPublicKey(publicKeyHex)) return false;
    const MappedFile file(path);
    return file.IsOk() && VerifySignature(file.Bytes(), file.Size(), signature, publicKeyHex);
}
