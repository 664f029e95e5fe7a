// One copy of a picture in a PostScript page, however many times the page shows it. cairo writes a
// picture's data at every place a page shows it, unless the picture is small enough for the forms it
// keeps in the reader's memory (2 MB for all of them together): a photograph shown four times would be
// in the file four times. TPostScriptPictureSharing stands between cairo and the file: the first time
// a page holds some picture data, the data goes into strings the reader keeps until the page ends, and
// each place of the page that shows the same data again reads those strings in place of a copy. All
// else cairo writes, and any picture that is not written in the page's own text the way this expects,
// goes to the file as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TPostScriptPictureSharing
{
public:
    // write takes what goes to the file; it answers false when that could not be written.
    explicit TPostScriptPictureSharing(std::function<bool(const char* data, size_t size)> write);

    // What cairo writes next, in pieces of any size; false once a write failed.
    bool Write(const char* data, size_t size);
    // At the end of the file: what is still held goes out as it is.
    bool Finish();

    // Picture data shorter than this is written where it is shown: sharing it saves little.
    static constexpr size_t kSmallestShared = 64 * 1024;
    // Picture data held to be compared, at most; longer data goes out as it comes.
    static constexpr size_t kLongestHeld = 256u << 20;

private:
    enum TState
    {
        TEXT,     // lines of cairo's own text
        HEADER,   // the lines that open a picture, held
        DATA,     // the picture's data, held until its end
        PASS_DATA // a picture's data too long to hold, written as it comes
    };

    void TakeLine(const std::string& line);
    void TakeDataEnd();
    void WriteHeld();
    void Emit(const std::string& text);
    void Emit(const char* data, size_t size);

    std::function<bool(const char*, size_t)> m_write;
    bool m_ok = true;
    TState m_state = TEXT;
    std::string m_line;
    std::vector<std::string> m_header;
    std::string m_data;
    // The last character taken of the data was the first of its end.
    bool m_tilde = false;
    // Within a page's own drawing, outside any resource or document the page embeds.
    bool m_onPage = false;
    int m_nested = 0;
    // The data already kept on this page, by its digest, and the name of each.
    std::map<std::string, int> m_kept;
    int m_nextName = 0;
    bool m_readerDefined = false;
};
