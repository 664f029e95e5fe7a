/*
 * Runs a private cupsd for the tests and talks to it through libcups. Shared() starts it once:
 * Start() makes a temporary tree, writes the two configuration files, spawns cupsd, polls its Unix
 * socket until it answers, points this process and its children at it, then adds two file-backed
 * queues through lpadmin with generated PPD text. PrintFile() and WaitForJob() send jobs and
 * follow them by polling the job list, while TQueueOutputWatch waits through inotify for a queue's
 * output file to be closed after writing. Stop() ends cupsd and deletes the tree, and each failure
 * message carries the tail of cupsd's logs.
 */
#include "cups_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <cups/cups.h>

#include "print/printer_info.h"
#include "wait_until.h"

namespace {

using Clock = std::chrono::steady_clock;

// One paper of a generated PPD: key is the option keyword, label the name after the slash, and all
// sizes and margins are in PostScript points.
struct TPpdPaper
{
    const char* key;
    const char* label;
    double width, height;            // points
    double left, bottom, right, top; // margins in points
};

// Formats a number for the PPD in the classic locale, so the decimal point is always '.', whatever
// the process locale, with at most 6 significant digits: 210 mm (595.2756 points) gives 595.276.
std::string Number(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << v;
    return out.str();
}

// A small PostScript printer description: its papers with their printable areas, and the one
// filter step that turns the job into the queue's output type.
std::string MakePpd(const std::string& model, const std::string& filter, const std::vector<TPpdPaper>& papers)
{
    std::ostringstream ppd;
    ppd << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
        << "*LanguageEncoding: ISOLatin1\n*PCFileName: \"DREVON.PPD\"\n*Manufacturer: \"Drevon\"\n"
        << "*Product: \"(" << model << ")\"\n*ModelName: \"" << model << "\"\n*ShortNickName: \"" << model
        << "\"\n*NickName: \"" << model << "\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
        << "*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
        << "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n*cupsFilter2: \"" << filter << "\"\n";
    // PageSize and PageRegion get the same choices, and the first paper is the default of both, so
    // papers must not be empty.
    for (const char* option : {"PageSize", "PageRegion"}) {
        ppd << "*OpenUI *" << option << ": PickOne\n*OrderDependency: 10 AnySetup *" << option << "\n*Default"
            << option << ": " << papers.front().key << "\n";
        for (const TPpdPaper& p : papers)
            ppd << "*" << option << " " << p.key << "/" << p.label << ": \"<</PageSize[" << Number(p.width)
                << " " << Number(p.height) << "]>>setpagedevice\"\n";
        ppd << "*CloseUI: *" << option << "\n";
    }
    // ImageableArea gives the printable box as left, bottom, right and top edges measured from the
    // lower left corner, so the right and top margins are subtracted from the size: Letter with
    // margins 18/36/18/36 gives "18 36 594 756".
    ppd << "*DefaultImageableArea: " << papers.front().key << "\n";
    for (const TPpdPaper& p : papers)
        ppd << "*ImageableArea " << p.key << "/" << p.label << ": \"" << Number(p.left) << " "
            << Number(p.bottom) << " " << Number(p.width - p.right) << " " << Number(p.height - p.top)
            << "\"\n";
    ppd << "*DefaultPaperDimension: " << papers.front().key << "\n";
    for (const TPpdPaper& p : papers)
        ppd << "*PaperDimension " << p.key << "/" << p.label << ": \"" << Number(p.width) << " "
            << Number(p.height) << "\"\n";
    ppd << "*DefaultFont: Courier\n*Font Courier: Standard \"(001.004)\" Standard ROM\n";
    return ppd.str();
}

// 72 points to the inch over 25.4 mm to the inch, about 2.8346 points per millimetre.
constexpr double kPointsPerMm = 72.0 / 25.4;

// True only when the file opened and every write succeeded.
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// Reads the whole file and keeps only its last bytes characters; a missing file gives an empty
// string.
std::string ReadTail(const std::string& path, size_t bytes)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// Starts a program with its output in a file; the child dies with this process.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outputPath)
{
    // execvp needs a null-terminated array of mutable pointers; they point into args, which stays
    // alive until exec replaces the child.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child gets SIGKILL when its parent dies, so a crashed test leaves no cupsd or
        // lpadmin running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Appends, so a caller that wants fresh output removes the file first, as RunTool does; if
        // the file cannot be opened, the child keeps the parent's output.
        const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        // Reached only when the program cannot be started; 127 then shows up as a failed exit
        // status.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a child to end, told by the kernel through a descriptor of the process; false when it runs
// past timeoutMs (it is then killed).
bool WaitChild(pid_t pid, int timeoutMs, int& status)
{
    // A process descriptor becomes readable when the process ends, which lets poll wait with a
    // timeout where waitpid alone would block.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd entry = {process, POLLIN, 0};
    const bool ended = process >= 0 && poll(&entry, 1, timeoutMs) == 1;
    if (process >= 0) close(process);
    // Killing first keeps the waitpid below from blocking. When the descriptor could not be
    // opened, the child counts as not ended and is killed too.
    if (!ended) kill(pid, SIGKILL);
    // Reaps the child in every case, so no zombie is left, and status holds either the real exit
    // or the kill.
    waitpid(pid, &status, 0);
    return ended;
}

} // namespace

TCupsTestServer& TCupsTestServer::Shared()
{
    // Function-local statics: the first call builds and starts the server, later calls only return
    // it, and the destructor runs at program exit. A failed start is kept in m_error and not
    // retried.
    static TCupsTestServer server;
    static const bool started = server.Start();
    (void)started;
    return server;
}

TCupsTestServer::~TCupsTestServer()
{
    // Stop checks each piece on its own, so it also handles a start that failed halfway.
    Stop();
}

std::string TCupsTestServer::OutputPath(const std::string& queue) const
{
    return m_root + "/out/" + queue + ".out";
}

std::string TCupsTestServer::LogTail() const
{
    // Both logs are cut to their tails (2000 and 3000 bytes) so that error messages stay readable.
    return "\n-- cupsd output:\n" + ReadTail(m_root + "/log/cupsd.out", 2000) + "\n-- error_log:\n" +
           ReadTail(m_root + "/log/error_log", 3000);
}

bool TCupsTestServer::Start()
{
    // mkdtemp replaces the six X with a unique name and creates the folder with mode 0700.
    char folder[] = "/tmp/drevon-cups-XXXXXX";
    if (!mkdtemp(folder)) {
        m_error = "cannot make a temporary folder for cupsd";
        return false;
    }
    m_root = folder;
    m_socket = m_root + "/cups.sock";
    chmod(folder, 0755);
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "out"})
        mkdir((m_root + "/" + sub).c_str(), 0755);
    // The output folder is writable by all, whichever user cupsd writes the queues' files as.
    chmod((m_root + "/out").c_str(), 0777);

    const std::string conf = m_root + "/conf/cupsd.conf";
    const std::string files = m_root + "/conf/cups-files.conf";
    // cupsd.conf listens only on the socket and allows any client every operation. cups-files.conf
    // moves every folder and log under the root, and "FileDevice Yes" allows the file: device URIs
    // of the two queues.
    const bool written =
        WriteText(conf,
                  "Listen " + m_socket +
                      "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultPaperSize None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                      "</Policy>\n") &&
        WriteText(files, "ServerRoot " + m_root + "/conf\nRequestRoot " + m_root + "/spool\nCacheDir " +
                             m_root + "/cache\nStateDir " + m_root + "/state\nTempDir " + m_root +
                             "/tmp\nErrorLog " + m_root + "/log/error_log\nAccessLog " + m_root +
                             "/log/access_log\nPageLog " + m_root + "/log/page_log\nPrintcap " + m_root +
                             "/printcap\nFileDevice Yes\n");
    if (!written) {
        m_error = "cannot write the cupsd configuration in " + m_root;
        return false;
    }

    // -f keeps cupsd in the foreground, so it stays this process's child and m_pid is its own pid;
    // -c and -s name the two configuration files.
    m_pid = Spawn({"cupsd", "-f", "-c", conf, "-s", files}, m_root + "/log/cupsd.out");
    if (m_pid <= 0) {
        m_error = "cannot start cupsd";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(kWaitGuardSeconds);
    bool answering = false;
    // Tries until the socket accepts a connection or kWaitGuardSeconds pass, with a 500 ms connect
    // timeout and a 50 ms pause between tries.
    while (!answering && Clock::now() < deadline) {
        int status = 0;
        // A cupsd that already ended is reaped here and m_pid is reset, so Stop sends no signal to
        // a dead pid.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "cupsd ended at once (is the package cups-daemon installed?)" + LogTail();
            return false;
        }
        if (http_t* http = httpConnect2(m_socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 500,
                                        nullptr)) {
            httpClose(http);
            answering = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!answering) {
        m_error = "cupsd does not answer on " + m_socket + LogTail();
        return false;
    }
    // This process and its children (lpadmin, the toolkit's print backend) use this server only.
    setenv("CUPS_SERVER", m_socket.c_str(), 1);
    // Without this, the default destination could come from the environment instead of the
    // server's default printer.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // The environment reaches child processes; cupsSetServer sets the server for libcups calls in
    // this process.
    cupsSetServer(m_socket.c_str());

    const double mm = kPointsPerMm;
    // cupsFilter2 lists the source type, the queue's type, a cost of 0 and '-' for no program, so
    // the PDF queue takes PDF as it is. A4 keeps 5 mm at the left and right and 10 mm at the
    // bottom and top; Letter is 612 x 792 points.
    const std::string pdfPpd = MakePpd("Drevon PDF", "application/vnd.cups-pdf application/pdf 0 -",
                                       {{"A4", "A4", 210 * mm, 297 * mm, 5 * mm, 10 * mm, 5 * mm, 10 * mm},
                                        {"Letter", "US Letter", 612, 792, 0, 0, 0, 0},
                                        {"Card120", "Card 120x170mm", 120 * mm, 170 * mm, 0, 0, 0, 0}});
    // This queue's Letter keeps 18 points (6.35 mm) at the sides and 36 points (12.7 mm) at the
    // bottom and top.
    const std::string filePpd = MakePpd(
        "Drevon PostScript", "application/vnd.cups-postscript application/postscript 0 -",
        {{"Letter", "US Letter", 612, 792, 18, 36, 18, 36}, {"A5", "A5", 148 * mm, 210 * mm, 0, 0, 0, 0}});
    std::string output;
    // AddQueue sets m_error itself, so nothing is added here.
    if (!AddQueue(kPdfQueue, pdfPpd, "file://" + OutputPath(kPdfQueue)) ||
        !AddQueue(kFileQueue, filePpd, "file://" + OutputPath(kFileQueue)))
        return false;
    if (!RunTool({"lpadmin", "-h", m_socket, "-d", kPdfQueue}, output)) {
        m_error = "lpadmin cannot set the default printer: " + output;
        return false;
    }
    return true;
}

bool TCupsTestServer::AddQueue(const std::string& name, const std::string& ppd, const std::string& device)
{
    const std::string ppdPath = m_root + "/" + name + ".ppd";
    std::string output;
    if (!WriteText(ppdPath, ppd) ||
        !RunTool({"lpadmin", "-h", m_socket, "-p", name, "-E", "-v", device, "-P", ppdPath}, output)) {
        m_error = "lpadmin cannot add the queue " + name + ": " + output + LogTail();
        return false;
    }
    return true;
}

bool TCupsTestServer::RunTool(const std::vector<std::string>& args, std::string& output)
{
    const std::string outputPath = m_root + "/log/tool.out";
    // Spawn appends, so the previous tool's output is removed first and output holds only this
    // run.
    unlink(outputPath.c_str());
    const pid_t pid = Spawn(args, outputPath);
    int status = 0;
    // A failed fork (pid -1) counts as not ended, without waiting.
    const bool ended = pid > 0 && WaitChild(pid, kWaitGuardSeconds * 1000, status);
    output = ReadTail(outputPath, 2000);
    if (!ended) output += " (did not end within " + std::to_string(kWaitGuardSeconds) + " s)";
    // Success needs a normal exit with status 0; a kill, a timeout or an exec failure (127) gives
    // false.
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TCupsTestServer::PrintFile(const std::string& queue, const std::string& path,
                                const std::vector<std::string>& options, std::string& error, int timeoutMs)
{
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const std::string& option : options) {
        // Splits at the first '=': "media=A4" gives media and A4, "a=b=c" gives a and "b=c", and
        // text with no '=' becomes a name with an empty value.
        const size_t equals = option.find('=');
        // cupsAddOption returns the new count and may reallocate the array, so both are carried
        // from one call to the next.
        count = cupsAddOption(option.substr(0, equals).c_str(),
                              equals == std::string::npos ? "" : option.substr(equals + 1).c_str(), count,
                              &cupsOptions);
    }
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), "drevon test", count, cupsOptions);
    // The options are freed before the result is checked, so every path frees them.
    cupsFreeOptions(count, cupsOptions);
    // A job id of 0 or less means the server refused the request; cupsLastErrorString gives its
    // reason.
    if (job <= 0) {
        error = std::string("the job was refused: ") + cupsLastErrorString();
        return false;
    }
    return WaitForJob(job, error, timeoutMs);
}

