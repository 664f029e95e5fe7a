/*
 * Filters PostScript text on its way to m_write, so that identical picture data drawn more than
 * once on a page is written once and then reused. Write splits the stream into lines, and TakeLine
 * runs a small state machine. On a page, an opening line starts HEADER, the dictionary lines are
 * held, and the draw line starts DATA, which collects ASCII85 data up to its ~> end. TakeDataEnd
 * hashes that data and either defines a named array of decoded strings or reuses the array of an
 * earlier identical picture. Anything not recognised, too long, or still held at Finish is emitted
 * as it came.
 */
#include "export/postscript_picture_sharing.h"

#include <cstring>
#include <utility>

#include <openssl/evp.h>

namespace {

// How cairo opens a picture drawn on the page: its data follows in ASCII85 after the dictionary, up
// to "~>", and cairo_image draws it.
const char kOpening[] = "/cairo_ascii85_file currentfile /ASCII85Decode filter def";
const char kDataSource[] = "  /DataSource cairo_ascii85_file";
const char kDraw[] = "cairo_image";

bool StartsWith(const std::string& text, const char* start)
{
    return text.compare(0, std::strlen(start), start) == 0;
}

// The lines cairo writes between the opening and the drawing of a plain picture: its colour space and
// the entries of its dictionary.
bool IsHeaderLine(const std::string& line)
{
    const char space[] = " setcolorspace";
    const size_t spaceLength = sizeof space - 1;
    return line == "<<" || line == ">>" || StartsWith(line, "  /") ||
           (line.size() > spaceLength && line.compare(line.size() - spaceLength, spaceLength, space) == 0);
}

std::string DigestOf(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string NameOf(int number)
{
    return "drevon_picture_" + std::to_string(number);
}

} // namespace

TPostScriptPictureSharing::TPostScriptPictureSharing(std::function<bool(const char*, size_t)> write)
    : m_write(std::move(write))
{
}

void TPostScriptPictureSharing::Emit(const char* data, size_t size)
{
    // After the first failed write nothing more is written, and Write and Finish report false from
    // then on.
    if (m_ok && size && !m_write(data, size)) m_ok = false;
}

void TPostScriptPictureSharing::Emit(const std::string& text)
{
    Emit(text.data(), text.size());
}

bool TPostScriptPictureSharing::Write(const char* data, size_t size)
{
    const char* end = data + size;
    while (data < end) {
        if (m_state == DATA || m_state == PASS_DATA) {
            // Up to the data's end, which may come split between two pieces.
            const char* upTo = end;
            bool ended = false;
            // A '~' ending the previous piece and a '>' starting this one close the data together.
            if (m_tilde && *data == '>') {
                upTo = data + 1;
                ended = true;
            } else {
                for (const char* at = data;
                     (at = static_cast<const char*>(std::memchr(at, '~', size_t(end - at)))); ++at)
                    if (at + 1 < end && at[1] == '>') {
                        upTo = at + 2;
                        ended = true;
                        break;
                    }
            }
            // Remembers a trailing '~' for the next piece: pieces ending "xy~" and then starting
            // ">" end the data at that '>'.
            m_tilde = !ended && upTo[-1] == '~';
            if (m_state == PASS_DATA) {
                Emit(data, size_t(upTo - data));
                if (ended) m_state = TEXT;
            } else {
                m_data.append(data, size_t(upTo - data));
                if (ended) {
                    TakeDataEnd();
                } else if (m_data.size() > kLongestHeld) {
                    WriteHeld();
                    m_state = PASS_DATA;
                }
            }
            data = upTo;
            continue;
        }
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        if (!newline) {
            // A line whose newline has not come yet waits in m_line for the next piece.
            m_line.append(data, size_t(end - data));
            break;
        }
        m_line.append(data, size_t(newline - data));
        data = newline + 1;
        std::string line;
        line.swap(m_line);
        TakeLine(line);
    }
    return m_ok;
}

void TPostScriptPictureSharing::TakeLine(const std::string& line)
{
    if (m_state == HEADER) {
        if (line == kDraw) {
            // A plain picture read from one data source: its data comes next.
            int sources = 0, others = 0;
            bool plain = false;
            for (size_t i = 1; i < m_header.size(); ++i) {
                const std::string& held = m_header[i];
                if (StartsWith(held, kDataSource))
                    ++sources;
                else if (held.find("cairo_ascii85_file") != std::string::npos)
                    ++others;
                plain |= held == "  /ImageType 1";
            }
            if (plain && sources == 1 && others == 0) {
                m_state = DATA;
                m_data.clear();
                return;
            }
        } else if (IsHeaderLine(line) && m_header.size() < 24) {
            m_header.push_back(line);
            return;
        }
        // Not what this knows: everything as cairo wrote it.
        for (const std::string& held : m_header)
            Emit(held + "\n");
        m_header.clear();
        m_state = TEXT;
        if (line == kDraw) {
            Emit(line + "\n");
            // The draw line of a picture that was not plain still has its data next, so that data
            // is passed through unchanged up to ~>.
            m_state = PASS_DATA;
            return;
        }
    }
    // The page's own drawing, apart from what it embeds; strings kept on a page go with it.
    if (StartsWith(line, "%%Page:")) {
        // Kept pictures and the reader procedure are forgotten at each new page, so each page
        // defines its own.
        m_onPage = false;
        m_kept.clear();
        m_readerDefined = false;
    } else if (line == "%%EndPageSetup") {
        m_onPage = true;
    } else if (StartsWith(line, "%%PageTrailer") || StartsWith(line, "%%Trailer")) {
        m_onPage = false;
    } else if (StartsWith(line, "%%BeginResource") || StartsWith(line, "%%BeginDocument")) {
        // Openings inside embedded resources or documents are not taken; m_nested tracks the
        // depth.
        ++m_nested;
    } else if ((StartsWith(line, "%%EndResource") || StartsWith(line, "%%EndDocument")) && m_nested > 0) {
        --m_nested;
    }
    if (m_onPage && m_nested == 0 && line == kOpening) {
        m_header.assign(1, line);
        m_state = HEADER;
        return;
    }
    Emit(line + "\n");
}

void TPostScriptPictureSharing::WriteHeld()
{
    for (const std::string& held : m_header)
        Emit(held + "\n");
    Emit(std::string(kDraw) + "\n");
    Emit(m_data);
    m_header.clear();
    m_data.clear();
}

void TPostScriptPictureSharing::TakeDataEnd()
{
    m_state = TEXT;
    // Data shorter than kSmallestShared, or whose digest could not be computed, is written as it
    // came.
    const std::string digest = m_data.size() >= kSmallestShared ? DigestOf(m_data) : std::string();
    if (digest.empty()) {
        WriteHeld();
        return;
    }
    auto kept = m_kept.find(digest);
    if (kept == m_kept.end()) {
        if (!m_readerDefined) {
            // Reads the kept strings one after another, then gives an empty one: the data's end.
            Emit("/drevon_picture_read { drevon_picture_next drevon_picture_strings length lt\n"
                 "  { drevon_picture_strings drevon_picture_next get\n"
                 "    /drevon_picture_next drevon_picture_next 1 add def } { () } ifelse } bind def\n");
            m_readerDefined = true;
        }
        // Numbers come from m_nextName, which a new page does not reset, so a name never stands
        // for two different pictures.
        kept = m_kept.emplace(digest, m_nextName++).first;
        // The data, decoded, in strings of at most 64 kB (a string's longest).
        Emit("/" + NameOf(kept->second) +
             " [ currentfile /ASCII85Decode filter\n"
             "  { dup 65535 string readstring { exch } { exch pop exit } ifelse } loop\n");
        Emit(m_data);
        Emit("\n] def\n");
    }
    // The picture as cairo opened it, reading the kept strings.
    Emit("/drevon_picture_strings " + NameOf(kept->second) + " def /drevon_picture_next 0 def\n");
    for (size_t i = 1; i < m_header.size(); ++i) {
        const std::string& held = m_header[i];
        if (StartsWith(held, kDataSource))
            Emit("  /DataSource { drevon_picture_read }" + held.substr(std::strlen(kDataSource)) + "\n");
        else
            Emit(held + "\n");
    }
    // Drawn with the image operator, the dictionary's data source now reading the kept strings.
    Emit("image\n");
    m_header.clear();
    m_data.clear();
}

bool TPostScriptPictureSharing::Finish()
{
    // At the stream's end, held header lines or held data are written as they came, then any last
    // line that has no newline.
    if (m_state == HEADER) {
        for (const std::string& held : m_header)
            Emit(held + "\n");
        m_header.clear();
    } else if (m_state == DATA) {
        WriteHeld();
    }
    m_state = TEXT;
    Emit(m_line);
    m_line.clear();
    return m_ok;
}
