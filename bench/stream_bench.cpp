// Writes a token file of about 20 MB shaped like a document and reads it back as words,
// numbers and lines; prints the throughput of each pass and the peak memory.
#include <cstdio>
#include <string>

#include <wx/filename.h>
#include <wx/init.h>

#include "bench_util.h"
#include "model/registry.h"
#include "model/stream.h"

namespace {

// Each of the four sections below gets a quarter of these records, 25,000 each, and every record
// writes five lines: TDataLine, TData, TPen, TBrush and TRect.
constexpr int kRecords = 100000;

void WriteDocumentLike(const wxString& path)
{
    DStreamOut out;
    out.Open(path);
    // Each section opens with a header such as "PAGE Section2", the same text FindSection looks
    // for in the last pass.
    for (int section = 0; section < 4; ++section) {
        WriteSection(out, wxString::Format("PAGE Section%d", section));
        for (int i = 0; i < kRecords / 4; ++i) {
            out.WriteText("TDataLine 3");
            for (int f = 0; f < 6; ++f)
                out.PutChar(' ').WriteInt(i * 7 + f);
            out.PutChar('\n');
            out.WriteText("\tTData 8 1 255 0 1");
            out.PutChar(' ').WriteDouble(i * 0.37).PutChar('\n');
            out.WriteText("\tTPen 2 0 1 4278190080 0 0\n\tTBrush 1 0 0\n");
            out.WriteText("\tTRect 1");
            for (int f = 0; f < 8; ++f)
                out.PutChar(' ').WriteInt(i + f * 100);
            out.PutChar('\n');
        }
    }
    out.Close();
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    const wxString path = wxFileName::CreateTempFileName("drevon2-bench");

    BenchTimer writeTimer;
    WriteDocumentLike(path);
    const double writeSeconds = writeTimer.Seconds();
    // Megabytes here are decimal (1e6 bytes), and every MB/s figure printed below divides this
    // size by its pass's seconds.
    const double mb = static_cast<double>(wxFileName::GetSize(path).GetValue()) / 1e6;

    DStreamIn in;
    in.Open(path);
    BenchTimer wordTimer;
    char word[100];
    size_t words = 0;
    while (in.ReadRawWord(word, sizeof word) > 0)
        ++words;
    const double wordSeconds = wordTimer.Seconds();

    // The word pass read until it got nothing back, so the error state is cleared and the stream
    // rewound before the next pass starts from the beginning.
    in.ClearError();
    in.Seek(0);
    BenchTimer numberTimer;
    int32_t value = 0;
    // The summed integers are printed as a checksum, so that the number pass's result is put to
    // use.
    long long sum = 0;
    while (in.IsOk()) {
        in.ReadInt(value);
        sum += value;
    }
    const double numberSeconds = numberTimer.Seconds();

    in.ClearError();
    in.Seek(0);
    BenchTimer lineTimer;
    wxString line;
    size_t lines = 0;
    // Lines are read with 255 as ReadLine's limit.
    while (in.IsOk() && in.ReadLine(line, 255))
        ++lines;
    const double lineSeconds = lineTimer.Seconds();

    BenchTimer recordTimer;
    size_t records = 0;
    for (int section = 0; section < 4; ++section) {
        FindSection(in, wxString::Format("PAGE Section%d", section));
        // Every record line found before a KIND_STREAMABLE result is counted, and Skip moves past
        // the rest of that line, up to 32000 characters, to its '\n'.
        while (FindNextRecord(in) != KIND_STREAMABLE) {
            ++records;
            in.Skip(32000, '\n');
        }
    }
    const double recordSeconds = recordTimer.Seconds();
    in.Close();
    // The temporary file is removed only after the stream is closed.
    wxRemoveFile(path);

    printf("file size           %.1f MB (%zu words, %zu lines, %zu record lines, checksum %lld)\n", mb, words,
           lines, records, sum);
    printf("write               %.3f s  %.0f MB/s\n", writeSeconds, mb / writeSeconds);
    printf("read words          %.3f s  %.0f MB/s\n", wordSeconds, mb / wordSeconds);
    printf("read numbers        %.3f s  %.0f MB/s\n", numberSeconds, mb / numberSeconds);
    printf("read lines          %.3f s  %.0f MB/s\n", lineSeconds, mb / lineSeconds);
    printf("find record lines   %.3f s  %.0f MB/s\n", recordSeconds, mb / recordSeconds);
    printf("peak memory         %.1f MiB\n", PeakMemoryMiB());
    return 0;
}
