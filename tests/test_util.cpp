/*
 * Helpers that the tests use to reach the file system, streams, drawing, the X display and the
 * process's own counters. A TempFile gives each test a private folder, and its destructor removes
 * that folder. WrittenBytes runs a DStreamOut through such a file and reads the bytes back, and
 * RecordOf and ImageRecordNaming build on it. Render, ScreenPictureOf and ShownPictureOf produce
 * wxImages, which PixelAt, SameAround, ColoursOf and KeepPictures then inspect or save.
 * ProcessorSeconds, PeakMemoryKb and TPeakMemory measure what a piece of work costs in processor
 * time and memory.
 */
#include "test_util.h"

#include "render/graphics_context.h"
#include "model/streamable.h"
#include "shapes/image.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include <memory>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/imagpng.h>
#include <wx/utils.h>
#include <wx/image.h>
#include <wx/window.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

// stat follows symbolic links, so the mode belongs to the link's target. The 07777 mask keeps the
// permission bits together with setuid, setgid and sticky, and drops the file-type bits. A failed
// stat gives 0, which cannot be told apart from an existing entry whose mode is 0000.
unsigned PermissionsOf(const wxString& path)
{
    struct stat info = {};
    if (stat(path.fn_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// lstat reports a symbolic link as itself. The whole st_mode is returned, type bits included, so a
// caller can apply S_ISLNK or S_ISREG to the result.
unsigned EntryModeOf(const wxString& path)
{
    struct stat info = {};
    if (lstat(path.fn_str(), &info) != 0) return 0;
    return info.st_mode;
}

// lstat gives the link's own inode. Comparing the value before and after an operation shows
// whether the entry was replaced by a new file rather than rewritten in place.
unsigned long InodeOf(const wxString& path)
{
    struct stat info = {};
    return lstat(path.fn_str(), &info) == 0 ? static_cast<unsigned long>(info.st_ino) : 0;
}

// CreateTempFileName makes a uniquely named empty file. Removing that file and making a folder of
// the same name yields a fresh folder with mode 0700. m_path only names a file inside that folder;
// the file itself exists only after Write.
TempFile::TempFile(const wxString& name)
{
    wxString base = wxFileName::CreateTempFileName("drevon2-test");
    wxRemoveFile(base);
    wxFileName::Mkdir(base, 0700);
    m_dir = base;
    m_path = base + "/" + name;
}

// The recursive removal also takes any other files a test put in Folder() next to Path().
TempFile::~TempFile()
{
    wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
}

// Binary mode avoids any newline translation. Opening without append truncates the file, so each
// call replaces the previous content.
void TempFile::Write(const std::string& bytes) const
{
    std::ofstream out(m_path.fn_str(), std::ios::binary);
    out << bytes;
}

// The whole file is copied through its stream buffer, so embedded NUL bytes and newlines come back
// unchanged.
std::string TempFile::Read() const
{
    std::ifstream in(m_path.fn_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Close must come before file.Read(), so that bytes still buffered in the stream reach the file.
// When the file cannot be opened, the marker text "<not opened>" is returned, and any expected
// record compared with it fails.
std::string WrittenBytes(const std::function<void(DStreamOut&)>& write)
{
    TempFile file;
    DStreamOut out;
    if (!out.Open(file.Path())) return "<not opened>";
    write(out);
    out.Close();
    return file.Read();
}

std::string RecordOf(const TStreamable& value)
{
    return WrittenBytes([&](DStreamOut& out) { value.Write(out); });
}

// A TImage with no picture file writes its name as the line "\tTString 2 0 0 \n". That line is
// swapped for one that carries the name's UTF-8 byte count and the name itself. For example, path
// "/a/b.png" (8 bytes) gives "\tTString 2 0 8 /a/b.png\n". The count is of bytes, so a name with
// non-ASCII characters counts more than its characters.
std::string ImageRecordNaming(const wxString& path, int width, int height)
{
    const std::string name = path.utf8_string();
    std::string record = RecordOf(TImage(0, 0, width, height));
    const std::string unnamed = "\tTString 2 0 0 \n";
    record.replace(record.find(unnamed), unnamed.size(),
                   "\tTString 2 0 " + std::to_string(name.size()) + " " + name + "\n");
    return record;
}

// The bitmap is cleared to white through a plain wxMemoryDC, and the graphics-context DC from
// CreateGCDC then draws on top of it. The inner block destroys both DCs before ConvertToImage, so
// drawing is finished and the bitmap is released by the DC. When CreateGCDC gives null, draw is
// never called and the picture stays all white.
wxImage Render(int width, int height, const std::function<void(wxGCDC&)>& draw)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
        if (dc) draw(*dc);
    }
    return bitmap.ConvertToImage();
}

// Only the three colour channels are read; any alpha is ignored.
wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The square compared has side 2*radius+1, centred on at. For example, radius 1 at (10,10) checks
// x and y from 9 to 11, which is nine pixels. No clipping is done, so the caller must keep the
// whole square inside both pictures.
bool SameAround(const wxImage& a, const wxImage& b, wxPoint at, int radius)
{
    for (int y = at.y - radius; y <= at.y + radius; ++y)
        for (int x = at.x - radius; x <= at.x + radius; ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    return true;
}

// tm_year counts from 1900 and tm_mon from 0, hence the two subtractions. tm_isdst -1 lets mktime
// decide summer time from the rules of TZ, so a July date under a zone with summer time gets the
// summer offset. The result depends on TZ at the moment of the call.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

// The X window id of the top-level window is passed to ImageMagick's import, which writes a PNG
// into a TempFile. The PNG is loaded and then cut down to the window's client area. The call is
// synchronous with wxEXEC_NOEVENTS, so no events are handled while the picture is taken. Without
// an X11 GdkWindow, an empty image is returned.
wxImage ScreenPictureOf(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) return wxImage();
    // The top-level window's own X window: a search by title could find a dialog of the same title.
    auto* widget = static_cast<GtkWidget*>(top->GetHandle());
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!shown || !GDK_IS_X11_WINDOW(shown)) return wxImage();
    const TempFile file("window.png");
    wxArrayString output, errors;
    wxExecute(
        wxString::Format("import -window %lu ", static_cast<unsigned long>(gdk_x11_window_get_xid(shown))) +
            file.Path(),
        output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    // The PNG handler is registered only when it is absent, so repeated calls do not add duplicate
    // handlers.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage picture;
    if (!wxFileExists(file.Path()) || !picture.LoadFile(file.Path(), wxBITMAP_TYPE_PNG)) return wxImage();
    // The client origin of window, taken relative to the client origin of its top-level window,
    // serves as coordinates in the picture. The rectangle is intersected with the picture's
    // bounds, so a part lying outside is dropped; if nothing remains, an empty image results.
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0)) - top->ClientToScreen(wxPoint(0, 0));
    const wxRect area = wxRect(origin, window->GetClientSize()).Intersect(wxRect(picture.GetSize()));
    return area.IsEmpty() ? wxImage() : picture.GetSubImage(area);
}

// The pixels are read straight from the top-level GdkWindow, with no outside program involved. The
// top-level window must be shown. gdk_window_get_origin gives the native window's screen position,
// which turns the client area's screen position into native-window coordinates.
wxImage ShownPictureOf(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    GdkWindow* native =
        top && top->IsShown() && top->GetHandle() ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    if (!native) return wxImage();
    int nativeX = 0, nativeY = 0;
    gdk_window_get_origin(native, &nativeX, &nativeY);
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0)) - wxPoint(nativeX, nativeY);
    const wxRect area =
        wxRect(origin, window->GetClientSize())
            .Intersect(wxRect(0, 0, gdk_window_get_width(native), gdk_window_get_height(native)));
    if (area.IsEmpty()) return wxImage();
    // The pixbuf is a new object owned here. It is released with g_object_unref only after its
    // pixels have been copied into picture.
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(native, area.x, area.y, area.width, area.height);
    if (!pixels) return wxImage();
    wxImage picture(area.width, area.height, false);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* rows = gdk_pixbuf_read_pixels(pixels);
    // Each row starts at y*stride and each pixel at x*channels. The ptrdiff_t cast keeps y*stride
    // from being computed in int. Only the first three bytes are copied, so with four channels the
    // alpha is dropped.
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const guchar* p = rows + static_cast<ptrdiff_t>(y) * stride + x * channels;
            picture.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixels);
    return picture;
}

