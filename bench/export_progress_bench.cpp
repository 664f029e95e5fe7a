// How heavy exports keep the window answering and how soon they stop, each against the PDF export of
// the same page: 300,000 rectangles (PDF, SVG, EPS), 500,000 lines on a page of 16000 x 16000 (PNG,
// BMP) and 1,000,000 lines (EMF). While an export runs, a timer of the window's loop asks to run every
// 5 ms: the longest time between two of its runs is the longest the window did not answer. The export is
// then stopped by Cancel (pressed on its progress dialog as a click presses it) and by SIGTERM, once
// while its page is drawn and once while its file is made: the time from there to the moment the
// program would end (the session's end taken, or the export returned) is measured. Run under a
// display (xvfb-run); "--quick" makes the pages ten times lighter, and "rectangles", "picture" or
// "lines" runs only those pages.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "bench_toolkit.h"
#include "bench_canvas.h"
#include "bench_temp_folder.h"
#include "bench_util.h"
#include "app/session_end.h"
#include "base/command_ids.h"
#include "base/session_end_asked.h"
#include "base/work_progress_dialog.h"
#include "canvas/client.h"
#include "model/brush.h"
#include "model/drawing_resources.h"
#include "model/pen.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"

namespace {

using TClock = std::chrono::steady_clock;

// The progress dialog on the screen, or null.
TWorkProgressDialog* ShownProgress()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TWorkProgressDialog*>(top); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Presses the dialog's Cancel as a click presses it.
void PressCancel(TWorkProgressDialog* dialog)
{
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(dialog->GetCancelButton());
    dialog->GetCancelButton()->GetEventHandler()->ProcessEvent(click);
}

// Lines of random colours (each channel up to 200) and pen width, each from a random point up to
// (xMost, yMost) and reaching up to reach from it along each side.
void AddRandomLines(BenchCanvas& canvas, std::mt19937& random, int count, int xMost, int yMost, int reach,
                    int width)
{
    std::uniform_int_distribution<int> x(0, xMost), y(0, yMost), size(-reach, reach), channel(0, 200);
    for (int i = 0; i < count; ++i) {
        const int x1 = x(random), y1 = y(random);
        auto* line = new TDataLine(x1, y1, x1 + size(random), y1 + size(random));
        line->SetPen(
            TPen(wxColour(channel(random), channel(random), channel(random)), width, wxPENSTYLE_SOLID));
        canvas.document.AddObject(line, NOTIFY_ADDED, true, false);
    }
}

// How an export is stopped, and when.
enum class TStop
{
    None,
    CancelWhileDrawn,
    CancelWhileWritten,
    SignalWhileDrawn,
    SignalWhileWritten,
};

const char* StopName(TStop stop)
{
    switch (stop) {
    case TStop::None:
        return "runs to its end";
    case TStop::CancelWhileDrawn:
        return "Cancel while drawn";
    case TStop::CancelWhileWritten:
        return "Cancel while written";
    case TStop::SignalWhileDrawn:
        return "SIGTERM while drawn";
    case TStop::SignalWhileWritten:
        return "SIGTERM while written";
    }
    return "";
}

struct TRun
{
    bool done = false;     // the export answered that it wrote its file
    double seconds = 0;    // the whole export
    double longestGap = 0; // the longest the loop did not answer
    double gapEnded = 0;   // when that was over, from the export's start
    bool stopped = false;  // the stop came while the export ran
    double toEnd = -1;     // from the stop to the program's end
    double toReturn = -1;  // from the stop to the export's return
    bool cut = false;      // an export that was to run to its end, stopped after kLongestRun
};

constexpr double kLongestRun = 120;

// The session's end as the program takes it from the loop: the moment it would end.
TClock::time_point SessionEndTaken;
bool SessionEndCame = false;

TRun Measure(const std::function<bool()>& exportPage, TStop stop)
{
    TRun run;
    TClock::time_point last = TClock::now(), stoppedAt;
    const TClock::time_point begun = last;
    wxTimer ping;
    ping.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const TClock::time_point now = TClock::now();
        const double gap = std::chrono::duration<double>(now - last).count();
        if (gap > run.longestGap) {
            run.longestGap = gap;
            run.gapEnded = std::chrono::duration<double>(now - begun).count();
        }
        last = now;
        if (run.stopped) return;
        TWorkProgressDialog* dialog = ShownProgress();
        if (!dialog) return;
        // An export that runs for minutes (cairo finishing a PDF page of many objects far apart) is
        // stopped there: the figures it gave so far are those of the whole.
        if (stop == TStop::None) {
            if (std::chrono::duration<double>(now - begun).count() < kLongestRun) return;
            run.cut = true;
            PressCancel(dialog);
            run.stopped = true;
            stoppedAt = TClock::now();
            return;
        }
        // The writing shows its own message; the drawing is stopped a while after the dialog shows.
        const bool writing = dialog->GetMessage()->GetLabel() != _("Exporting the page...");
        const bool whileWritten = stop == TStop::CancelWhileWritten || stop == TStop::SignalWhileWritten;
        if (writing != whileWritten) return;
        run.stopped = true;
        stoppedAt = TClock::now();
        if (stop == TStop::CancelWhileDrawn || stop == TStop::CancelWhileWritten) {
            PressCancel(dialog);
        } else {
            kill(getpid(), SIGTERM);
        }
    });
    ping.Start(5);
    SessionEndCame = false;
    run.done = exportPage();
    const TClock::time_point returned = TClock::now();
    ping.Stop();
    run.seconds = std::chrono::duration<double>(returned - begun).count();
    const double lastGap = std::chrono::duration<double>(returned - last).count();
    if (lastGap > run.longestGap) {
        run.longestGap = lastGap;
        run.gapEnded = run.seconds;
    }
    if (run.stopped) {
        run.toReturn = std::chrono::duration<double>(returned - stoppedAt).count();
        const bool signalled = stop == TStop::SignalWhileDrawn || stop == TStop::SignalWhileWritten;
        run.toEnd =
            signalled
                ? (SessionEndCame ? std::chrono::duration<double>(SessionEndTaken - stoppedAt).count() : -1)
                : run.toReturn;
    }
    SessionEndAskedFlag.store(false);
    // What the toolkit still has to do for the page (its paint, the dialog going) is not the next one's.
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    while (loop.Pending())
        loop.Dispatch();
    return run;
}

