// One running copy of the program per user and display: a later start on that display hands its
// command line to the running copy over a Unix-domain socket private to the user and ends.
#pragma once

#include <climits>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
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

// The text a start hands over for its first argument: a path made absolute, whatever its length;
// an empty text as it is.
wxString HandOverText(const wxString& argument);

// Asks the running copy at the address to take the request. True when a copy runs there (the
// caller then ends); false when none does. Busy is set when the request did not reach it: its
// queue stayed full, or it took the connection but did not answer within the time-out (stopped,
// hung, or too many requests waiting already). Starting a second copy beside it would take the
// service from it, and a request it did not answer in time is never opened later.
bool SendToRunningInstance(const wxString& address, const wxString& topic, const wxString& data,
                           int timeoutMs = 3000, bool* busy = nullptr);

// The running copy's end. Requests on topic "open" from the same user become EVT_IPC_OPEN events
// for the target; requests that arrive while a modal dialog is shown, or before there is a
// target, wait until the target can take them (a few dozen at most: later ones are refused as
// busy). Once the requests that waited are delivered, the target gets one EVT_IPC_DONE.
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

    // The answer to one request; true when it was taken.
    bool OnExec(const wxString& topic, const wxString& data);

private:
    class TSocketHandler;
    class TModalWatch;
    class TConnection;
    void AcceptConnections();
    void ReadRequest(TConnection& connection);
    void AnswerRequest(int connection, const std::string& request);
    // Whether a request would be taken now.
    bool Takes(const wxString& topic, const wxString& data) const;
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
    std::deque<std::unique_ptr<TConnection>> m_connections;
    std::vector<std::unique_ptr<TConnection>> m_closed;
    std::unique_ptr<wxTimer> m_deadlineTimer;
    bool m_deliveryScheduled = false;
    // Requests were delivered since the last EVT_IPC_DONE.
    bool m_delivered = false;
};