// This clock counts processor time used by every thread of the process. For example, tv_sec 2 and
// tv_nsec 500000000 give 2.5 seconds.
double ProcessorSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

// ru_maxrss is the largest resident set so far; on Linux it is counted in kilobytes.
long PeakMemoryKb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

namespace {

// A "Vm..." line of the process's status, in kilobytes (0 when it is not there).
long StatusKb(const char* field)
{
    // A line matches only when it starts with the field name followed by a colon. atol skips the
    // spaces after the colon and stops at " kB". For example, "VmRSS:    1234 kB" gives 1234.
    std::ifstream status("/proc/self/status");
    const std::string name = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size(), name) == 0) return std::atol(line.c_str() + name.size());
    return 0;
}

} // namespace

TPeakMemory::TPeakMemory()
{
    // Writing 5 sets the peak back to what is resident now; where the kernel refuses, growth is
    // counted past the peak so far, which may count less than the work took, never more.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    // The write to clear_refs is buffered until close(). A refusal by the kernel therefore shows
    // up in fail() only after close(), which is why the stream is closed before it is tested.
    m_startKb = StatusKb(reset.fail() ? "VmHWM" : "VmRSS");
}

// VmHWM is read again at each call, so a call after the work gives the growth of the peak up to
// that moment.
long TPeakMemory::GrowthKb() const
{
    return StatusKb("VmHWM") - m_startKb;
}

