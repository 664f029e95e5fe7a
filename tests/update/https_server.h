// A small HTTPS server on 127.0.0.1 for the tests, with a certificate made for the run.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct HttpsAnswer
{
    HttpsAnswer(int status = 200, std::string body = "", std::string extraHeaders = "",
                bool sendLength = true, size_t pieceBytes = 0, int pauseMs = 0)
        : status(status), body(std::move(body)), extraHeaders(std::move(extraHeaders)),
          sendLength(sendLength), pieceBytes(pieceBytes), pauseMs(pauseMs)
    {
    }
    int status = 200;
    std::string body;
    std::string extraHeaders; // whole header lines, each ending with "\r\n"
    bool sendLength = true;
    // Sent in pieces of this many bytes with a pause between them (0: all at once).
    size_t pieceBytes = 0;
    int pauseMs = 0;
};

class HttpsServer
{
public:
    HttpsServer();
    ~HttpsServer();

    // Makes the certificate, listens and serves; false with the reason when anything fails.
    bool Start(std::string* reason);
    void Stop();

    void Serve(const std::string& path, const HttpsAnswer& answer);
    // https://127.0.0.1:<port>/
    std::string BaseUrl() const;
    int Port() const { return m_port; }
    // The certificate file the client must trust.
    const std::string& CaFile() const { return m_certFile; }
    // Requests received so far, by path.
    int Requests(const std::string& path);
    // Answers sent whole so far, by path: a client that went away before the end does not count.
    int Completed(const std::string& path);
    // Called on the server's thread each time a request was read, before it is answered.
    void OnRequest(std::function<void()> hook);

private:
    void Loop();
    void Answer(int client);

    std::string m_dir;
    std::string m_certFile;
    std::string m_keyFile;
    void* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, HttpsAnswer> m_answers;
    std::map<std::string, int> m_requests;
    std::map<std::string, int> m_completed;
    std::function<void()> m_onRequest;
};
