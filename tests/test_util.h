// Helpers shared by the tests: temporary files and streams over literal bytes.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "model/stream.h"

// A file in a fresh temporary folder, removed with its folder at the end of the test.
class TempFile
{
public:
    explicit TempFile(const wxString& name = "test.txt");
    ~TempFile();
    const wxString& Path() const { return m_path; }
    const wxString& Folder() const { return m_dir; }
    void Write(const std::string& bytes) const;
    std::string Read() const;

private:
    wxString m_dir;
    wxString m_path;
};

// The permission bits of a file or folder (0 when there is none).
unsigned PermissionsOf(const wxString& path);
// The type and permission bits of the entry itself, a link not followed (0 when there is none).
unsigned EntryModeOf(const wxString& path);
// The inode of the entry itself, a link not followed (0 when there is none): whether a file was replaced.
unsigned long InodeOf(const wxString& path);

// Sanitizer builds run several times slower: waits and time bounds stretch by this much. gcc
// names the address sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define DREVON_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DREVON_TESTS_SANITIZED 1
#endif
#endif
#ifdef DREVON_TESTS_SANITIZED
constexpr int kSanitizerSlowdown = 5;
#else
constexpr int kSanitizerSlowdown = 1;
#endif

// The processor time this process has spent so far, all its threads and the kernel's work for it
// counted, in seconds: what a piece of work costs, whatever else the machine runs meanwhile. Bounds on
// work are set on it, not on the clock.
double ProcessorSeconds();

// The most memory this process has held so far, in kilobytes.
long PeakMemoryKb();

// The memory a piece of work takes at its peak, over what the process held when it began, in
// kilobytes: the kernel's mark of the most held is set back to what is held now when it is made, so
// that neither an earlier peak hides the work's nor what earlier work still holds counts as its.
class TPeakMemory
{
public:
    TPeakMemory();
    long GrowthKb() const;
    // What the process held when it was made, in kilobytes.
    long StartKb() const { return m_startKb; }

private:
    long m_startKb;
};

// When keep is set, writes each picture as PNG into the folder "failed-pictures" of the test's
// working folder, named after what it is of, so that a failure shows what was compared; returns a
// text for the failure message naming where they are (empty when nothing was kept).
std::string KeepPictures(const std::string& of, const std::vector<std::pair<std::string, wxImage>>& pictures,
                         bool keep);

// A moment of local time (month 1 to 12), as the clock of a test.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

// A reader over literal bytes.
class MemoryIn : public DStreamIn
{
public:
    explicit MemoryIn(const std::string& bytes) { OpenMemory(bytes.data(), bytes.size()); }
};

// Writes through a DStreamOut into a temporary file and returns the bytes written.
std::string WrittenBytes(const std::function<void(DStreamOut&)>& write);

class TStreamable;
class wxGCDC;
class wxImage;
class wxColour;

// The record a value writes.
std::string RecordOf(const TStreamable& value);
// The record of an image of that size naming the picture file at path, as a document holds it.
std::string ImageRecordNaming(const wxString& path, int width, int height);

// A stand-in for the picture decoder program, in Python: setup runs once; then for each picture
// handed over on its socket, body (its lines indented four spaces) runs with fds (the picture's and
// the answer's descriptors), width and height, after which both descriptors are closed and the
// picture told done.
std::string StandInDecoder(const std::string& setup, const std::string& body);

// Draws on a white bitmap of the size through the program's graphics-context DC and returns the picture.
wxImage Render(int width, int height, const std::function<void(wxGCDC&)>& draw);
wxColour PixelAt(const wxImage& image, int x, int y);
// Whether two pictures hold the same pixels within radius of a point (both of the same window).
bool SameAround(const wxImage& a, const wxImage& b, wxPoint at, int radius);

class wxWindow;
// What the X server shows of the window's client area: its top-level window photographed (ImageMagick's
// import takes it) and cut to the window. Not OK when no picture could be taken.
wxImage ScreenPictureOf(wxWindow* window);
// The same read back at once over the toolkit's own connection to the X server, which answers after
// every drawing the program sent before: what a paint that has just returned put on the screen,
// without waiting for what the toolkit has yet to draw (a theme's change of look). Not OK when no
// picture could be taken.
wxImage ShownPictureOf(wxWindow* window);
// Moves the pointer to the middle of the window and clicks the left button there, through the X server.
void ClickMiddleOf(wxWindow* window);
// How many colours a picture of the top-level window of window holds where window lies (a control of
// a dialog): 1 where it is not drawn.
size_t ColoursOf(const wxImage& picture, wxWindow* window);

// The temporaries of saves and exports in a folder (the names of the program's file replacement).
std::vector<wxString> TemporariesIn(const wxString& folder);