void Report(const char* page, const char* format, TStop stop, const TRun& run)
{
    std::printf("%-34s %-4s %-22s whole %7.2f s  longest unanswered %5.3f s (to %.2f s)", page, format,
                StopName(stop), run.seconds, run.longestGap, run.gapEnded);
    if (run.cut) {
        std::printf("  not done after %.0f s: Cancel, then %5.3f s to its end\n", kLongestRun, run.toReturn);
    } else if (stop == TStop::None) {
        std::printf("  %s\n", run.done ? "written" : "NOT WRITTEN");
    } else if (!run.stopped) {
        std::printf("  (ended before the moment came)\n");
    } else {
        std::printf("  stop to end %5.3f s  stop to return %5.3f s%s\n", run.toEnd, run.toReturn,
                    run.done ? "  BUT WRITTEN" : "");
    }
    std::fflush(stdout);
}

void RunPage(const char* page, BenchCanvas& canvas, const wxString& folder,
             const std::vector<std::pair<const char*, int>>& formats)
{
    // The window shows the page first: its own paint is not the export's.
    int paints = 0;
    canvas.client->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    canvas.frame->Show();
    const TClock::time_point shown = TClock::now();
    TClock::time_point lastPaint = shown;
    {
        // The paints that follow the first, as the window takes its size and its strips come from the
        // paint threads, until it has painted nothing for half a second. Other events go on meanwhile (a
        // timer of a thread let go of by an earlier export).
        wxGUIEventLoop loop;
        const wxEventLoopActivator active(&loop);
        for (;;) {
            const TClock::time_point now = TClock::now();
            if (std::chrono::duration<double>(now - shown).count() > 60) break;
            if (paints > 0 && std::chrono::duration<double>(now - lastPaint).count() > 0.5) break;
            const int before = paints;
            if (loop.Pending())
                loop.Dispatch();
            else if (!loop.ProcessIdle())
                wxMilliSleep(5);
            if (paints != before) lastPaint = TClock::now();
        }
    }
    std::printf("%-34s the window shows the page (to the end of its last paint): %.2f s%s\n", page,
                std::chrono::duration<double>(lastPaint - shown).count(), paints > 0 ? "" : " NOT PAINTED");
    for (const auto& [name, format] : formats) {
        const wxString path = folder + "/page." + wxString(name).Lower();
        const auto exportPage = [&, format = format] {
            switch (format) {
            case ID_EXPORT_PNG:
                return canvas.client->ExportRaster(path, wxBITMAP_TYPE_PNG);
            case ID_EXPORT_BMP:
                return canvas.client->ExportRaster(path, wxBITMAP_TYPE_BMP);
            case ID_EXPORT_EMF:
                return canvas.client->ExportEmf(path);
            default:
                return canvas.client->ExportVector(path, format);
            }
        };
        for (const TStop stop : {TStop::None, TStop::CancelWhileDrawn, TStop::CancelWhileWritten,
                                 TStop::SignalWhileDrawn, TStop::SignalWhileWritten}) {
            if (wxFileExists(path)) wxRemoveFile(path);
            Report(page, name, stop, Measure(exportPage, stop));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // "--quick", and the pages to run ("rectangles", "picture", "lines"; all when none is named).
    bool quick = false;
    std::string pages;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            pages += std::string(" ") + argv[i];
    }
    const auto runs = [&pages](const char* name) {
        return pages.empty() || pages.find(name) != std::string::npos;
    };
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    WatchSessionEndSignals([] {
        SessionEndTaken = TClock::now();
        SessionEndCame = true;
    });
    const wxString folder = MakeTempFolder("drevon2-export-progress");
    const int scale = quick ? 10 : 1;
    std::mt19937 random(5);
    if (runs("rectangles")) {
        BenchCanvas canvas(800, 1000);
        for (int i = 0; i < 300000 / scale; ++i) {
            std::uniform_int_distribution<int> x(0, 770), y(0, 970), size(3, 30), channel(0, 255);
            auto* box = new TDataRectangle(x(random), y(random), size(random), size(random));
            box->SetBrush(
                TBrush(wxColour(channel(random), channel(random), channel(random)), wxBRUSHSTYLE_SOLID));
            canvas.document.AddObject(box, NOTIFY_ADDED, true, false);
        }
        RunPage(quick ? "30,000 rectangles" : "300,000 rectangles", canvas, folder,
                {{"PDF", ID_EXPORT_PDF}, {"SVG", ID_EXPORT_SVG}, {"EPS", ID_EXPORT_EPS}});
    }
    if (runs("picture")) {
        BenchCanvas canvas(16000, 16000);
        AddRandomLines(canvas, random, 500000 / scale, 15900, 15900, 100, 2);
        RunPage(quick ? "50,000 lines on 16000 x 16000" : "500,000 lines on 16000 x 16000", canvas, folder,
                {{"PNG", ID_EXPORT_PNG}, {"BMP", ID_EXPORT_BMP}, {"PDF", ID_EXPORT_PDF}});
    }
    if (runs("lines")) {
        BenchCanvas canvas(800, 1000);
        AddRandomLines(canvas, random, 1000000 / scale, 790, 990, 40, 1);
        RunPage(quick ? "100,000 lines" : "1,000,000 lines", canvas, folder,
                {{"EMF", ID_EXPORT_EMF}, {"PDF", ID_EXPORT_PDF}});
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
