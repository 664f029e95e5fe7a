/*
 * Reads and writes the document's text format through buffered byte streams. DStreamIn keeps a
 * window of a file, or all of an in-memory copy, and reads words, lines, numbers and raw bytes
 * from it; fast paths parse straight from the window when a whole token is buffered, and copying
 * paths refill it otherwise. DStreamOut collects output in a buffer that goes to its FILE on
 * overflow and on Flush, GetFILE and Close. Numbers follow C-library scanning and a six-digit
 * general format, and FindSection finds a header written by WriteSection by rescanning from the
 * start. A failed read or write clears the OK state, and most calls then do nothing until
 * ClearError.
 */
#include "model/stream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "base/regular_file.h"
#include "model/encoding.h"

namespace {

// A file is read in windows of kBufferSize bytes; number words are cut to kNumberWordBytes bytes
// and section lines to kSectionLineBytes.
constexpr size_t kBufferSize = 64 * 1024;
constexpr size_t kNumberWordBytes = 99;
constexpr size_t kSectionLineBytes = 999;

uint64_t NextOpenId()
{
    // Each Open or OpenMemory gets a new value, starting at 1, so two opens never share an id.
    static uint64_t last = 0;
    return ++last;
}

// The leading decimal digits of a word as the C library's strtol/strtoul read them: an optional
// sign, then digits; the magnitude saturates at 2^64 - 1.
struct LeadingInteger
{
    bool found = false;
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;
};

LeadingInteger ParseLeadingInteger(const char* p, size_t n)
{
    LeadingInteger r;
    size_t i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
        r.negative = p[i] == '-';
        ++i;
    }
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        r.found = true;
        const uint64_t digit = static_cast<uint64_t>(p[i] - '0');
        // This test keeps magnitude * 10 + digit at most 2^64 - 1. Once it fails, the magnitude
        // stops growing and overflow is set, and the callers saturate. No whitespace is skipped
        // here, and a lone sign finds nothing.
        if (r.magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            r.overflow = true;
        else
            r.magnitude = r.magnitude * 10 + digit;
    }
    return r;
}

// "%d" and "%ld": strtol into a 64-bit long (saturating), then the low 32 bits.
int32_t ScanSigned(const char* p, size_t n)
{
    const LeadingInteger r = ParseLeadingInteger(p, n);
    if (!r.found) return 0;
    // Clamps to [-2^63, 2^63 - 1], then keeps the low 32 bits. Example: "99999999999999999999"
    // clamps to 2^63 - 1, whose low half is 0xFFFFFFFF, giving -1; "4294967296" gives 0.
    const uint64_t limit = r.negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    uint64_t m = (r.overflow || r.magnitude > limit) ? limit : r.magnitude;
    const uint64_t bits = r.negative ? (~m + 1) : m;
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// "%u" and "%lu": strtoul (negated modulo 2^64, saturating), then the low 32 bits.
uint32_t ScanUnsigned(const char* p, size_t n)
{
    const LeadingInteger r = ParseLeadingInteger(p, n);
    if (!r.found) return 0;
    // Example: "-1" negates to 2^64 - 1, whose low half is 4294967295. An overflowing negative
    // word saturates to the maximum without negation and gives the same.
    uint64_t bits = r.overflow ? std::numeric_limits<uint64_t>::max() : r.magnitude;
    if (r.negative && !r.overflow) bits = ~bits + 1;
    return static_cast<uint32_t>(bits);
}

template <typename T> size_t FormatInteger(char* buffer, T value)
{
    // The buffer must hold 32 bytes, room for any 64-bit integer.
    const auto result = std::to_chars(buffer, buffer + 32, value);
    return static_cast<size_t>(result.ptr - buffer);
}

} // namespace

double ParseLeadingDouble(const char* p, size_t n)
{
    // The extraction of a double from a C-locale stream: sign, digits, an optional point and
    // fraction, an optional exponent; an exponent mark without digits makes the whole word fail.
    size_t i = 0;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
        negative = p[i] == '-';
        ++i;
    }
    // The digits are parsed from after the sign and negated afterwards, since from_chars accepts
    // no leading '+'.
    const size_t start = i;
    size_t digits = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i, ++digits;
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i, ++digits;
    }
    // A word with no digit, such as "." or "-e5", gives 0.0.
    if (digits == 0) return 0.0;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (p[j] == '+' || p[j] == '-')) ++j;
        // Example: "1e" and "2e+" give 0.0, not 1 or 2, while "1.5x" stops at x and gives 1.5.
        if (j >= n || p[j] < '0' || p[j] > '9') return 0.0;
        while (j < n && p[j] >= '0' && p[j] <= '9')
            ++j;
        i = j;
    }
    double value = 0.0;
    const auto result = std::from_chars(p + start, p + i, value, std::chars_format::general);
    // Text out of range, such as an exponent of 999, gives 0.0 rather than an infinity.
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