bool TCupsTestServer::WaitForJob(int jobId, std::string& error, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls the whole job list every 100 ms. A job that is not listed yet keeps the loop waiting
    // until the deadline.
    while (Clock::now() < deadline) {
        cups_job_t* jobs = nullptr;
        // CUPS_WHICHJOBS_ALL also lists completed jobs; otherwise a finished job would drop out of
        // the list.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        bool found = false;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == jobId) {
                state = jobs[i].state;
                found = true;
            }
        cupsFreeJobs(count, jobs);
        if (found && state == IPP_JSTATE_COMPLETED) return true;
        // Completed is checked first, so every state from stopped up (stopped, canceled, aborted)
        // counts as a failure.
        if (found && state >= IPP_JSTATE_STOPPED) {
            error = "job " + std::to_string(jobId) + " failed" + LogTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    error = "job " + std::to_string(jobId) + " did not complete in time" + LogTail();
    return false;
}

void TCupsTestServer::Stop()
{
    if (m_pid > 0) {
        // SIGTERM lets cupsd stop by itself; WaitChild gives it 5 s and then kills it.
        kill(m_pid, SIGTERM);
        int status = 0;
        WaitChild(m_pid, 5000, status);
        m_pid = -1;
    }
    if (!m_root.empty()) {
        std::error_code ignored;
        // Errors are ignored, so a folder that cannot be removed does not fail the test run.
        std::filesystem::remove_all(m_root, ignored);
        m_root.clear();
    }
}

TQueueOutputWatch::TQueueOutputWatch(const std::string& outputPath) : m_path(outputPath)
{
    // Non-blocking, so read returns at once when nothing is pending; IN_CLOEXEC keeps the
    // descriptor out of spawned programs.
    m_notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_notify >= 0) {
        const std::string folder = std::filesystem::path(m_path).parent_path().string();
        // The folder is watched rather than the file, so the watch works before the job has made
        // the file; IN_CLOSE_WRITE fires when a writer closes a file.
        if (inotify_add_watch(m_notify, folder.c_str(), IN_CLOSE_WRITE) < 0) {
            // Any failure leaves m_notify at -1, which Wait reports as its error.
            close(m_notify);
            m_notify = -1;
        }
    }
}

