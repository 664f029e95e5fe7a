/*
 * Tests the date, time and file name field texts, whose text comes from the clock or the owner
 * view. The fixture registers the text shapes, replaces the date clock with FixedClock and gives
 * the view services a file name getter that returns viewFileName, then undoes both in TearDown.
 * ID_UPDATE_FIELDS and MSG_REFRESH_FIELD recompute the text and return 1 only when it changed; a
 * record nests the field line above the report and text records.
 */
#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/command_ids.h"
#include "model/drawing_resources.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/register_texts.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"
#include "shapes/view_services.h"
#include "shape_fixture.h"
#include "test_util.h"
#include "units/dates.h"

namespace {

// What the view services give as the owner's file name; SetUp empties it before each test.
wxString viewFileName;
std::time_t FixedClock()
{
    // A fixed local moment at 9:05:30, which the time texts below show.
    return LocalTime(2024, 3, 5, 9, 5, 30);
}

class FieldTextTest : public RegisteredShapeTest<&RegisterTextShapes>
{
protected:
    void SetUp() override
    {
        RegisteredShapeTest::SetUp();
        // The shapes are registered first; TearDown restores the default clock and services before
        // the base teardown.
        SetDateClock(&FixedClock);
        TShapeViewServices services;
        services.getFileName = [](TClient*) { return viewFileName; };
        SetShapeViewServices(services);
        viewFileName.clear();
    }
    void TearDown() override
    {
        SetDateClock(nullptr);
        SetShapeViewServices(TShapeViewServices());
        RegisteredShapeTest::TearDown();
    }
    // Field texts only hand their view on to the view services.
    TClient* View() { return reinterpret_cast<TClient*>(&viewToken); }
    // Only its address is used, as the owner passed to SetOwner.
    int viewToken = 0;
};

TEST_F(FieldTextTest, DateShowsTodayInItsStyleAndRecomputesOnlyOnChange)
{
    TDataTexteDate date;
    EXPECT_EQ(date.GetKind(), KIND_DATA_TEXTE_DATE);
    EXPECT_TRUE(date.TestFlag(DATA_FIELD_TEXT));
    EXPECT_EQ(date.GetStyle(), 2);
    // The first update fills the text and returns 1; the same text again returns 0.
    EXPECT_EQ(date.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    EXPECT_EQ(wxString(date.GetText()), FormatTodayDate(2));
    EXPECT_FALSE(date.GetText().empty());
    EXPECT_EQ(date.GetLayout().GetLineCount(), 1u);
    EXPECT_EQ(date.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0);
}

TEST_F(FieldTextTest, TimeWithSecondsWidensTheFrame)
{
    TDataTexteHeure time;
    time.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr);
    // A one-digit hour is padded with a space.
    EXPECT_EQ(wxString(time.GetText()), " 9:05");
    const int width = time.GetWidth();
    // VS_TIME_HMS adds the seconds, so the frame widens.
    time.SetStyle(VS_TIME_HMS);
    EXPECT_EQ(time.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    EXPECT_EQ(wxString(time.GetText()), " 9:05:30");
    EXPECT_GT(time.GetWidth(), width);
}

TEST_F(FieldTextTest, FileNameFollowsTheOwnerViewsDocument)
{
    TDataTexteNomFichier name;
    // With no owner there is no document to ask, so nothing changes and 0 is returned.
    EXPECT_EQ(name.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0);
    name.SetOwner(View());
    EXPECT_EQ(name.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    // An empty file name from the view shows a fixed placeholder.
    EXPECT_EQ(wxString(name.GetText()), "C:\\???");
    viewFileName = "/home/user/plan.dv1";
    EXPECT_EQ(name.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    EXPECT_EQ(wxString(name.GetText()), "/home/user/plan.dv1");
    EXPECT_EQ(name.GetCommandMask() & CommandBit(13), 0u);
}

TEST_F(FieldTextTest, RecordsNestTheReportAndTheTextRecords)
{
    TDataTexteHeure time;
    time.SetStyle(21);
    time.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr);
    const std::string record = RecordOf(time);
    // Field line (version 0, style 21), report line and text line, each indented by a tab.
    ASSERT_EQ(record.rfind("TDataTexteHeure 0 21\n\tTDataTexteRpt 0\n\tTDataTexte 8 1 0 100\n\tTFont ", 0),
              0u)
        << record;
    MemoryIn in(record);
    std::unique_ptr<TStreamable> object(ReadObject(in));
    auto* read = dynamic_cast<TDataTexteHeure*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStyle(), 21);
    EXPECT_TRUE(read->TestFlag(DATA_FIELD_TEXT));
    EXPECT_EQ(RecordOf(*read), record);
}

TEST_F(FieldTextTest, NewerRecordDropsItsExtraFieldAndShowsCurrentValues)
{
    TDataTexteDate model;
    model.SetText("stale text");
    std::string record = RecordOf(model);
    // Version 1 with style 5 and an extra 99: the reader keeps the style, drops the 99 and keeps
    // the stored text until an update.
    record.replace(0, std::string("TDataTexteDate 0 2").size(), "TDataTexteDate 1 5 99");
    MemoryIn in(record);
    std::unique_ptr<TStreamable> object(ReadObject(in));
    auto* read = dynamic_cast<TDataTexteDate*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStyle(), 5);
    EXPECT_EQ(wxString(read->GetText()), "stale text");
    read->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr);
    EXPECT_EQ(wxString(read->GetText()), FormatTodayDate(5));
}

TEST_F(FieldTextTest, CloneKeepsClassStyleAndOwner)
{
    TDataTexteDate date(View(), 4, 5);
    date.SetStyle(3);
    ASSERT_EQ(date.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    std::unique_ptr<TData> clone(date.Clone(nullptr, 0));
    auto* copy = dynamic_cast<TDataTexteDate*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStyle(), 3);
    EXPECT_EQ(copy->GetOwner(), View());
    EXPECT_EQ(RecordOf(*copy), RecordOf(date));
    // The clone keeps class, style and owner, but starts without a timer.
    EXPECT_FALSE(copy->HasTimer());
}

TEST_F(FieldTextTest, RefreshNeedsAnOwnerAndAChange)
{
    TDataTexteHeure time;
    // Without an owner a refresh returns 0; with one, the first refresh changes the text and the
    // next finds nothing new.
    EXPECT_EQ(time.HandleMessage(MSG_REFRESH_FIELD, 0, 0, nullptr), 0);
    time.SetOwner(View());
    EXPECT_EQ(time.HandleMessage(MSG_REFRESH_FIELD, 0, 0, nullptr), 1);
    EXPECT_EQ(time.HandleMessage(MSG_REFRESH_FIELD, 0, 0, nullptr), 0);
}

TEST_F(FieldTextTest, FactoriesOfTheThreeKinds)
{
    for (int kind : {KIND_DATA_TEXTE_DATE, KIND_DATA_TEXTE_HEURE, KIND_DATA_TEXTE_NOM_FICHIER}) {
        std::unique_ptr<TStreamable> blank(CreateObject(kind, nullptr, nullptr));
        ASSERT_NE(blank, nullptr) << kind;
        EXPECT_EQ(blank->GetKind(), kind);
    }
}

} // namespace