std::string FormatDouble(double value)
{
    char buffer[64];
    // Six significant digits in the shorter of fixed or exponent form: 3.14159265 gives "3.14159"
    // and 1234567 gives "1.23457e+06".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    if (!buffer || size == 0) return -1;
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // Returns the bytes actually stored: a truncated result counts size - 1, not the length
    // vsnprintf wanted.
    return std::min(n, static_cast<int>(size) - 1);
}

DStream::~DStream() = default;

FILE* DStream::GetFILE()
{
    // The base has no FILE; derived streams that have one override this.
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// DStreamIn

DStreamIn::DStreamIn() = default;

DStreamIn::~DStreamIn()
{
    Close();
}

bool DStreamIn::Open(const wxString& path)
{
    Close();
    // Only a regular file is read: a device gives bytes for ever, a pipe blocks, and a kernel file
    // may do either.
    struct stat info;
    const int fd = OpenRegularFile(path, &info);
    if (fd < 0) return false;
    // Until fdopen succeeds, the descriptor is held here and is closed on failure.
    FILE* fp = fdopen(fd, "rb");
    if (!fp) {
        close(fd);
        return false;
    }
    m_stream = std::make_unique<wxFFileInputStream>(fp); // owns the file from here on
    m_fp = fp;
    // The size from the stat taken at opening bounds Seek and GetRemaining, even if the file
    // changes afterwards.
    m_size = static_cast<long>(info.st_size);
    m_buffer.resize(kBufferSize);
    // The window starts empty, so the first read fills it.
    m_cur = m_end = m_buffer.data();
    m_bufferStart = 0;
    m_memory = false;
    m_open = m_ok = true;
    m_endReached = false;
    m_openId = NextOpenId();
    return IsOk();
}

bool DStreamIn::OpenMemory(const void* data, size_t size)
{
    Close();
    m_buffer.reserve(std::max<size_t>(size, 1)); // never a null window, even for no bytes
    if (size)
        m_buffer.assign(static_cast<const unsigned char*>(data),
                        static_cast<const unsigned char*>(data) + size);
    // The whole input is one window starting at offset 0, so Fill never runs for it and every
    // valid Seek only moves the cursor.
    m_cur = m_buffer.data();
    m_end = m_cur + size;
    m_bufferStart = 0;
    m_size = static_cast<long>(size);
    m_memory = true;
    m_open = m_ok = true;
    m_endReached = false;
    m_openId = NextOpenId();
    return true;
}

bool DStreamIn::Close()
{
    m_stream.reset();
    m_fp = nullptr;
    m_open = m_ok = m_memory = m_endReached = false;
    m_buffer.clear();
    // shrink_to_fit releases the 64 KiB window or the memory copy.
    m_buffer.shrink_to_fit();
    m_cur = m_end = nullptr;
    m_bufferStart = 0;
    m_size = 0;
    return true;
}

void DStreamIn::ClearError()
{
    if (!m_open) return;
    // Only a failed read leaves the file's flags set (a seek clears the end-of-file flag anyway).
    if (m_fp && !m_ok) clearerr(m_fp);
    m_ok = true;
}

FILE* DStreamIn::GetFILE()
{
    if (!m_fp) return nullptr;
    if (IsOk()) {
        // The FILE has read ahead of the logical position by the rest of the window. It is moved
        // back there and the window emptied, so the next read refills from wherever the caller
        // leaves the FILE.
        const long pos = Tell();
        fseek(m_fp, pos, SEEK_SET);
        m_bufferStart = pos;
        m_cur = m_end = m_buffer.data();
    }
    return m_fp;
}

bool DStreamIn::Fill()
{
    if (m_memory || !m_fp) return false;
    // The new window starts where the old one ended. On end or error n is 0, the window is empty,
    // and changing the OK state is left to the caller.
    m_bufferStart += static_cast<long>(m_end - m_buffer.data());
    const size_t n = fread(m_buffer.data(), 1, m_buffer.size(), m_fp);
    m_cur = m_buffer.data();
    m_end = m_cur + n;
    return n > 0;
}

bool DStreamIn::Seek(long pos)
{
    if (!IsOk() || pos < 0 || pos > m_size) return false;
    const long windowEnd = m_bufferStart + static_cast<long>(m_end - m_buffer.data());
    // A target inside the window, its end included, only moves the cursor; memory input always
    // lands here because its window is all of it.
    if (pos >= m_bufferStart && pos <= windowEnd) {
        m_cur = m_buffer.data() + (pos - m_bufferStart);
        return true;
    }
    // A seek outside the window empties it, so the next read fills from pos.
    if (m_memory || fseek(m_fp, pos, SEEK_SET) != 0) return false;
    m_bufferStart = pos;
    m_cur = m_end = m_buffer.data();
    return true;
}

long DStreamIn::Tell() const
{
    if (!IsOk()) return -1;
    return m_bufferStart + static_cast<long>(m_cur - m_buffer.data());
}

size_t DStreamIn::GetRemaining() const
{
    if (!IsOk()) return 0;
    const long pos = Tell();
    // m_size was taken at opening, so bytes appended to the file since then do not count.
    return pos < m_size ? static_cast<size_t>(m_size - pos) : 0;
}

int DStreamIn::GetC()
{
    if (!IsOk()) return -1;
    const int c = PeekByte();
    if (c >= 0) ++m_cur;
    return c;
}

size_t DStreamIn::ReadBytes(void* out, size_t n)
{
    if (!IsOk() || n == 0 || !out) return 0;
    unsigned char* dest = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < n) {
        // A short read marks both the end and a failure; done tells how much arrived.
        if (m_cur == m_end && !Fill()) {
            m_ok = false;
            m_endReached = true;
            break;
        }
        const size_t chunk = std::min(n - done, static_cast<size_t>(m_end - m_cur));
        memcpy(dest + done, m_cur, chunk);
        m_cur += chunk;
        done += chunk;
    }
    return done;
}

