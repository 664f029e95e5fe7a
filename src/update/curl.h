// One HTTPS download with libcurl into a file, with an optional progress observer that can cancel it.
#pragma once

#include <chrono>
#include <cstdint>

#include <wx/string.h>

class DStreamOut;

// Told how far a download is, on the thread that runs it; answering false cancels it.
class DCurlProgress
{
public:
    virtual ~DCurlProgress() = default;
    virtual bool Show(uint32_t total, uint32_t now) = 0;
    // Asked between the transfer's steps, a few times a second whether bytes come or not: true ends it.
    virtual bool Stopped() { return false; }
};

// Bounds of one transfer. Only https is spoken, for the first address and every redirection.
struct DCurlLimits
{
    uint64_t maxBytes = 1024 * 1024;
    // Whole-transfer limit in seconds (0: none); small answers such as the update list use it.
    long totalTimeout = 30;
    long connectTimeout = 30;
    // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is abandoned (0: off), so a
    // large file on a slow line is not cut by a total time limit while a stalled one still ends.
    long lowSpeedBytes = 0;
    long lowSpeedSeconds = 0;
    long maxRedirects = 5;
    // The transfer ends by then, connection included, whatever its own limits leave: transfers that share
    // one time each get what the ones before them left. None by default.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Authorities trusted in place of the system's, for tests against a server of their own; empty in the
// program.
extern wxString CurlCaFile;

class DCurl
{
public:
    DCurl();
    virtual ~DCurl();

    static bool GlobalInit();
    static void GlobalCleanup();

    // The libcurl result: 0 success; 2 libcurl or the handle could not be made; 42 cancelled by the observer
    // or by the session's end;
    // 22 an HTTP status of 400 or more; 23 the output refused bytes; 63 the answer was larger than allowed;
    // otherwise libcurl's code for the failure (time-out, host, certificate, refused protocol).
    int Download(const wxString& url, DStreamOut* output, DCurlProgress* progress,
                 const DCurlLimits& limits = DCurlLimits());

    static size_t WriteCallback(char* data, size_t size, size_t count, void* user);
    static int ProgressCallback(void* user, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal,
                                int64_t uploadNow);

protected:
    virtual size_t Write(const char* data, size_t length);
    virtual int Progress(int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow);

private:
    void Clear();
    // Runs the transfer of the handle to its end, or until the observer or the session's end stops it.
    int Perform(void* curl);

    int mode = 0;
    void* handle = nullptr;
    DStreamOut* output = nullptr;
    DCurlProgress* progress = nullptr;
    uint64_t written = 0;
    uint64_t maxBytes = 0;
    bool tooLarge = false;
};
