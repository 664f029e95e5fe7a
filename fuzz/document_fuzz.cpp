// Feeds arbitrary bytes to the whole document reader: data version, page sections, symbols and
// objects into a document, as the document window opens a file, paints it as the first paint does,
// then writes the result again.
#include <cstddef>
#include <cstdint>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "base/command_ids.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/page.h"
#include "model/stream.h"
#include "shapes/register_all.h"

namespace {

constexpr uint64_t kPaintedObjects = 100000;

pid_t privateServer = 0;

void StopPrivateServer()
{
    if (privateServer > 0) {
        kill(privateServer, SIGTERM);
        waitpid(privateServer, nullptr, 0);
        privateServer = 0;
    }
}

// Fonts of a pixel size and text measurement need the toolkit's display. Without one the target
// starts a private virtual X server of its own for its lifetime.
void EnsureDisplay()
{
    const char* display = getenv("DISPLAY");
    if (display && *display) return;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the target, however the target ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return;
    }
    privateServer = pid;
    atexit(StopPrivateServer);
    char number[16] = {};
    size_t length = 0;
    while (length + 1 < sizeof number) {
        const ssize_t n = read(pipeFds[0], number + length, 1);
        if (n <= 0 || number[length] == '\n') break;
        ++length;
    }
    close(pipeFds[0]);
    number[length] = 0;
    const std::string name = std::string(":") + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
}

} // namespace

// What the toolkit and its system libraries keep until the process ends (fonts, styles, shared
// pens and brushes made on first use) is no leak of the reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
           "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libX11\nleak:libharfbuzz\n"
           "leak:libwx_gtk3u_core\nleak:libwx_baseu\nleak:libEGL\nleak:libGLX\nleak:libdbus\nleak:libatk\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // No accessibility bus: its thread allocates at random moments.
    setenv("NO_AT_BRIDGE", "1", 1);
    EnsureDisplay();
    // A GUI application object, not the console one wxEntryStart would make by itself.
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(*argc, *argv)) abort();
    RegisterAllFactories();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DStreamIn in;
    in.OpenMemory(data, size);
    TDataManager::ReadDataVersion(in);
    TPage page(800, 1000);
    double zoom = 1.0;
    wxColour colour;
    ReadClientSettings(in, zoom, colour);
    ReadPaperSettings(in, page);
    ReadSnapSettings(in, page);
    ReadLayerSettings(in, page);
    TDataManager document;
    document.ReadDocument(in);

    // What the first paint does: automatic texts brought up to date, the drawn bounds of every
    // object, and a draw into a small picture, so that fuzzing finds paints that would not end.
    // A document may draw up to a million objects per symbol by design; what lies within a few
    // seconds is painted, so that a paint taking longer than what it draws shows as a time-out.
    document.BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr);
    if (document.CountDrawnObjects() <= kPaintedObjects) {
        wxBitmap picture(64, 64, 24);
        wxMemoryDC memory(picture);
        wxGCDC dc(memory);
        dc.SetUserScale(0.1, 0.1);
        for (int i = 0; i < document.GetCount(); ++i) {
            TData* object = document.GetObject(i);
            TRect bounds;
            object->GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
            object->Draw(&dc, DRAW_NORMAL, 0, nullptr); // every object, wherever it lies
        }
    }

    // What was read must write out again.
    DStreamOut out;
    if (out.Open("/dev/null")) {
        WritePaperSettings(out, page);
        WriteLayerSettings(out, page);
        document.WriteDocument(out);
        out.Close();
    }
    document.DeleteAll();
    document.DeleteAllSymbols();
    return 0;
}
