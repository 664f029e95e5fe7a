// One document window of a benchmark, 1000 x 800, in a frame of its own, and the processor time its
// work takes.
#pragma once

#include <ctime>

#include "bench_document_frame.h"
#include "canvas/document_window.h"

// The processor time this process has spent so far, all its threads counted, in seconds.
inline double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// A page of the size given in a window of 1000 x 800, shown.
struct BenchWindow
{
    BenchWindow(int pageWidth, int pageHeight)
        : frame(new BenchDocumentFrame), client(new MyClient(frame, pageWidth, pageHeight, frame))
    {
        frame->SetClientSize(1000, 800);
        client->SetSize(1000, 800);
        frame->Show();
    }
    ~BenchWindow() { frame->Destroy(); }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;
    // The first paint of what the window shows; processor seconds.
    double Paint()
    {
        client->Refresh();
        const double start = ProcessorSeconds();
        client->BringLastPaintUpToDate();
        return ProcessorSeconds() - start;
    }
    BenchDocumentFrame* frame;
    MyClient* client;
};
