// Text token streams: the byte-oriented reader and writer of documents, models and the
// default-parameters file (whitespace-separated words, lines and "[name]" sections).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

class wxFFileInputStream;
class wxFFileOutputStream;

// True for the bytes 32, 9, 10, 11, 12 and 13. Bytes of 0x80 and above never are.
inline bool IsStreamWhitespace(int c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

class DStream
{
public:
    DStream() = default;
    DStream(const DStream&) = delete;
    DStream& operator=(const DStream&) = delete;
    virtual ~DStream();
    // False when anything written was lost (a failed write, flush or close).
    virtual bool Close() = 0;
    virtual bool IsOk() const = 0;
    virtual void ClearError() = 0;
    // The C file handle under the stream, or null.
    virtual FILE* GetFILE();
};

class DStreamIn : public DStream
{
public:
    DStreamIn();
    ~DStreamIn() override;

    bool Open(const wxString& path);
    // Reads from a copy of the bytes instead of a file (clipboard data, tests, fuzzing).
    bool OpenMemory(const void* data, size_t size);
    bool Close() override;
    bool IsOk() const override { return m_open && m_ok; }
    void ClearError() override;
    // Whether a read or look-ahead found the end of the input since the open or the last
    // ClearEndReached. ClearError and Seek keep it, so a reader that peeked past the end and
    // went back still tells that its record ran into the end.
    bool HasReachedEnd() const { return m_endReached; }
    void ClearEndReached() { m_endReached = false; }
    // Tells one opened input from another: every Open gives a new number (0 before any).
    uint64_t GetOpenId() const { return m_openId; }
    // Repositions the file at the logical read position first, so the caller may read from it.
    FILE* GetFILE() override;

    bool Seek(long pos);
    long Tell() const;
    // Bytes between the read position and the end of the input; 0 when not OK.
    size_t GetRemaining() const;

    int GetC();
    size_t ReadBytes(void* out, size_t n);
    void Skip(size_t maxCount, int delimiter);
    void SkipWhitespace()
    {
        if (!IsOk()) return;
        // Most runs end inside the buffer; the rest go on through the next fillings.
        while (m_cur < m_end && IsStreamWhitespace(*m_cur))
            ++m_cur;
        if (m_cur == m_end) SkipWhitespaceAcrossFills();
    }
    void SkipOneWhitespace();

    // Stores at most maxBytes bytes of the next word (no terminator); returns how many were stored.
    size_t ReadRawWord(char* out, size_t maxBytes);
    size_t ReadRawWord(std::string& out, size_t maxBytes);
    bool ReadWord(wxString& out, size_t maxChars);
    // Keeps at most maxBytes bytes of the rest of the line (no terminator) and their count in length.
    bool ReadRawLine(char* out, size_t maxBytes, size_t* length = nullptr);
    bool ReadRawLine(std::string& out, size_t maxBytes);
    bool ReadLine(wxString& out, size_t maxChars);
    bool ReadLineCP1252(wxString& out, size_t maxChars);

    // Consumes the next word when it is exactly name and ends inside the read buffer; otherwise
    // consumes nothing (not even white space) and answers false, leaving the caller the general way.
    bool TakeName(std::string_view name);
    // Consumes the next line when it lies in the read buffer with at least one byte after its break,
    // is at most maxBytes long and so reads as ReadRawLine would read it; bytes point into the
    // buffer until the next read. Otherwise consumes nothing and answers false.
    bool TakeBufferedLine(const char*& bytes, size_t& length, size_t maxBytes);

    DStreamIn& ReadInt(int32_t& value);
    DStreamIn& ReadUInt(uint32_t& value);
    DStreamIn& ReadUShort(uint16_t& value);
    DStreamIn& ReadLong(int32_t& value);
    DStreamIn& ReadULong(uint32_t& value);
    DStreamIn& ReadDouble(double& value);

private:
    // Makes at least one byte available at m_cur; false at the end of the input (the end state).
    bool Fill();
    int PeekByte()
    {
        if (m_cur < m_end || Fill()) return *m_cur;
        m_ok = false;
        m_endReached = true;
        return -1;
    }
    void SkipWhitespaceAcrossFills();
    size_t ReadNumberWord(char* word);
    // A word of an optional sign and at most 18 digits ending inside the buffer, read in one pass
    // into the two's complement bits both integer readers take their low 32 bits from; false, with
    // only the white space before it consumed, for any other word.
    bool TakeBufferedInteger(uint64_t& bits);
    // The next word without a copy when it ends inside the buffer (at most a number word's bytes
    // of it); false, with only the white space before it consumed, otherwise.
    bool TakeBufferedWord(const char*& word, size_t& length);
    // The raw bytes of a line, kept in m_lineScratch when they fit, else in scratch.
    bool ReadLineBytes(size_t maxBytes, std::string& scratch, const char*& bytes, size_t& length);

    static constexpr size_t kStackLineBytes = 1024;
    char m_lineScratch[kStackLineBytes];

    std::unique_ptr<wxFFileInputStream> m_stream;
    FILE* m_fp = nullptr;
    bool m_open = false;
    bool m_ok = false;
    bool m_memory = false;
    bool m_endReached = false;
    std::vector<unsigned char> m_buffer;
    const unsigned char* m_cur = nullptr;
    const unsigned char* m_end = nullptr;
    long m_bufferStart = 0; // file offset of m_buffer[0]
    long m_size = 0;        // total size of the input
    uint64_t m_openId = 0;
};

class DStreamOut : public DStream
{
public:
    DStreamOut();
    ~DStreamOut() override;

    bool Open(const wxString& path, bool append = false);
    // Writes out the buffer and closes the file; false when a write, the flush or the close failed,
    // or the stream was not open.
    bool Close() override;
    bool IsOk() const override { return m_open && m_ok; }
    void ClearError() override;
    // Writes out what is buffered first.
    FILE* GetFILE() override;
    // Hands the buffered bytes to the operating system; false on a write error.
    bool Flush();

    // len 0 writes up to the first zero byte.
    size_t Write(const void* bytes, size_t len)
    {
        if (len && m_ok && m_used + len <= kOutBufferSize && bytes) {
            memcpy(m_buffer.data() + m_used, bytes, len);
            m_used += len;
            return len;
        }
        return WriteSlow(bytes, len);
    }
    DStreamOut& PutChar(int c)
    {
        if (m_ok && m_used < kOutBufferSize) {
            m_buffer[m_used++] = static_cast<char>(c);
            return *this;
        }
        return PutCharSlow(c);
    }
    DStreamOut& WriteText(const char* text);
    DStreamOut& WriteWide(const wchar_t* text);
    DStreamOut& WriteString(const wxString& text);
    DStreamOut& WriteInt(int32_t value);
    DStreamOut& WriteUInt(uint32_t value);
    DStreamOut& WriteUShort(uint16_t value);
    DStreamOut& WriteLong(int32_t value);
    DStreamOut& WriteULong(uint32_t value);
    DStreamOut& WriteDouble(double value);

private:
    // Writes are gathered in a buffer of this size; m_ok is only true while the stream is open.
    static constexpr size_t kOutBufferSize = 64 * 1024;
    bool FlushBuffer();
    template <typename T> DStreamOut& WriteInteger(T value);
    size_t WriteSlow(const void* bytes, size_t len);
    DStreamOut& PutCharSlow(int c);

    std::unique_ptr<wxFFileOutputStream> m_stream;
    FILE* m_fp = nullptr;
    bool m_open = false;
    bool m_ok = false;
    std::vector<char> m_buffer;
    size_t m_used = 0;
};

// vsnprintf into a caller's buffer; returns the length written (truncated to size - 1), or -1.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

bool WriteSection(DStreamOut& out, const wchar_t* name);
bool WriteSection(DStreamOut& out, const wxString& name);
bool FindSection(DStreamIn& in, const wxString& name);

// The C library's "%g" of a double with six significant digits, in the C locale.
std::string FormatDouble(double value);
// The leading number of a text, as the stream's number readers convert it (0 when there is none).
double ParseLeadingDouble(const char* text, size_t length);