TQueueOutputWatch::~TQueueOutputWatch()
{
    if (m_notify >= 0) close(m_notify);
}

bool TQueueOutputWatch::Wait(std::string& error)
{
    if (m_notify < 0) {
        error = "cannot watch " + m_path;
        return false;
    }
    const std::string name = std::filesystem::path(m_path).filename().string();
    // The time left is recomputed on each pass, so events for other files do not extend the guard.
    const auto deadline = Clock::now() + std::chrono::seconds(kWaitGuardSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry = {m_notify, POLLIN, 0};
        // A spent guard, a poll timeout and a poll error all end with the same message.
        if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) {
            error = "no job wrote " + m_path + " within " + std::to_string(kWaitGuardSeconds) + " s";
            return false;
        }
        alignas(inotify_event) char buffer[4096];
        // The read is non-blocking: it gives -1 when nothing is pending, and the loop below then
        // does nothing.
        const ssize_t n = read(m_notify, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events on a folder carry the file's name. An event with len 0 has no name and is
            // skipped, and events for other files in the folder are passed over.
            if (event->len > 0 && name == event->name) return true;
            // Each record is the fixed header followed by len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void CupsServerTest::SetUp()
{
    TCupsTestServer& server = Server();
    // An assertion in SetUp stops the test and shows the reason the server gave.
    ASSERT_TRUE(server.IsRunning()) << "the test print server did not start: " << server.Error();
    // Points libcups at the server before every test, whatever an earlier test set.
    cupsSetServer(server.SocketPath().c_str());
    ClearAvailablePrinters();
}

void CupsServerTest::TearDown()
{
    // Cleared again, so the printer list read by this test does not reach the next one.
    ClearAvailablePrinters();
}
