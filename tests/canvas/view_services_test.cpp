/*
 * Checks services the canvas gives to the objects in its document: the page unit for a dimension's
 * measure, the saved file name for a file-name text, and the folder to search for a moved picture.
 * TSavedClient answers GetFileName with a fixed path. The fixture makes the drawing resources and
 * a frame, and MakeCanvas joins a new document to the canvas as both observer and manager.
 */
#include <memory>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "canvas/client.h"
#include "canvas/yield.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "shapes/dimension.h"
#include "shapes/image.h"
#include "shapes/text_file_name.h"
#include "test_util.h"
#include "units/preference_guard.h"
#include "units/unit.h"

namespace {

// A canvas whose document was saved under a name, as the document window answers it.
class TSavedClient : public TClient
{
public:
    TSavedClient(wxWindow* parent, const wxString& path) : TClient(parent, 800, 600), m_path(path) {}
    wxString GetFileName() const override { return m_path; }

private:
    wxString m_path;
};

class ViewServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDrawingResources();
        frame = new wxFrame(nullptr, wxID_ANY, "services");
    }
    void TearDown() override
    {
        // The canvas is detached first, so it holds no pointer to the document once that is freed.
        if (canvas) canvas->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        DeleteDrawingResources();
    }
    void MakeCanvas(const wxString& path)
    {
        canvas = new TSavedClient(frame, path);
        document = std::make_unique<TDataManager>();
        document->AddObserver(canvas);
        canvas->SetManager(document.get());
    }
    wxFrame* frame = nullptr;
    TSavedClient* canvas = nullptr;
    std::unique_ptr<TDataManager> document;
};

TEST_F(ViewServicesTest, ADimensionOnAMillimetrePageMeasuresInMillimetres)
{
    const SeparatorGuard separators(L',', L'/');
    MakeCanvas(wxString());
    canvas->GetPage()->SetUnitType(UNIT_MILLIMETER);
    canvas->GetPage()->SetRatio(25.4 / 96);
    canvas->GetPage()->SetDecimals(2);
    // The dimension spans 96 pixels; at 25.4 / 96 mm per pixel that is 25.40 mm, shown with the
    // comma separator.
    auto* dimension = new TDataDim(10, 50, 106, 50);
    ASSERT_TRUE(document->AddObject(dimension, NOTIFY_ADDED, true, false));
    EXPECT_EQ(wxString(dimension->GetMeasureText().GetText()), "25,40");
}

TEST_F(ViewServicesTest, AFileNameTextShowsTheSavedDocumentsName)
{
    MakeCanvas("/home/user/plans/house.dv1");
    auto* name = new TDataTexteNomFichier(nullptr, 10, 10);
    ASSERT_TRUE(document->AddObject(name, NOTIFY_ADDED, true, false));
    EXPECT_EQ(wxString(name->GetText()), "/home/user/plans/house.dv1");
}

// The picture is saved next to the document file, and LoadFile is expected to find it there even
// though the stored path points elsewhere.
TEST_F(ViewServicesTest, APictureMovedWithItsDocumentIsFoundBesideIt)
{
    TempFile documentFile("house.dv1");
    documentFile.Write("");
    wxFileName picture(documentFile.Path());
    picture.SetFullName("roof.png");
    wxImage pixels(4, 3);
    ASSERT_TRUE(pixels.SaveFile(picture.GetFullPath(), wxBITMAP_TYPE_PNG));
    MakeCanvas(documentFile.Path());
    TImage image;
    image.SetOwner(canvas);
    // Stored where the picture was on another machine.
    EXPECT_TRUE(image.LoadFile("/elsewhere/pictures/roof.png"));
    // Removes the picture file, which the TempFile does not cover.
    wxRemoveFile(picture.GetFullPath());
}

} // namespace
