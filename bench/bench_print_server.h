// The start of a print benchmark: the toolkit, the tests' own print server, which libcups then talks
// to, and what drawing the page needs.
#pragma once

#include <cstdio>

#include <cups/cups.h>

#include "bench_toolkit.h"
#include "cups_server.h"
#include "model/drawing_resources.h"
#include "print/printer_info.h"
#include "shapes/register_all.h"

// The server, or null, with a message, when it or the toolkit did not start.
inline TCupsTestServer* StartPrintBench(char** argv)
{
    if (!StartToolkit(1, argv)) return nullptr;
    TCupsTestServer& server = TCupsTestServer::Shared();
    if (!server.IsRunning()) {
        std::fprintf(stderr, "the print server did not start: %s\n", server.Error().c_str());
        return nullptr;
    }
    cupsSetServer(server.SocketPath().c_str());
    ClearAvailablePrinters();
    CreateDrawingResources();
    RegisterAllFactories();
    return &server;
}
