#include "update/https_server.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {
std::string OpenSslError()
{
    char text[256];
    // ERR_get_error takes the oldest queued error, and ERR_error_string_n cuts its text to fit the
    // 256 bytes.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

const char* StatusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

HttpsServer::HttpsServer() = default;

HttpsServer::~HttpsServer()
{
    Stop();
}

bool HttpsServer::Start(std::string* reason)
{
    // mkdtemp rewrites the six X's in place, so the array must be writable and m_dir takes the
    // name after the call.
    char dirTemplate[] = "/tmp/drevon2-https-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        *reason = "no temporary folder for the certificate";
        return false;
    }
    m_dir = dirTemplate;
    m_certFile = m_dir + "/cert.pem";
    m_keyFile = m_dir + "/key.pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                                m_keyFile + " -out " + m_certFile + " > " + m_dir + "/openssl.log 2>&1";
    // A nonzero status means openssl failed or could not be run; its output was sent to
    // openssl.log so the reason can point there.
    if (std::system(command.c_str()) != 0) {
        *reason = "openssl could not make a test certificate (is the openssl package installed?); see " +
                  m_dir + "/openssl.log";
        return false;
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_file(context, m_certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, m_keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        *reason = "TLS context: " + OpenSslError();
        if (context) SSL_CTX_free(context);
        return false;
    }
    m_context = context;
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        *reason = std::string("listening on 127.0.0.1: ") + std::strerror(errno);
        return false;
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only after m_context and m_listener are set, because Loop and Answer read
    // them.
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void HttpsServer::Stop()
{
    m_stop = true;
    // Joining comes first so the server thread never uses a closed listener or a freed context.
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
    m_listener = -1;
    if (m_context) SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
    m_context = nullptr;
    if (!m_dir.empty()) std::system(("rm -rf " + m_dir).c_str());
    m_dir.clear();
}

void HttpsServer::Serve(const std::string& path, const HttpsAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[path] = answer;
}

std::string HttpsServer::BaseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

int HttpsServer::Requests(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests[path];
}

int HttpsServer::Completed(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_completed[path];
}

void HttpsServer::OnRequest(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onRequest = std::move(hook);
}

void HttpsServer::Loop()
{
    // The test's other threads take the signals (a child's end while xdotool runs): one here would break
    // the answer being sent off in the middle.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 50 ms limit means m_stop is looked at least that often; a timeout or an error just
        // loops.
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Clients are answered one after another, so a slow answer delays every later connection.
        Answer(client);
        close(client);
    }
}

void HttpsServer::Answer(int client)
{
    // Every read and write is bounded, so a client that goes quiet cannot hold the test.
    timeval limit{5, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buffer[4096];
    // Only the head is read, up to its blank line; the cap stops a head that never ends, though
    // the last read can pass 16384 by up to 4095 bytes.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, got);
    }
    std::string path;
    const size_t space = request.find(' ');
    if (space != std::string::npos)
        path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    HttpsAnswer answer;
    std::function<void()> told;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requests[path];
        const auto found = m_answers.find(path);
        if (found != m_answers.end())
            answer = found->second;
        else
            answer = HttpsAnswer{404, "not here", "", true, 0, 0};
        // The hook is copied under the lock and called outside it, so it may call Requests or
        // Serve without blocking on the mutex.
        told = m_onRequest;
    }
    if (told) told();
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + StatusText(answer.status) + "\r\n";
    // Without Content-Length, the client learns the body's end only when the connection closes.
    if (answer.sendLength) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    head += answer.extraHeaders + "Connection: close\r\n\r\n";
    bool ok = SSL_write(ssl, head.data(), static_cast<int>(head.size())) > 0;
    // A pieceBytes of 0 sends the body in one write; a 400000-byte body in pieces of 2000 takes
    // 200 writes, each followed by the pause.
    const size_t piece = answer.pieceBytes ? answer.pieceBytes : answer.body.size();
    for (size_t at = 0; ok && at < answer.body.size() && !m_stop; at += piece) {
        const size_t n = std::min(piece, answer.body.size() - at);
        ok = SSL_write(ssl, answer.body.data() + at, static_cast<int>(n)) > 0;
        if (answer.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(answer.pauseMs));
    }
    // An answer counts as completed only when every write succeeded and Stop did not cut it short.
    if (ok && !m_stop) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_completed[path];
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
}