void DStreamIn::Skip(size_t maxCount, int delimiter)
{
    if (!IsOk()) return;
    // Consumes up to maxCount bytes, the delimiter included when met; the end of input stops it
    // early.
    for (size_t count = 0; count < maxCount; ++count) {
        const int c = PeekByte();
        if (c < 0) return;
        ++m_cur;
        if (c == delimiter) return;
    }
}

void DStreamIn::SkipWhitespaceAcrossFills()
{
    for (;;) {
        // Skips within the window, then lets PeekByte fetch more; the loop ends at a
        // non-whitespace byte or at the end of input.
        while (m_cur < m_end && IsStreamWhitespace(*m_cur))
            ++m_cur;
        if (m_cur < m_end) return;
        if (PeekByte() < 0) return;
    }
}

void DStreamIn::SkipOneWhitespace()
{
    if (!IsOk()) return;
    const int c = PeekByte();
    if (c >= 0 && IsStreamWhitespace(c)) ++m_cur;
}

size_t DStreamIn::ReadRawWord(char* out, size_t maxBytes)
{
    if (!IsOk() || !out || maxBytes == 0) return 0;
    SkipWhitespace();
    if (!IsOk()) return 0;
    size_t stored = 0;
    for (;;) {
        // Scan the buffered bytes in one go; the bytes of a word past maxBytes are consumed and dropped.
        const unsigned char* p = m_cur;
        while (p < m_end && !IsStreamWhitespace(*p))
            ++p;
        const size_t chunk = std::min(static_cast<size_t>(p - m_cur), maxBytes - stored);
        if (chunk) memcpy(out + stored, m_cur, chunk);
        stored += chunk;
        m_cur = p;
        // A word that ends inside the window is done; one that reaches the window's end goes on
        // after a refill, or ends with the input. Example: maxBytes 3 and "abcdef x" store "abc"
        // and leave the cursor before " x". The stored bytes are not null-terminated.
        if (p < m_end) break;
        if (PeekByte() < 0) break;
    }
    return stored;
}

size_t DStreamIn::ReadRawWord(std::string& out, size_t maxBytes)
{
    out.resize(maxBytes);
    const size_t n = maxBytes ? ReadRawWord(&out[0], maxBytes) : 0;
    out.resize(n);
    return n;
}

