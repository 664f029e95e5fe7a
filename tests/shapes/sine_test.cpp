/*
 * Tests the sine-curve object TDataSin: the samples it takes from its frame, how it widens small
 * frames, and how it keeps the quarter-cycle count and start quadrant in range whether they are
 * set, read from a record or typed. It also covers its record format, including old, damaged and
 * huge records, and its drawing, hit testing, resizing and cloning. Records are built with
 * RecordOf and read back through MemoryIn, and pictures are drawn on a memory bitmap by Render.
 * Each dialog a command opens is answered by a ModalScript step, and those steps must be set up,
 * in the order the dialogs appear, before the command runs.
 */
#include <chrono>
#include <cmath>
#include <vector>

#include <malloc.h>
#include <memory>
#include <string>

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "base/command_ids.h"
#include "modal_script.h"
#include "shape_fixture.h"
#include "model/registry.h"
#include "shapes/sine.h"

namespace {

using SineTest = ShapeTest;

TEST_F(SineTest, NewSineIsOnePeriodStartingUpwards)
{
    // A 10 by 10 frame gives 11 samples, one for each x from 0 to 10 with both ends included, and
    // one period by default. That puts the middle crossing at sample 5 and gives an amplitude of
    // 5, half the height.
    TDataSin sine(0, 0, 10, 10);
    EXPECT_EQ(sine.GetKind(), KIND_DATA_SIN);
    ASSERT_EQ(sine.GetSampleCount(), 11);
    auto s = [&](int i) { return sine.GetSample(i); };
    EXPECT_DOUBLE_EQ(s(0).y, 0.0);
    // Screen y grows downwards, so a curve that starts upwards has negative y just after its
    // start.
    EXPECT_LT(s(1).y, 0.0) << "upwards on the screen";
    EXPECT_NEAR(s(5).y, 0.0, 1e-6);
    EXPECT_GT(s(7).y, 0.0);
    // At x 2 of a 10-pixel period the phase is 2π·2/10 = 0.4π, written here as 2·(π/2)·4/10. The
    // amplitude is 5.
    EXPECT_NEAR(std::fabs(s(2).y), 5 * std::sin(2 * 1.5707963 * 4 / 10), 1e-9);
    EXPECT_EQ(s(10).x, 10.0);
}

TEST_F(SineTest, SmallRectanglesAreWidened)
{
    // A width of 3 is raised to 4, which gives 5 samples. A height of 1 or 0 is raised to 2.
    TDataSin narrow(0, 0, 3, 10);
    EXPECT_EQ(narrow.GetWidth(), 4);
    EXPECT_EQ(narrow.GetSampleCount(), 5);
    TDataSin flat(0, 0, 10, 1);
    EXPECT_EQ(flat.GetHeight(), 2);
    TDataSin zero(0, 0, 10, 0);
    EXPECT_EQ(zero.GetHeight(), 2);

    // Two quarter cycles starting at quadrant 1 form half a period from the top (y -5) through the
    // middle at x 10 to the bottom (y 5) at x 20. The samples are recomputed by UpdateCurve before
    // they are read.
    TDataSin half(0, 0, 20, 10);
    half.SetQuarterCycles(2);
    half.SetStartQuadrant(1);
    half.UpdateCurve();
    EXPECT_NEAR(half.GetSample(0).y, -5.0, 1e-6) << "from the top";
    EXPECT_NEAR(half.GetSample(10).y, 0.0, 1e-6);
    EXPECT_NEAR(half.GetSample(20).y, 5.0, 1e-6) << "to the bottom";
}

// The quarter-cycle count and the start quadrant stay within what the dialogs offer, whether
// set, read from a file or typed.
TEST_F(SineTest, CyclesAndQuadrantStayWithinTheDialogRanges)
{
    // Each row gives the values set and the values kept. The cycles are kept between 1 and 400 and
    // the quadrant between 0 and 3. For example {-5, 4} keeps 1 and 3, and the int extremes keep
    // 400 and 0.
    const struct
    {
        long cycles, quadrant;
        int keptCycles, keptQuadrant;
    } cases[] = {{0, -1, 1, 0},    {-5, 4, 1, 3},    {1, 0, 1, 0},
                 {400, 3, 400, 3}, {401, 9, 400, 3}, {2147483647, -2147483647, 400, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycles);
        TDataSin set(0, 0, 20, 10);
        set.SetQuarterCycles(static_cast<int>(c.cycles));
        set.SetStartQuadrant(static_cast<int>(c.quadrant));
        EXPECT_EQ(set.GetQuarterCycles(), c.keptCycles);
        EXPECT_EQ(set.GetStartQuadrant(), c.keptQuadrant);
        // The same values go through a version 1 record, so Read must clamp them as the setters
        // do. A sample count above 1 shows that a curve is still built from them.
        MemoryIn in(
            wxString::Format("TDataSin 1 %ld %ld\n\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 20 10 0 0\n",
                             c.cycles, c.quadrant)
                .ToStdString());
        TDataSin read;
        read.Read(in);
        EXPECT_EQ(read.GetQuarterCycles(), c.keptCycles);
        EXPECT_EQ(read.GetStartQuadrant(), c.keptQuadrant);
        EXPECT_GT(read.GetSampleCount(), 1);
    }

    // Typed: 401 is refused and asked again, 12 is taken; the start position shows 1 to 4.
    TDataSin sine(0, 0, 20, 10);
    // The steps are taken in order. The cycles dialog gets 401, the refusal message is answered
    // OK, and the cycles dialog asked again gets 12. The start-position dialog shows the stored
    // quadrant 0 as "1", so the typed "3" stores 2.
    ModalScript script;
    script
        .Script(
            [](wxDialog* d) {
                static_cast<wxTextEntryDialog*>(d)->SetValue("401");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<wxTextEntryDialog>(), 1)
        .Answer(wxID_OK, ModalScript::Is<wxMessageDialog>(), 1)
        .Script(
            [](wxDialog* d) {
                static_cast<wxTextEntryDialog*>(d)->SetValue("12");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<wxTextEntryDialog>(), 1)
        .Script(
            [](wxDialog* d) {
                EXPECT_EQ(static_cast<wxTextEntryDialog*>(d)->GetValue(), "1");
                static_cast<wxTextEntryDialog*>(d)->SetValue("3");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<wxTextEntryDialog>(), 1);
    // An accepted command returns its own id.
    EXPECT_EQ(sine.DoCommand(nullptr, ID_NUMBER_OF_CYCLES), ID_NUMBER_OF_CYCLES);
    EXPECT_EQ(sine.GetQuarterCycles(), 12);
    EXPECT_EQ(sine.DoCommand(nullptr, ID_START_POSITION), ID_START_POSITION);
    EXPECT_EQ(sine.GetStartQuadrant(), 2);
}

TEST_F(SineTest, RecordReadsBackAndDamagedSizesStayBounded)
{
    // A frame 100 wide gives 101 samples after reading back.
    TDataSin sine(10, 20, 100, 40);
    sine.SetQuarterCycles(6);
    sine.SetStartQuadrant(3);
    const std::string record = RecordOf(sine);
    // The head line holds version 1, the cycles 6 and the quadrant 3, and the base data part
    // follows it.
    EXPECT_EQ(record, "TDataSin 1 6 3\n\t" + DataPartOf(sine));
    TDataSin back;
    MemoryIn in(record);
    back.Read(in);
    EXPECT_EQ(RecordOf(back), record);
    EXPECT_EQ(back.GetSampleCount(), 101);

    // A width of two billion together with the largest cycle count must still leave at most
    // kMaxSamples samples, and more than one.
    MemoryIn huge("TDataSin 1 2147483647 0\n\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 2000000000 10 0 0\n");
    TDataSin hostile;
    hostile.Read(huge);
    EXPECT_LE(hostile.GetSampleCount(), TDataSin::kMaxSamples);
    EXPECT_GT(hostile.GetSampleCount(), 1);

    // A version 0 record has a TPen part before its TData part. The pen width 3 is taken from it,
    // and quadrant 1 is kept.
    MemoryIn old("TDataSin 0 4 1\n\tTPen 3 100 3 3 4278190335 0 0 130 122\n"
                 "\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 10 10 0 0\n");
    TDataSin converted;
    converted.Read(old);
    EXPECT_EQ(converted.GetPen().GetWidth(), 3);
    EXPECT_EQ(converted.GetStartQuadrant(), 1);
}

TEST_F(SineTest, WideCurvesFromAFileCostWhatIsDrawn)
{
    // A thousand curves two billion pixels wide: nothing in memory follows the width.
    TDataSin::Register();
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "TDataSin 1 2147483647 0\n\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 2000000000 40 0 0\n";
    const double start = ProcessorSeconds();
    // The mallinfo2 field uordblks counts the heap bytes in use. A thousand such curves must
    // together stay under 50 MiB.
    const size_t heapBefore = mallinfo2().uordblks;
    std::vector<std::unique_ptr<TStreamable>> curves;
    MemoryIn in(bytes);
    while (TStreamable* read = ReadObject(in))
        curves.emplace_back(read);
    ASSERT_EQ(curves.size(), 1000u);
    EXPECT_LT(mallinfo2().uordblks - heapBefore, size_t(50) << 20) << "no samples kept per curve";
    // All thousand curves are drawn on a 64 by 64 bitmap inside the timed span, so drawing cost
    // counts as well as reading cost.
    Render(64, 64, [&](wxGCDC& dc) {
        for (const auto& curve : curves)
            static_cast<TData*>(curve.get())->Draw(&dc, DRAW_NORMAL, 0, nullptr);
    });
    const double seconds = ProcessorSeconds() - start;
    EXPECT_LT(seconds, 5.0 * kSanitizerSlowdown) << "each curve is sampled over the 64 pixels it can show";
}

TEST_F(SineTest, DrawnPartOfAWideCurveFollowsTheWave)
{
    // Zoomed in on a long curve: the samples are the visible part's, one per device pixel.
    TDataSin wave(0, 0, 4000, 40);
    // 400 quarter cycles are 100 periods over 4000 pixels, which makes each period 40 pixels.
    wave.SetQuarterCycles(400); // a period of 40 pixels
    wave.SetPen(TPen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID));
    const wxImage image = Render(200, 100, [&](wxGCDC& dc) {
        // With a scale of 2 and the origin at -4000, page x 2000 falls on device x 0, and device y
        // is twice page y.
        dc.SetDeviceOrigin(-2000 * 2, 0);
        dc.SetUserScale(2, 2);
        wave.Draw(&dc, DRAW_NORMAL, 0, nullptr);
    });
    // Page x 2000 is the start of a period: the middle line at page y 20 (device 40), the crest
    // a quarter period later at page y 0.
    EXPECT_NE(PixelAt(image, 0, 40), *wxWHITE);
    // The crest is a quarter period (10 page pixels) after the start, which is device x 20. Page y
    // 0 is device y 0 and 1.
    EXPECT_NE(PixelAt(image, 20, 1), *wxWHITE);
    // Device y 60 is page y 30, below the crest at the same x, so nothing is drawn there.
    EXPECT_EQ(PixelAt(image, 20, 60), *wxWHITE);
}

TEST_F(SineTest, HitTestFollowsTheWave)
{
    // A 40 by 20 frame holds one period with its middle at y 10. The crest is a quarter period in,
    // at x 10 and y 0. Point (60, 10) lies outside the frame.
    TDataSin sine(0, 0, 40, 20);
    EXPECT_TRUE(sine.HitTest(0, 10));
    EXPECT_TRUE(sine.HitTest(10, 0)) << "the crest";
    EXPECT_FALSE(sine.HitTest(10, 15)) << "between the crests";
    EXPECT_FALSE(sine.HitTest(60, 10));
}

TEST_F(SineTest, SizeCloneAndDrawing)
{
    TDataSin sine(0, 0, 40, 20);
    // Widening by 20 makes the width 60 and the sample count 61. A move keeps the samples.
    EXPECT_TRUE(sine.ResizeBy(20, 0));
    EXPECT_EQ(sine.GetSampleCount(), 61);
    EXPECT_TRUE(sine.MoveBy(5, 5));
    EXPECT_EQ(sine.GetSampleCount(), 61);

    // A clone made with 1 has no samples. A clone made with 0 is a full copy with the same record.
    std::unique_ptr<TData> working(sine.Clone(nullptr, 1));
    EXPECT_EQ(static_cast<TDataSin*>(working.get())->GetSampleCount(), 0) << "a working copy shows its frame";
    std::unique_ptr<TData> copy(sine.Clone(nullptr, 0));
    EXPECT_EQ(static_cast<TDataSin*>(copy.get())->GetSampleCount(), 61);
    EXPECT_EQ(RecordOf(*copy), RecordOf(sine));
    working->SetBounds(TRect(0, 0, 10, 10), PLACE_COPY);
    // Sizing from the working copy's 10 by 10 frame resamples the curve to 11 samples.
    EXPECT_EQ(sine.ApplyCommand(ID_SIZE, working.get()), 1);
    EXPECT_EQ(sine.GetSampleCount(), 11);

    TDataSin wave(5, 5, 80, 40);
    wave.SetPen(TPen(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID));
    const wxImage normal = Render(90, 50, [&](wxGCDC& dc) { wave.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
    // The wave starts on its middle line, 5 + 20 = 25. Pixel (5, 6) near the top edge stays white.
    EXPECT_EQ(PixelAt(normal, 5, 25), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(normal, 5, 6), *wxWHITE);
    const wxImage ghost = Render(90, 50, [&](wxGCDC& dc) { wave.Draw(&dc, DRAW_GHOST, ID_SIZE, nullptr); });
    // While ID_SIZE is in progress only the frame is drawn. Its left edge passes x 5, and the
    // curve's middle crossing at (45, 25) stays white.
    EXPECT_NE(PixelAt(ghost, 5, 15), *wxWHITE) << "the frame while sized";
    EXPECT_EQ(PixelAt(ghost, 45, 25), *wxWHITE);
}

} // namespace