// With keep false, nothing touches the disk and an empty text is returned. The folder and its
// parents are made as needed, and a failed Mkdir is accepted when the folder already exists. Each
// file is named after "of", a dash and the picture's name. For example, of "grid" with name
// "before" gives failed-pictures/grid-before.png and the text "; kept:
// <cwd>/failed-pictures/grid-before.png". Pictures that are not OK or fail to save are skipped.
// When none is written, "; nothing kept" is returned.
std::string KeepPictures(const std::string& of, const std::vector<std::pair<std::string, wxImage>>& pictures,
                         bool keep)
{
    if (!keep) return std::string();
    wxFileName folder = wxFileName::DirName(wxGetCwd() + "/failed-pictures");
    if (!folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) && !folder.DirExists()) return "; nothing kept";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    std::string kept;
    for (const auto& [name, picture] : pictures) {
        const wxString path = folder.GetPath() + "/" + wxString(of + "-" + name + ".png");
        if (picture.IsOk() && picture.SaveFile(path, wxBITMAP_TYPE_PNG)) kept += " " + path.ToStdString();
    }
    return kept.empty() ? "; nothing kept" : "; kept:" + kept;
}

// The script reads from a socket on descriptor 0. Each message takes up to 24 bytes, with
// ancillary room for 8 bytes, which is two 4-byte descriptors. The passed descriptors are gathered
// as ints, with partial trailing bytes dropped. Width and height are unpacked as two 64-bit
// integers from bytes 8 to 24. After body runs, fds[0] and fds[1] are closed and a 4-byte zero is
// sent back. An empty message ends the loop. setup is inserted at the top level, while body sits
// inside the loop.
std::string StandInDecoder(const std::string& setup, const std::string& body)
{
    return "#!/usr/bin/python3\n"
           "import array, os, socket, struct, time\n"
           "channel = socket.socket(fileno=0)\n" +
           setup +
           "while True:\n"
           "    message, extra, flags, address = channel.recvmsg(24, socket.CMSG_SPACE(8))\n"
           "    if not message:\n"
           "        break\n"
           "    fds = array.array('i')\n"
           "    for level, kind, data in extra:\n"
           "        fds.frombytes(data[:len(data) - len(data) % fds.itemsize])\n"
           "    width, height = struct.unpack('qq', message[8:24])\n" +
           body +
           "    os.close(fds[0])\n"
           "    os.close(fds[1])\n"
           "    channel.send(struct.pack('i', 0))\n";
}

// The target point is converted to screen coordinates, because the simulator moves the real
// pointer through the X server. MouseClick with no argument clicks the left button.
void ClickMiddleOf(wxWindow* window)
{
    wxUIActionSimulator pointer;
    pointer.MouseMove(window->ClientToScreen(wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)));
    pointer.MouseClick();
}

// The window's screen position is converted into the top-level window's client coordinates, which
// are the picture's coordinates. Rows and columns are clipped to the picture. Each pixel is packed
// as 0xRRGGBB into a set, so the result is the number of distinct colours. A uniform white area
// gives 1, and an area wholly outside the picture gives 0.
size_t ColoursOf(const wxImage& picture, wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    const wxRect at(top->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    std::set<unsigned long> colours;
    for (int y = std::max(at.y, 0); y < std::min(at.GetBottom() + 1, picture.GetHeight()); ++y)
        for (int x = std::max(at.x, 0); x < std::min(at.GetRight() + 1, picture.GetWidth()); ++x)
            colours.insert(static_cast<unsigned long>(picture.GetRed(x, y)) << 16 |
                           static_cast<unsigned long>(picture.GetGreen(x, y)) << 8 | picture.GetBlue(x, y));
    return colours.size();
}

// Only the names are collected, without the folder. wxDIR_HIDDEN also finds names that start with
// a dot. A folder that cannot be opened gives an empty list.
std::vector<wxString> TemporariesIn(const wxString& folder)
{
    std::vector<wxString> found;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, "*.drevon2-save", wxDIR_FILES | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        found.push_back(name);
    return found;
}
