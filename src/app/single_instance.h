// One running copy of the program per user and display: a later start on that display hands its
// command line to the running copy over a Unix-domain socket private to the user and ends.
#pragma once

#include <climits>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

class wxEventLoopSource;

// A topic and a path at most: longer requests are not paths anyone could open. They are read to
// their end all the same, and refused.
constexpr size_t MaxRequestBytes = 64 + PATH_MAX;
// Requests taken and waiting for the frame, as while a dialog is shown; a start past them is told
// that the program does not answer.
constexpr size_t MaxPendingRequests = 32;

// The name of the display the program shows its windows on (":0", "host:10.0"); empty without one.
wxString CurrentDisplayName();

// The display's name as a part of a file name: the same display always gives the same part
// (":0.0" and ":0" alike), two displays never do, and the part holds no separator.
wxString DisplayInFileName(const wxString& display);

// The socket path for the program of that base name, the current user and the display: its name
// is the base name, "-", the login name, "-" and the display's part (left out without a display).
// It lies in $XDG_RUNTIME_DIR when it is the user's own private folder, else in a private folder
// of the user's under the temporary folder, made when missing. Empty when no such folder can be
// had safely (then the program runs without the service).
wxString SingleInstanceAddress(const wxString& programName, const wxString& display = CurrentDisplayName());

// The text a start hands over for its first argument: the path the kernel names, absolute. The folder
// is resolved as the kernel resolves it, links first and ".." after them, and the name is joined to it
// as it is, so that "link/../t.dv1" names the file beside the link's target. A folder that cannot be
// resolved (missing, not a folder) leaves the path as it was given, made absolute; an empty text
// stays as it is. Every name of the file system is kept, text or not (the file-name encoding).
wxString HandOverText(const wxString& argument);

// How a start's request went.
enum class THandOver
{
    NoCopy,  // no copy runs at the address: this start is the running copy
    Taken,   // the running copy took the request (the start ends)
    Refused, // the running copy will not open it (not a path it can take); it opens nothing
    Busy,    // a copy runs but the request did not reach it (queue full, or no answer in time)
    Ending,  // the running copy is ending: this start waits for its end and starts in its place
};

// Asks the running copy at the address to take the request. Busy when its queue stayed full, or it
// took the connection but did not answer within the time-out (stopped, hung, or too many requests
// waiting already): starting a second copy beside it would take the service from it, and a request
// it did not answer in time is never opened later. A copy that asks its user whether to quit keeps
// the request until the answer, however long that takes: Taken when the user stays, Ending when the
// copy ends (or goes away meanwhile). The data goes as the bytes of the file name.
THandOver SendToRunningInstance(const wxString& address, const wxString& topic, const wxString& data,
                                int timeoutMs = 3000);
// Returns once the copy that serves the address has ended (it holds the service's lock while it
// runs); at once when none does.
void WaitForRunningInstanceToEnd(const wxString& address);

// The running copy's end. Requests on topic "open" from the same user become EVT_IPC_OPEN events
// for the target; requests that arrive while a modal dialog is shown, or before there is a
// target, wait until the target can take them (a few dozen at most: later ones are refused as
// busy). Once the requests that waited are delivered, the target gets one EVT_IPC_DONE. While the
// program asks whether to quit, requests are held unanswered: taken when it stays, sent back as
// ending when it ends, so that their starts open them. GUI thread only.
class DIpcServer : public wxEvtHandler
{
public:
    DIpcServer();
    ~DIpcServer() override;
    DIpcServer(const DIpcServer&) = delete;
    DIpcServer& operator=(const DIpcServer&) = delete;

    // Listens at the address; false when the socket cannot be made (a file that is not a socket
    // is never replaced).
    bool Create(const wxString& address);
    bool IsListening() const { return m_socket >= 0; }
    // Where the events go (the main frame); null holds them back.
    void SetTarget(wxEvtHandler* target);
    // Requests taken and not yet delivered.
    size_t PendingCount() const { return m_pending.size(); }

    // The program asks whether to quit (and its documents whether to save): requests that come
    // meanwhile are held, their starts told to wait for the answer.
    void HoldRequests();
    // The program stays: the held requests are taken.
    void TakeHeldRequests();
    // The program ends: held requests and every later one are answered as ending, and nothing more
    // reaches the target.
    void EndService();
    // Requests held and not yet answered.
    size_t HeldCount() const { return m_held.size(); }

private:
    class TSocketHandler;
    class TModalWatch;
    class TConnection;
    void AcceptConnections();
    void ReadRequest(TConnection& connection);
    // Answers the request read on the connection; one held for the quit question takes its
    // connection's descriptor along.
    void AnswerRequest(TConnection& connection);
    // One answer byte, sent without waiting; whether it went.
    static bool Tell(int connection, char answer);
    // Whether it is a request the program takes: "open" with an absolute path or an empty text.
    static bool IsOpenRequest(const wxString& topic, const wxString& data);
    // Keeps a taken request for the target.
    void Queue(const wxString& data);
    // Ends the connections past their deadline, without an answer.
    void EndLateConnections();
    void OnDeliver(wxCommandEvent& event);
    void ScheduleDelivery();
    // Requests wait, or the end of those delivered is still to be told.
    bool HasDeliveryToMake() const;

    int m_socket = -1;
    // The lock file beside the socket, held while this server listens.
    int m_lock = -1;
    wxString m_address;
    unsigned long m_inode = 0;
    wxEventLoopSource* m_source = nullptr;
    std::unique_ptr<TSocketHandler> m_handler;
    std::unique_ptr<TModalWatch> m_modalWatch;
    wxEvtHandler* m_target = nullptr;
    std::deque<wxString> m_pending;
    // Requests waiting for the answer to the quit question: the connection and the path.
    std::vector<std::pair<int, wxString>> m_held;
    bool m_holding = false;
    bool m_ending = false;
    std::deque<std::unique_ptr<TConnection>> m_connections;
    std::vector<std::unique_ptr<TConnection>> m_closed;
    std::unique_ptr<wxTimer> m_deadlineTimer;
    bool m_deliveryScheduled = false;
    // Requests were delivered since the last EVT_IPC_DONE.
    bool m_delivered = false;
};