bool DStreamIn::ReadWord(wxString& out, size_t maxChars)
{
    if (!IsOk() || maxChars == 0) return false;
    // UTF-8 takes at most four bytes per character, so the 400 stack bytes serve any maxChars up
    // to 100.
    const size_t maxBytes = 4 * maxChars;
    char stackBuffer[400];
    std::string heap;
    char* bytes = stackBuffer;
    if (maxBytes > sizeof stackBuffer) {
        heap.resize(maxBytes);
        bytes = &heap[0];
    }
    const size_t n = ReadRawWord(bytes, maxBytes);
    // The word is consumed even when it is rejected. A longer word is cut at maxBytes, which can
    // split a character and fail validation. Example: maxChars 2 and "abcdefghij" keep 8 bytes,
    // that is 8 characters, so the answer is false.
    if (n == 0 || !IsValidUtf8(bytes, n) || CountUtf8Chars(bytes, n) > maxChars) return false;
    DecodeUtf8Into(bytes, n, out);
    return true;
}

bool DStreamIn::ReadRawLine(char* out, size_t maxBytes, size_t* length)
{
    if (!IsOk() || !out || maxBytes == 0) return false;
    size_t stored = 0;
    int breakChar = -1;
    for (;;) {
        const unsigned char* p = m_cur;
        // Stops at CR or LF; as in ReadRawWord, the bytes past maxBytes are consumed and dropped.
        while (p < m_end && *p != '\r' && *p != '\n')
            ++p;
        const size_t chunk = std::min(static_cast<size_t>(p - m_cur), maxBytes - stored);
        if (chunk) memcpy(out + stored, m_cur, chunk);
        stored += chunk;
        m_cur = p;
        if (p < m_end) {
            breakChar = *p;
            ++m_cur;
            break;
        }
        if (PeekByte() < 0) break;
    }
    if (breakChar >= 0) {
        // Join a CR LF or LF CR pair. Finding no byte after the line is the end state, so the
        // last line of the input leaves the stream not OK whatever its break.
        const int next = PeekByte();
        // Only a mixed pair is joined: "a\r\n\r\nb" reads "a", an empty line, then "b", while LF
        // LF counts as two breaks and also yields an empty line.
        if (next >= 0 && next != breakChar && (next == '\r' || next == '\n')) {
            ++m_cur;
            PeekByte();
        }
    }
    // A line that reached the end without a break still succeeds, possibly with length 0; the next
    // call fails because the stream is then not OK.
    if (length) *length = stored;
    return true;
}

bool DStreamIn::ReadRawLine(std::string& out, size_t maxBytes)
{
    out.resize(maxBytes);
    size_t n = 0;
    const bool ok = maxBytes && ReadRawLine(&out[0], maxBytes, &n);
    out.resize(n);
    return ok;
}

bool DStreamIn::ReadLineBytes(size_t maxBytes, std::string& scratch, const char*& bytes, size_t& length)
{
    // Short lines go into m_lineScratch, so bytes is valid only until the next line read; larger
    // limits use the caller's string.
    if (maxBytes <= kStackLineBytes) {
        if (!ReadRawLine(m_lineScratch, maxBytes, &length)) return false;
        bytes = m_lineScratch;
        return true;
    }
    if (!ReadRawLine(scratch, maxBytes)) return false;
    bytes = scratch.data();
    length = scratch.size();
    return true;
}

bool DStreamIn::ReadLine(wxString& out, size_t maxChars)
{
    if (maxChars == 0) return false;
    std::string scratch;
    const char* bytes = nullptr;
    size_t n = 0;
    if (!ReadLineBytes(4 * maxChars, scratch, bytes, n)) return false;
    if (!IsValidUtf8(bytes, n) || CountUtf8Chars(bytes, n) > maxChars) return false;
    DecodeUtf8Into(bytes, n, out);
    return true;
}

bool DStreamIn::ReadLineCP1252(wxString& out, size_t maxChars)
{
    if (maxChars == 0) return false;
    std::string scratch;
    const char* bytes = nullptr;
    size_t n = 0;
    if (!ReadLineBytes(4 * maxChars, scratch, bytes, n)) return false;
    // CP1252 has one byte per character, so a line longer than maxChars fails even though up to 4
    // * maxChars bytes are read; the line is consumed either way.
    if (n > maxChars) return false;
    out = DecodeCp1252(bytes, n);
    return true;
}

