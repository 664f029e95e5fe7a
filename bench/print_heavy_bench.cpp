// Prints a page of many coloured lines, each between two points drawn at random, from a window on the
// screen to the PDF queue of a print server of its own (the tests' cupsd, which writes each job to a
// file), and prints the time until the job's file is written, its size and the longest time the
// window took to answer the pings a window manager sends meanwhile; then the time from a press of the
// progress dialog's Cancel to the print's end, the press made while the page is drawn and once its
// writing for the printer began. Run under a display (xvfb-run), with cupsd installed. Options:
// --sizes 500000,1000000 --runs 1.
#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "base/work_progress_dialog.h"
#include "bench_canvas.h"
#include "bench_photographs.h"
#include "bench_print_server.h"
#include "bench_util.h"
#include "heavy_drawings.h"
#include "model/drawing_resources.h"
#include "wait_until.h"
#include "window_pings.h"

namespace {

// Presses Cancel in the print's progress dialog once it shows the message given, and keeps the time.
class TPressCancel
{
public:
    explicit TPressCancel(const wxString& message) : m_message(message)
    {
        m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<TWorkProgressDialog*>(top);
                if (!dialog || !dialog->IsShown() || dialog->GetMessage()->GetLabel() != m_message) continue;
                m_looks.Stop();
                m_pressed = BenchTimer();
                m_done = true;
                wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                press.SetEventObject(dialog->GetCancelButton());
                dialog->GetCancelButton()->GetEventHandler()->ProcessEvent(press);
                return;
            }
        });
        m_looks.Start(20);
    }
    // Seconds since the press, or -1 when there was none.
    double SecondsSincePress() const { return m_done ? m_pressed.Seconds() : -1; }

private:
    wxString m_message;
    wxTimer m_looks;
    BenchTimer m_pressed;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    BenchOptions options = ParseBenchOptions(argc, argv);
    if (options.sizes == BenchOptions().sizes) options.sizes = {500000, 1000000};
    const int runs = RunsOption(argc, argv, 1);
    TCupsTestServer* server = StartPrintBench(argv);
    if (!server) return 1;
    int status = 0;
    for (const int lines : options.sizes) {
        BenchCanvas canvas(800, 1000);
        AddManyLines(canvas.document, lines);
        canvas.frame->Show();
        // The window's first drawing is not the print's.
        if (!WaitUntilShown(canvas.frame) || !WaitUntilPainted(canvas.client)) {
            status = 1;
            break;
        }
        std::printf("%d lines:\n", lines);
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kPdfQueue);
        const std::string output = server->OutputPath(TCupsTestServer::kPdfQueue);
        double longestWait = 0;
        const auto printSeconds = [&] {
            std::remove(output.c_str());
            BenchTimer timer;
            TQueueOutputWatch written(output);
            TWindowPings pings(canvas.frame);
            std::string error;
            const bool printed = canvas.client->PrintWith(wxPrintDialogData(data), false);
            pings.Stop();
            if (!pings.Error().empty() || !printed || !written.Wait(error)) {
                std::fprintf(stderr, "the page was not printed: %s%s\n", pings.Error().c_str(),
                             error.c_str());
                return -1.0;
            }
            longestWait = std::max(longestWait, pings.LongestWait());
            return timer.Seconds();
        };
        const double seconds = BestOfRuns(runs, {printSeconds})[0];
        if (seconds < 0) {
            status = 1;
            continue;
        }
        std::printf(
            "  printed: %6.2f s  %6.1f MiB  longest wait for the window's answer %.3f s (goal at most "
            "0.5)\n",
            seconds, MiB(wxFileName::GetSize(output).ToDouble()), longestWait);
        for (const char* message : {"Printing the page...", "Writing the page for the printer..."}) {
            TPressCancel press(message);
            const bool printed = canvas.client->PrintWith(wxPrintDialogData(data), false);
            const double ended = press.SecondsSincePress();
            if (printed) {
                std::printf("  the print ended before Cancel was pressed at \"%s\"\n", message);
            } else if (ended < 0) {
                std::fprintf(stderr, "the print failed before Cancel was pressed at \"%s\"\n", message);
                status = 1;
            } else {
                std::printf("  from Cancel to the print's end at \"%s\": %.3f s\n", message, ended);
            }
        }
    }
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    StopToolkit();
    return status;
}
