// A private CUPS server for tests: cupsd runs in the foreground as a child of the test program, on
// a configuration, spool, cache, state and log folder of its own under a fresh temporary folder,
// listening on a Unix socket only (no port). libcups in this process (and every child) is pointed
// at it. Two queues print into files of that folder:
//   "DrevonPdf"  PDF out; papers A4 (default, margins 5/5/10/10 mm), Letter, 120 x 170 mm (no margins)
//   "DrevonFile" PostScript out; papers Letter (default, margins 6.35/6.35/12.7/12.7 mm), A5
// "DrevonPdf" is the server's default printer.
//
// Run as root (as here and in CI) cupsd runs its filters as the user "lp", so the temporary folder
// is opened to others (0755) for them to reach the spool and the PPD files; run as another user it
// runs everything as that user.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>
#include <vector>

#include "wait_until.h"

class TCupsTestServer
{
public:
    static constexpr const char* kPdfQueue = "DrevonPdf";
    static constexpr const char* kFileQueue = "DrevonFile";

    // The server of this test program, started with its two queues on first use and stopped at
    // exit. When it cannot start, Error() says why.
    static TCupsTestServer& Shared();

    bool IsRunning() const { return m_pid > 0 && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& SocketPath() const { return m_socket; }
    // The file a queue's jobs are written to (each job replaces the last one).
    std::string OutputPath(const std::string& queue) const;

    // Prints a file to a queue with "name=value" options and waits until the job is done; false with
    // the reason in error when the job cannot be sent or does not complete within timeoutMs.
    bool PrintFile(const std::string& queue, const std::string& path, const std::vector<std::string>& options,
                   std::string& error, int timeoutMs = kWaitGuardSeconds * 1000);
    // Waits until the job is done; false with the reason when it fails or takes longer than timeoutMs.
    bool WaitForJob(int jobId, std::string& error, int timeoutMs = kWaitGuardSeconds * 1000);

    ~TCupsTestServer();

private:
    TCupsTestServer() = default;
    bool Start();
    void Stop();
    bool AddQueue(const std::string& name, const std::string& ppd, const std::string& device);
    bool RunTool(const std::vector<std::string>& args, std::string& output);
    std::string LogTail() const;

    std::string m_root;
    std::string m_socket;
    std::string m_error;
    pid_t m_pid = -1;
};

// Watches the file a queue's jobs are written to, from its making on: Wait() returns once a job has
// written it whole (the server closed it after writing), false with the reason when none did within the
// guard. Made before the job is sent.
class TQueueOutputWatch
{
public:
    explicit TQueueOutputWatch(const std::string& outputPath);
    ~TQueueOutputWatch();
    TQueueOutputWatch(const TQueueOutputWatch&) = delete;
    TQueueOutputWatch& operator=(const TQueueOutputWatch&) = delete;
    bool Wait(std::string& error);

private:
    std::string m_path;
    int m_notify = -1;
};

// A test that needs the server: fails with the reason when it is not running, points libcups at it
// and starts each test from an unread printer list.
class CupsServerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    TCupsTestServer& Server() { return TCupsTestServer::Shared(); }
};
