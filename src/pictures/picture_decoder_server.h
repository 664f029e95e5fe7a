// The decoder servers: long-lived decoder processes, started on the first picture, one for each
// picture decoded at once (a core each at most). A server has its decoders loaded and forks a
// child for each picture, which confines itself as a decoder started alone does: a picture pays a
// fork, not the start of a program and the loading of its libraries.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

struct TDecoderServer;

// Decodes running at once in the background: one a core. More would only share the cores, and
// bring each decoder of a sound picture nearer its limit on the clock.
size_t PictureDecodesAtOnce();

// The start of the decoder program in a process of its own: an empty environment, the input and
// the output as its standard input and output (-1: none), no other descriptor, signals as a new
// process has them. -1 when it could not be started.
pid_t SpawnPictureDecoder(const std::string& program, const std::vector<std::string>& arguments, int input,
                          int output);

// A server lent to one picture, given back when it ends.
class TDecoderServerLease
{
public:
    // A free server of that program, started when fewer run than may; null when none can serve.
    static std::unique_ptr<TDecoderServerLease> Take(const std::string& program);
    // Ends the decode still under way, and gives the server back.
    ~TDecoderServerLease();
    TDecoderServerLease(const TDecoderServerLease&) = delete;
    TDecoderServerLease& operator=(const TDecoderServerLease&) = delete;

    // Hands the server the picture and the answer's memory file, with the type and the size the
    // header declared. False when the server is lost.
    bool Send(int input, int answer, const char* type, int64_t width, int64_t height);

    enum TEnd
    {
        CHILD_ENDED,     // status says how
        CHILD_TIMED_OUT, // ended by the server on the limit on the clock
        SERVER_LOST,     // no reply by the deadline, or the server died: it is ended, a later one replaces it
    };
    TEnd Wait(std::chrono::steady_clock::time_point deadline, int& status);

private:
    explicit TDecoderServerLease(std::shared_ptr<TDecoderServer> server);
    void Lose();

    std::shared_ptr<TDecoderServer> m_server;
    bool m_pending = false;
};
