// A window whose canvas shows a document of its own, as the paint and export benchmarks use it.
#pragma once

#include <wx/frame.h>

#include "canvas/client.h"
#include "model/data_manager.h"

struct BenchCanvas
{
    BenchCanvas(int pageWidth, int pageHeight)
        : frame(new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(640, 480))),
          client(new TClient(frame, pageWidth, pageHeight))
    {
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        document.AddObserver(client);
        client->SetManager(&document);
    }
    ~BenchCanvas()
    {
        client->SetManager(nullptr);
        document.DeleteAll();
        frame->Destroy();
    }
    BenchCanvas(const BenchCanvas&) = delete;
    BenchCanvas& operator=(const BenchCanvas&) = delete;

    wxFrame* frame;
    TClient* client;
    TDataManager document;
};