size_t DStreamIn::ReadNumberWord(char* word)
{
    // word must have room for kNumberWordBytes bytes; a longer number word is cut there.
    return ReadRawWord(word, kNumberWordBytes);
}

bool DStreamIn::TakeBufferedWord(const char*& word, size_t& length)
{
    SkipWhitespace();
    if (!IsOk()) return false;
    const unsigned char* p = m_cur;
    while (p < m_end && !IsStreamWhitespace(*p))
        ++p;
    // A word that may go on past the buffer takes the copying path.
    if (p == m_end) return false;
    // word points into the window and stays valid only until a read refills it; the length cap
    // matches what ReadNumberWord would keep.
    word = reinterpret_cast<const char*>(m_cur);
    length = std::min(static_cast<size_t>(p - m_cur), kNumberWordBytes);
    m_cur = p;
    return true;
}

bool DStreamIn::TakeBufferedInteger(uint64_t& bits)
{
    SkipWhitespace();
    if (!IsOk()) return false;
    // Eighteen digits stay below 2^63, so neither reader saturates on such a word.
    constexpr ptrdiff_t kMaxDigits = 18;
    const unsigned char* p = m_cur;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    const unsigned char* const digits = p;
    const unsigned char* const limit = std::min(m_end, digits + kMaxDigits);
    uint64_t m = 0;
    while (p < limit && static_cast<unsigned>(*p - '0') <= 9) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    // The fast path needs digits followed by whitespace inside the window; otherwise the cursor
    // stays on the word, past the skipped whitespace, for the slower paths. Example: "12abc "
    // fails here and ReadInt's word path gives 12; "-7 " gives 2^64 - 7, which ReadInt reads as -7
    // and ReadUInt as 4294967289.
    if (p == digits || p == m_end || !IsStreamWhitespace(*p)) return false;
    m_cur = p;
    bits = negative ? ~m + 1 : m;
    return true;
}

bool DStreamIn::TakeName(std::string_view name)
{
    if (!IsOk() || name.empty()) return false;
    const unsigned char* p = m_cur;
    while (p < m_end && IsStreamWhitespace(*p))
        ++p;
    // The name must be followed by a whitespace byte already in the window, and that byte is left
    // unread. On a mismatch the cursor does not move, not even past the leading whitespace.
    if (static_cast<size_t>(m_end - p) <= name.size() || memcmp(p, name.data(), name.size()) != 0 ||
        !IsStreamWhitespace(p[name.size()]))
        return false;
    m_cur = p + name.size();
    return true;
}

bool DStreamIn::TakeBufferedLine(const char*& bytes, size_t& length, size_t maxBytes)
{
    if (!IsOk()) return false;
    // A line longer than maxBytes, or one whose break is not in the window, is left to
    // ReadRawLine.
    const unsigned char* const limit = m_cur + std::min(maxBytes, static_cast<size_t>(m_end - m_cur));
    const unsigned char* p = m_cur;
    while (p < limit && *p != '\r' && *p != '\n')
        ++p;
    // The break, the byte after it and, for a joined CR LF or LF CR pair, one more after that
    // must be buffered for the answer to be ReadRawLine's.
    if (p == limit || m_end - p < 2) return false;
    const unsigned char* next = p + 1;
    // Example: "ab\r\nc" in the window gives "ab" and leaves the cursor on c; when c is not yet
    // buffered, false sends the caller to the slow path.
    if ((*next == '\r' || *next == '\n') && *next != *p) {
        if (m_end - next < 2) return false;
        ++next;
    }
    bytes = reinterpret_cast<const char*>(m_cur);
    length = static_cast<size_t>(p - m_cur);
    m_cur = next;
    return true;
}

DStreamIn& DStreamIn::ReadInt(int32_t& value)
{
    uint64_t bits = 0;
    // Three tiers: an integer parsed in the window, a word taken from the window, then a copied
    // word. For the words it accepts, the first tier agrees with ScanSigned. With no word at all,
    // value is 0.
    if (TakeBufferedInteger(bits)) {
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return *this;
    }
    value = 0;
    const char* buffered = nullptr;
    size_t length = 0;
    if (TakeBufferedWord(buffered, length)) {
        if (length) value = ScanSigned(buffered, length);
        return *this;
    }
    char word[kNumberWordBytes];
    if (const size_t n = ReadNumberWord(word)) value = ScanSigned(word, n);
    return *this;
}

