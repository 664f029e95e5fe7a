// Appends 1,000,000 points to a point list whose owner raises the capacity one point at a time,
// removes them again, and writes and reads the list as a record; prints the times and peak memory.
#include <cstdio>

#include <wx/filename.h>
#include <wx/init.h>

#include "bench_util.h"
#include "model/polygone.h"
#include "model/stream.h"

namespace {

constexpr uint32_t kPoints = 1000000;

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);

    TPolygone list;
    BenchTimer appendTimer;
    for (uint32_t i = 0; i < kPoints; ++i) {
        list.SetCapacity(i + 1);
        list.AddPoint(wxPoint(static_cast<int>(i), -static_cast<int>(i)));
    }
    const double appendSeconds = appendTimer.Seconds();

    const wxString path = wxFileName::CreateTempFileName("drevon2-bench");
    BenchTimer writeTimer;
    {
        DStreamOut out;
        out.Open(path);
        list.Write(out);
        out.Close();
    }
    const double writeSeconds = writeTimer.Seconds();

    BenchTimer readTimer;
    TPolygone back;
    {
        DStreamIn in;
        in.Open(path);
        back.Read(in);
    }
    const double readSeconds = readTimer.Seconds();
    wxRemoveFile(path);

    BenchTimer removeTimer;
    while (list.RemoveLastPoint()) {
    }
    const double removeSeconds = removeTimer.Seconds();

    printf("append %u points    %.3f s\n", kPoints, appendSeconds);
    printf("write record        %.3f s\n", writeSeconds);
    printf("read record         %.3f s  (%u points back)\n", readSeconds, back.GetCount());
    printf("remove all          %.3f s\n", removeSeconds);
    printf("peak memory         %.1f MiB\n", PeakMemoryMiB());
    return back.GetCount() == kPoints ? 0 : 1;
}
