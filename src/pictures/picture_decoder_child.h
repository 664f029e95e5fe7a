// One confined decoder process, a child of the program's that decodes the pictures it is handed
// one after another (decoder/picture_decoder_main.cpp): an empty environment, no descriptor but
// its socket and the picture in hand, no new privileges, limits on its memory, answer size and
// processor time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// The start of the decoder program in a process of its own: an empty environment, the input as
// its standard input, no other descriptor, signals as a new process has them. -1 when it could not
// be started.
pid_t SpawnPictureDecoder(const std::string& program, const std::vector<std::string>& arguments, int input);

class TDecoderChild
{
public:
    // A child of that program for pictures of gdk-pixbuf's formats or the toolkit's, of those types
    // (the decoder's names), of at most that many pixels, taking that processor time for them all;
    // null when none could be started.
    static std::unique_ptr<TDecoderChild> Start(const std::string& program, bool toolkit,
                                                const std::vector<std::string>& types, uint64_t largestPixels,
                                                unsigned seconds);
    // Ends the process when it still runs.
    ~TDecoderChild();
    TDecoderChild(const TDecoderChild&) = delete;
    TDecoderChild& operator=(const TDecoderChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // Readable when the child says a picture is done, or when it ended.
    int Socket() const { return m_socket; }
    // Hands over the open picture and its answer's memory file, with the type and the size its
    // header declared, once the picture's own processor time is set: false when the child is lost.
    bool Send(int input, int answer, const char* type, int64_t width, int64_t height);
    enum TWord
    {
        NOTHING_YET,
        DONE, // code says how
        LOST, // it ended, or said something else
    };
    // What the child said of the picture in hand, waiting for nothing.
    TWord TakeDone(int& code);
    // The processor time the child has taken, in nanoseconds; -1 when it cannot be read.
    int64_t ProcessorNanoseconds() const;
    // Ends the child (when it still runs) and gives how it ended, as waitpid does.
    int End();

private:
    TDecoderChild(pid_t pid, int socket);

    pid_t m_pid;
    int m_socket;
    bool m_reaped = false;
    int m_status = 0;
};