DStreamIn& DStreamIn::ReadUInt(uint32_t& value)
{
    uint64_t bits = 0;
    if (TakeBufferedInteger(bits)) {
        value = static_cast<uint32_t>(bits);
        return *this;
    }
    value = 0;
    const char* buffered = nullptr;
    size_t length = 0;
    if (TakeBufferedWord(buffered, length)) {
        if (length) value = ScanUnsigned(buffered, length);
        return *this;
    }
    char word[kNumberWordBytes];
    if (const size_t n = ReadNumberWord(word)) value = ScanUnsigned(word, n);
    return *this;
}

DStreamIn& DStreamIn::ReadUShort(uint16_t& value)
{
    uint32_t wide = 0;
    ReadUInt(wide);
    // Keeps the low 16 bits of the 32-bit value: 70000 gives 4464.
    value = static_cast<uint16_t>(wide & 0xFFFF);
    return *this;
}

DStreamIn& DStreamIn::ReadLong(int32_t& value)
{
    // Long values are 32 bits here, so they share ReadInt's parsing.
    return ReadInt(value);
}

DStreamIn& DStreamIn::ReadULong(uint32_t& value)
{
    return ReadUInt(value);
}

DStreamIn& DStreamIn::ReadDouble(double& value)
{
    char word[kNumberWordBytes];
    value = 0.0;
    // No in-window fast path: every double goes through a copied word.
    if (const size_t n = ReadNumberWord(word)) value = ParseLeadingDouble(word, n);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// DStreamOut

DStreamOut::DStreamOut() = default;

DStreamOut::~DStreamOut()
{
    Close();
}

bool DStreamOut::Open(const wxString& path, bool append)
{
    Close();
    wxLogNull quiet; // the caller reports a file that does not open
    auto stream = std::make_unique<wxFFileOutputStream>(path, append ? "ab" : "wb");
    // A wx stream without an underlying FILE is refused, because all writes go to that FILE
    // directly.
    if (!stream->IsOk() || !stream->GetFile() || !stream->GetFile()->fp()) return false;
    m_stream = std::move(stream);
    m_fp = m_stream->GetFile()->fp();
    m_buffer.resize(kOutBufferSize);
    m_used = 0;
    m_open = m_ok = true;
    return IsOk();
}

bool DStreamOut::Close()
{
    bool written = false;
    if (m_open) {
        // Flushes first so that the buffer reaches the file. The result is false when the stream
        // was not open, the flush failed or closing failed.
        written = Flush();
        wxLogNull quiet; // the caller reports the failure
        if (!m_stream->Close()) written = false;
    }
    m_stream.reset();
    m_fp = nullptr;
    m_open = m_ok = false;
    m_used = 0;
    return written;
}

void DStreamOut::ClearError()
{
    if (!m_open) return;
    if (m_fp) clearerr(m_fp);
    m_ok = true;
}

FILE* DStreamOut::GetFILE()
{
    // Buffered bytes go out first, so the caller's writes to the FILE follow them in order.
    if (m_open) FlushBuffer();
    return m_fp;
}

bool DStreamOut::FlushBuffer()
{
    if (m_used) {
        // After a failure the buffered bytes are dropped, not kept for a retry; the count is reset
        // either way.
        if (m_ok && (!m_fp || fwrite(m_buffer.data(), 1, m_used, m_fp) != m_used)) m_ok = false;
        m_used = 0;
    }
    return m_ok;
}

bool DStreamOut::Flush()
{
    if (!m_open) return false;
    FlushBuffer();
    if (m_ok && fflush(m_fp) != 0) m_ok = false;
    return m_ok;
}

size_t DStreamOut::WriteSlow(const void* bytes, size_t len)
{
    if (!IsOk() || !bytes) return 0;
    // A length of 0 means a null-terminated string, which is how WriteText passes its text.
    if (len == 0) len = strlen(static_cast<const char*>(bytes));
    if (len == 0) return 0;
    const char* p = static_cast<const char*>(bytes);
    // When the data does not fit, the buffer is flushed first. A chunk at least as large as the
    // whole buffer then goes straight to the FILE; a smaller one is buffered.
    if (m_used + len > kOutBufferSize) {
        if (!FlushBuffer()) return 0;
        if (len >= kOutBufferSize) {
            if (fwrite(p, 1, len, m_fp) != len) {
                m_ok = false;
                return 0;
            }
            return len;
        }
    }
    memcpy(m_buffer.data() + m_used, p, len);
    m_used += len;
    return len;
}

DStreamOut& DStreamOut::PutCharSlow(int c)
{
    if (!IsOk()) return *this;
    // A full buffer is flushed before the byte is stored; if that flush fails, the byte is not
    // stored.
    if (m_used >= kOutBufferSize && !FlushBuffer()) return *this;
    m_buffer[m_used++] = static_cast<char>(c);
    return *this;
}

DStreamOut& DStreamOut::WriteText(const char* text)
{
    if (text) Write(text, 0);
    return *this;
}

DStreamOut& DStreamOut::WriteWide(const wchar_t* text)
{
    if (text) WriteString(wxString(text));
    return *this;
}

DStreamOut& DStreamOut::WriteString(const wxString& text)
{
    if (text.empty()) return *this;
    // Text is written as UTF-8, the encoding ReadWord and ReadLine decode.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Write(utf8.data(), utf8.length());
    return *this;
}

template <typename T> DStreamOut& DStreamOut::WriteInteger(T value)
{
    // Eleven bytes hold any 32-bit number; with room for them it is formatted in place.
    constexpr size_t kMaxBytes = 11;
    if (m_ok && m_used + kMaxBytes <= kOutBufferSize) {
        char* const at = m_buffer.data() + m_used;
        m_used += static_cast<size_t>(std::to_chars(at, at + kMaxBytes, value).ptr - at);
        return *this;
    }
    char buffer[32];
    Write(buffer, FormatInteger(buffer, value));
    return *this;
}

DStreamOut& DStreamOut::WriteInt(int32_t value)
{
    return WriteInteger(value);
}

DStreamOut& DStreamOut::WriteUInt(uint32_t value)
{
    return WriteInteger(value);
}

DStreamOut& DStreamOut::WriteUShort(uint16_t value)
{
    return WriteUInt(value);
}

DStreamOut& DStreamOut::WriteLong(int32_t value)
{
    return WriteInt(value);
}

DStreamOut& DStreamOut::WriteULong(uint32_t value)
{
    return WriteUInt(value);
}

DStreamOut& DStreamOut::WriteDouble(double value)
{
    char buffer[64];
    // The same six-digit format as FormatDouble, so ParseLeadingDouble reads a written double back
    // to that precision.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    Write(buffer, static_cast<size_t>(result.ptr - buffer));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Sections

bool WriteSection(DStreamOut& out, const wchar_t* name)
{
    if (!name) return false;
    return WriteSection(out, wxString(name));
}

bool WriteSection(DStreamOut& out, const wxString& name)
{
    if (!out.IsOk()) return false;
    // The leading newline keeps the header on a line of its own whatever was written before it.
    out.PutChar('\n').PutChar('[').WriteString(name).PutChar(']').PutChar('\n');
    return out.IsOk();
}

bool FindSection(DStreamIn& in, const wxString& name)
{
    // An earlier read may have left the stream at its end; every search starts from the top.
    in.ClearError();
    if (!in.Seek(0) || !in.IsOk()) return false;
    const wxScopedCharBuffer wanted = name.utf8_str();
    // Longer lines are cut to this many bytes, so a header beyond that point in its line is not
    // seen.
    char line[kSectionLineBytes];
    for (;;) {
        size_t length = 0;
        // When the lines run out, the error is cleared and the stream rewound to its start, so the
        // caller can search again.
        if (!in.ReadRawLine(line, sizeof line, &length)) {
            in.ClearError();
            in.Seek(0);
            return false;
        }
        // The name runs from the first '[' up to the next ']' or the line's end, anywhere in the
        // line, so "x [abc] y" and "[abc" both match "abc". On a match the stream stands after the
        // header line.
        const char* open = static_cast<const char*>(memchr(line, '[', length));
        if (!open) continue;
        const char* begin = open + 1;
        const char* lineEnd = line + length;
        const char* close =
            static_cast<const char*>(memchr(begin, ']', static_cast<size_t>(lineEnd - begin)));
        const size_t nameLength = static_cast<size_t>((close ? close : lineEnd) - begin);
        if (nameLength == wanted.length() && memcmp(begin, wanted.data(), nameLength) == 0) return true;
    }
}
