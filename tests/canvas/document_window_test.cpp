#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/statusbr.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "base/atomic_file.h"
#include "base/command_ids.h"
#include "base/file_messages.h"
#include "base/main_window.h"
#include "base/prompts.h"
#include "canvas/document_frame.h"
#include "canvas/document_window.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "file_size_limit.h"
#include "hang_guard.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/draw_work.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pen.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_memory.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "tab_frame.h"
#include "symbol_chain.h"
#include "test_util.h"
#include "units/preference_guard.h"
#include "units/unit.h"
#include "wait_until.h"

namespace {

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string Be32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG of grey pixels, packed a row at a time: a few hundred kilobytes however many pixels.
std::string GreyPng(uint32_t width, uint32_t height)
{
    auto chunk = [](const std::string& type, const std::string& data) {
        return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
    };
    wxMemoryOutputStream packed;
    {
        wxZlibOutputStream zlib(packed, -1, wxZLIB_ZLIB);
        std::string row(width + 1, '\x80');
        row[0] = 0; // no filter
        for (uint32_t y = 0; y < height; ++y)
            zlib.Write(row.data(), row.size());
    }
    std::string pixels(packed.GetLength(), '\0');
    packed.CopyTo(pixels.data(), pixels.size());
    const std::string header = Be32(width) + Be32(height) + std::string{8, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) +
           chunk("IEND", "");
}

// A document of one page whose objects are these records.
std::string DocumentOf(const std::vector<std::string>& records)
{
    std::string bytes = "\n[PAGE TClient]\n2 1 4294967295\n"
                        "\n[PAGE Papier]\n-7 800 1000 3 1 1 0 100 1 2\n"
                        "\n[PAGE Snap]\n1 0 0 10 10 5 5\n"
                        "\n[PAGE Layers]\n3 65535 8 0 8\n1\n2\n3\n4\n5\n6\n7\n8\n"
                        "\n[PAGE Symboles]\n0 0\n"
                        "\n[PAGE TData-Version]\n0 8\n"
                        "\n[PAGE TData]\n" +
                        std::to_string(records.size()) + "\n";
    for (const std::string& record : records)
        bytes += record;
    return bytes;
}

class DocumentWindowTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterAllFactories();
        frame = new TabFrame;
    }
    void TearDown() override
    {
        SetFileChooser(nullptr);
        SetPictureMemoryBudget(0);
        frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    MyClient* NewWindow()
    {
        delete frame->tab;
        frame->tab = new MyClient(frame, 800, 1000, frame);
        frame->title = "Untitled";
        return frame->tab;
    }
    // Opens a file the window can read only in part: the open is confirmed, then the window says so.
    void OpenToldPartial(MyClient* client, const wxString& path)
    {
        ModalScript modal;
        modal.Answer(wxID_OK, ModalScript::TitleIs("Open document"), 1);
        ASSERT_EQ(1, client->Open(path));
        ASSERT_EQ(2, modal.Count());
        EXPECT_TRUE(modal.seen[1].Contains("could be read only in part")) << modal.seen[1];
    }
    // Saving over a file read in part asks first; a No leaves the file as it was.
    void SaveOverRefusedKeeps(MyClient* client, const TempFile& file, const std::string& bytes)
    {
        ModalScript modal;
        modal.Answer(wxID_CANCEL, ModalScript::TitleIs("Save document"), 1);
        EXPECT_EQ(SAVE_CANCELLED, client->Save(false, false, false));
        ASSERT_EQ(2, modal.Count());
        EXPECT_TRUE(modal.seen[1].Contains("Replace the original file ?")) << modal.seen[1];
        EXPECT_EQ(bytes, file.Read()) << "the original stays";
    }
    void AddObjects(MyClient* client)
    {
        auto* line = new TDataLine(100, 100, 700, 900);
        line->SetPen(TPen(*wxBLUE, 3, wxPENSTYLE_SOLID));
        line->SetLayer(LAYER_1);
        client->GetDocument()->AddObject(line, NOTIFY_ADDED, true, true);
        auto* rect = new TDataRectangle(200, 300, 150, 80);
        rect->SetLayer(LAYER_2);
        client->GetDocument()->AddObject(rect, NOTIFY_ADDED, true, true);
    }
    // One more line, which the file does not hold yet.
    void AddUnsavedLine(MyClient* client)
    {
        auto* line = new TDataLine(10, 20, 30, 40);
        line->SetLayer(LAYER_1);
        client->GetDocument()->AddObject(line, NOTIFY_ADDED, true, true);
    }
    // The save dialog answers path (or cancels when it is empty) and remembers what it was asked.
    void ChooseFile(const wxString& path)
    {
        SetFileChooser([this, path](const TFileChooserRequest& request, wxString& chosen) {
            asked.push_back(request);
            if (path.empty()) return false;
            chosen = path;
            return true;
        });
    }
    // A saved document of two objects at path.
    void SaveDocument(const wxString& path)
    {
        MyClient* client = NewWindow();
        AddObjects(client);
        ChooseFile(path);
        ASSERT_EQ(SAVE_NEW_NAME, client->Save(false, false, false));
    }

    TabFrame* frame = nullptr;
    std::vector<TFileChooserRequest> asked;
};

TEST_F(DocumentWindowTest, OpenEditSaveCloseReopenKeepsTheRecords)
{
    TempFile first("plan.dv1");
    SaveDocument(first.Path());
    EXPECT_EQ("plan.dv1", frame->title);
    EXPECT_FALSE(frame->tab->IsModified());

    MyClient* client = NewWindow();
    ASSERT_EQ(1, client->Open(first.Path()));
    EXPECT_EQ(2, client->GetDocument()->GetCount());
    EXPECT_EQ("plan.dv1", frame->title);
    EXPECT_FALSE(client->IsModified());
    // Edit: one more line, saved in place without a dialog.
    AddUnsavedLine(client);
    EXPECT_TRUE(client->IsModified());
    asked.clear();
    EXPECT_EQ(SAVE_DONE, client->Save(false, false, false));
    EXPECT_TRUE(asked.empty());
    const std::string saved = first.Read();
    {
        ModalScript modal; // closing a saved document asks nothing
        EXPECT_EQ(1, client->AskSaveAndReset());
        EXPECT_EQ(0, modal.Count());
    }
    EXPECT_EQ(0, client->GetDocument()->GetCount());
    EXPECT_TRUE(client->GetFileName().empty());

    client = NewWindow();
    ASSERT_EQ(1, client->Open(first.Path()));
    EXPECT_EQ(3, client->GetDocument()->GetCount());
    TempFile second("again.dv1");
    ChooseFile(second.Path());
    EXPECT_EQ(SAVE_NEW_NAME, client->SaveAs());
    EXPECT_EQ(saved, second.Read()) << "the records changed on the way through a read";
}

TEST_F(DocumentWindowTest, FailedSaveKeepsTheOldFileAndTheChangesAndRefusesTheClose)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    const std::string old = file.Read();
    MyClient* client = frame->tab;
    AddUnsavedLine(client);

    struct Case
    {
        const char* what;
        wxString folder;
        bool fullDisk;
    };
    // Root may write anywhere a folder's mode forbids; /proc refuses new files to everyone.
    const Case cases[] = {{"full disk", wxString(), true}, {"read-only folder", "/proc", false}};
    for (const Case& c : cases) {
        if (!c.folder.empty()) {
            ChooseFile(c.folder + "/plan.dv1");
            ModalScript modal;
            modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
            EXPECT_EQ(SAVE_CANCELLED, client->SaveAs()) << c.what;
            ASSERT_EQ(2, modal.Count()) << c.what;
            EXPECT_NE(wxNOT_FOUND, modal.seen[1].Find("Save-it under a different file name ?")) << c.what;
            EXPECT_NE(wxNOT_FOUND, modal.seen[1].Find("/proc")) << c.what << ": " << modal.seen[1];
        } else {
            ModalScript modal;
            modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
            {
                FileSizeLimit full(64);
                EXPECT_EQ(SAVE_CANCELLED, client->Save(false, false, false)) << c.what;
            }
            ASSERT_EQ(2, modal.Count()) << c.what;
            EXPECT_NE(wxNOT_FOUND, modal.seen[1].Find("plan.dv1")) << c.what << ": " << modal.seen[1];
        }
        EXPECT_EQ(old, file.Read()) << c.what;
        EXPECT_TRUE(client->IsModified()) << c.what;
        EXPECT_EQ(file.Path(), client->GetFileName()) << c.what;
        EXPECT_EQ("plan.dv1", frame->title) << c.what;
    }
    // Closing: Yes to the question, the save fails, the close is refused.
    ModalScript modal;
    modal.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1);
    modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
    modal.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1);
    modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
    {
        FileSizeLimit full(64);
        EXPECT_EQ(SAVE_CANCELLED, client->AskSaveAndReset());
        EXPECT_FALSE(client->CanClose());
    }
    EXPECT_EQ(3, client->GetDocument()->GetCount());
    EXPECT_TRUE(client->IsModified());
    EXPECT_EQ(old, file.Read());
}

namespace {
// What a native message box shows once it is on the screen.
struct ShownBox
{
    int x = 0, y = 0, width = 0, height = 0;
    wxRect okButton; // on the screen; empty without one
    bool yes = false, no = false, cancel = false;
};

// Takes the message box the script hands it, inside its modal loop: once the box is on the screen,
// what it shows is kept in shown and its button of the answer `press` is clicked (the box is closed
// without one). A box that never shows fails the test and is closed.
class NativeBoxWatch
{
public:
    explicit NativeBoxWatch(GtkResponseType press = GTK_RESPONSE_OK) : m_press(press) {}
    void Watch(wxDialog* dialog)
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        ASSERT_NE(box, nullptr);
        GtkWidget* widget = nullptr;
        const bool drawn = bool(WaitUntil([&] {
            widget = static_cast<GtkWidget*>(box->GetHandle());
            return widget && GTK_IS_DIALOG(widget) && gtk_widget_get_mapped(widget) &&
                   gtk_widget_get_allocated_width(widget) > 1;
        }));
        if (!drawn) {
            ADD_FAILURE() << "the message box did not show";
            if (widget && GTK_IS_DIALOG(widget))
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
            return;
        }
        gdk_window_get_origin(gtk_widget_get_window(widget), &shown.x, &shown.y);
        shown.width = gtk_widget_get_allocated_width(widget);
        shown.height = gtk_widget_get_allocated_height(widget);
        GtkDialog* gtkBox = GTK_DIALOG(widget);
        shown.yes = gtk_dialog_get_widget_for_response(gtkBox, GTK_RESPONSE_YES) != nullptr;
        shown.no = gtk_dialog_get_widget_for_response(gtkBox, GTK_RESPONSE_NO) != nullptr;
        shown.cancel = gtk_dialog_get_widget_for_response(gtkBox, GTK_RESPONSE_CANCEL) != nullptr;
        GtkWidget* ok = gtk_dialog_get_widget_for_response(gtkBox, GTK_RESPONSE_OK);
        if (ok) {
            int left = 0, top = 0;
            gtk_widget_translate_coordinates(ok, widget, 0, 0, &left, &top);
            shown.okButton = wxRect(shown.x + left, shown.y + top, gtk_widget_get_allocated_width(ok),
                                    gtk_widget_get_allocated_height(ok));
        }
        GtkWidget* pressed = gtk_dialog_get_widget_for_response(gtkBox, m_press);
        if (pressed && GTK_IS_BUTTON(pressed))
            gtk_button_clicked(GTK_BUTTON(pressed));
        else
            gtk_dialog_response(gtkBox, GTK_RESPONSE_DELETE_EVENT);
    }
    ShownBox shown;

private:
    GtkResponseType m_press;
};
} // namespace

TEST_F(DocumentWindowTest, ALongPathIsShortenedInTheMiddleAndItsMessageFitsTheScreen)
{
    // 65,000 characters: folder names over folder names, then the document's own name.
    wxString path;
    while (path.length() < 65000)
        path += "/folder" + wxString::Format("%05zu", path.length());
    path += "/the-end-of-it.dv1";
    MyClient* client = NewWindow();
    ModalScript modal;
    NativeBoxWatch watch;
    modal.Script([&](wxDialog* dialog) { watch.Watch(dialog); }, ModalScript::TitleIs("Open document"), 1);
    EXPECT_EQ(0, client->Open(path));
    ASSERT_EQ(2, modal.Count());
    const wxString& message = modal.seen[1];
    // The start of the path and its file name, around an ellipsis.
    EXPECT_TRUE(message.StartsWith("The file \"" + path.Left(20))) << message;
    EXPECT_TRUE(message.EndsWith("/the-end-of-it.dv1\" does not exist.")) << message;
    EXPECT_NE(message.Find(wxUniChar(0x2026)), wxNOT_FOUND) << message;
    EXPECT_LE(message.length(), 40 + MaxMessagePathLength);
    // The box and its button are on the screen.
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    EXPECT_LE(watch.shown.width, screen.width);
    EXPECT_FALSE(watch.shown.okButton.IsEmpty());
    EXPECT_TRUE(screen.Contains(watch.shown.okButton))
        << watch.shown.okButton.x << ", " << watch.shown.okButton.y << " " << watch.shown.okButton.width;
    // A path of a usual length is shown whole.
    EXPECT_EQ(PathInMessage("/home/user/plan.dv1"), "/home/user/plan.dv1");
    EXPECT_EQ(PathInMessage(path.Left(MaxMessagePathLength)), path.Left(MaxMessagePathLength));
    EXPECT_EQ(PathInMessage(path).length(), MaxMessagePathLength);
}

// The second save that fails, in a folder nothing can be written to, says so with Yes and No, and
// either answer gives the save up.
TEST_F(DocumentWindowTest, TheSecondFailedSaveAsksWithYesAndNoAndEitherGivesItUp)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    MyClient* client = frame->tab;
    AddUnsavedLine(client);
    const std::string saved = file.Read();
    for (const GtkResponseType answer : {GTK_RESPONSE_YES, GTK_RESPONSE_NO}) {
        SCOPED_TRACE(answer == GTK_RESPONSE_YES ? "Yes" : "No");
        // Nothing can be written in /proc, whoever runs the test.
        SetFileChooser([this](const TFileChooserRequest& request, wxString& chosen) {
            asked.push_back(request);
            chosen = asked.size() == 1 ? "/proc/plan.dv1" : "/proc/again.dv1";
            return true;
        });
        asked.clear();
        ModalScript modal;
        modal.Press(wxID_YES, ModalScript::TitleIs("Save document"), 1);
        NativeBoxWatch watch(answer);
        modal.Script([&](wxDialog* dialog) { watch.Watch(dialog); }, ModalScript::TitleIs("Save document"),
                     1);
        EXPECT_EQ(SAVE_CANCELLED, client->SaveAs());
        ASSERT_EQ(4, modal.Count());
        EXPECT_TRUE(modal.seen[1].EndsWith("Save-it under a different file name ?")) << modal.seen[1];
        EXPECT_TRUE(modal.seen[3].EndsWith("\n\nError opening file !")) << modal.seen[3];
        EXPECT_NE(modal.seen[3].Find("\"/proc\""), wxNOT_FOUND) << modal.seen[3];
        EXPECT_TRUE(watch.shown.yes);
        EXPECT_TRUE(watch.shown.no);
        EXPECT_TRUE(watch.shown.okButton.IsEmpty()) << "an OK button";
        EXPECT_FALSE(watch.shown.cancel);
        EXPECT_EQ(2u, asked.size());
        // No further question; the document keeps its name and its changes, the file what it held.
        EXPECT_TRUE(client->IsModified());
        EXPECT_EQ(file.Path(), client->GetFileName());
        EXPECT_EQ(3, client->GetDocument()->GetCount());
        EXPECT_EQ(saved, file.Read());
    }
}

TEST_F(DocumentWindowTest, SaveQuestionAndDialogs)
{
    MyClient* client = NewWindow();
    {
        // Not modified: nothing asked, nothing saved, the close goes on.
        ModalScript modal;
        EXPECT_EQ(SAVE_NOTHING, client->Save(true, false, false));
        EXPECT_EQ(0, modal.Count());
    }
    AddObjects(client);
    {
        // New and modified: the question names the tab; Yes opens the dialog on an empty name;
        // Cancel there cancels and leaves the document modified.
        ChooseFile(wxString());
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1);
        EXPECT_EQ(SAVE_CANCELLED, client->Save(true, false, false));
        ASSERT_EQ(2, modal.Count());
        EXPECT_EQ("Save changes in Untitled ?", modal.seen[1]);
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("Save", asked[0].message);
        EXPECT_TRUE(asked[0].fileName.empty());
        EXPECT_EQ("Drevon2 Documents (*.dv1)|*.dv1", asked[0].wildcard);
        EXPECT_TRUE(client->IsModified());
    }
    {
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1);
        EXPECT_FALSE(client->CanClose());
        EXPECT_TRUE(client->IsModified());
    }
    {
        ModalScript modal;
        modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
        EXPECT_EQ(SAVE_NOTHING, client->Save(true, false, false));
    }
    // Save as model proposes the .dv2 name and leaves name, tab and modified flag alone.
    TempFile file("a.dv1");
    ChooseFile(file.Path());
    ASSERT_EQ(SAVE_NEW_NAME, client->Save(false, false, false));
    AddObjects(client);
    asked.clear();
    const wxString model = wxFileName(file.Path()).GetPath() + "/a.dv2";
    ChooseFile(model);
    EXPECT_EQ(SAVE_DONE, client->SaveAsModel());
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("a.dv2", asked[0].fileName);
    EXPECT_EQ("Drevon2 Models (*.dv2)|*.dv2", asked[0].wildcard);
    EXPECT_TRUE(wxFileExists(model));
    EXPECT_EQ(file.Path(), client->GetFileName());
    EXPECT_EQ("a.dv1", frame->title);
    EXPECT_TRUE(client->IsModified());
    // The model opens in an empty window without a name; not in one that holds objects.
    MyClient* other = NewWindow();
    EXPECT_TRUE(other->OpenModelFile(model));
    EXPECT_EQ(4, other->GetDocument()->GetCount());
    EXPECT_TRUE(other->GetFileName().empty());
    EXPECT_FALSE(other->IsModified());
    EXPECT_FALSE(other->OpenModelFile(model));
}

TEST_F(DocumentWindowTest, SaveAsAddsTheExtensionAndAsksBeforeReplacingThatFile)
{
    struct Case
    {
        bool asModel;
        const char* written;
    };
    for (const Case& c : {Case{false, "plan.dv1"}, Case{true, "plan.dv2"}}) {
        SCOPED_TRACE(c.written);
        TempFile file(c.written);
        const wxString typed = wxFileName(file.Path()).GetPathWithSep() + "plan";
        MyClient* client = NewWindow();
        AddObjects(client);
        ChooseFile(typed);
        {
            // No file of that name yet: written under the name with its extension, nothing asked.
            ModalScript modal;
            EXPECT_EQ(c.asModel ? SAVE_DONE : SAVE_NEW_NAME,
                      c.asModel ? client->SaveAsModel() : client->SaveAs());
            EXPECT_EQ(0, modal.Count());
        }
        EXPECT_FALSE(wxFileExists(typed));
        EXPECT_NE(std::string::npos, file.Read().find("[PAGE TClient]"));
        if (!c.asModel) {
            EXPECT_EQ(file.Path(), client->GetFileName());
            EXPECT_EQ(c.written, frame->title);
        }

        file.Write("the plan of yesterday");
        AddObjects(client);
        asked.clear();
        SetFileChooser([&](const TFileChooserRequest& request, wxString& chosen) {
            asked.push_back(request);
            if (asked.size() > 1) return false;
            chosen = typed;
            return true;
        });
        {
            // No: the file stays, the dialog comes back on the completed name and is cancelled.
            ModalScript modal;
            modal.Press(wxID_NO, ModalScript::Is<wxMessageDialog>(), 1);
            EXPECT_EQ(SAVE_CANCELLED, c.asModel ? client->SaveAsModel() : client->SaveAs());
            ASSERT_EQ(2, modal.Count());
            EXPECT_EQ(file.Path() + "\n\nThis file already exists\nreplace-it ?", modal.seen[1]);
            ASSERT_EQ(2u, asked.size());
            EXPECT_EQ(c.written, asked[1].fileName);
            EXPECT_EQ("the plan of yesterday", file.Read());
            EXPECT_TRUE(client->IsModified());
        }
        asked.clear();
        {
            ModalScript modal;
            modal.Press(wxID_YES, ModalScript::Is<wxMessageDialog>(), 1);
            EXPECT_NE(SAVE_CANCELLED, c.asModel ? client->SaveAsModel() : client->SaveAs());
            EXPECT_EQ(2, modal.Count());
            EXPECT_NE(std::string::npos, file.Read().find("[PAGE TClient]"));
            EXPECT_EQ(c.asModel, client->IsModified() != 0);
        }
        EXPECT_FALSE(wxFileExists(typed));
    }
}

TEST_F(DocumentWindowTest, ExportOfANamedDocumentProposesItsFolderAndName)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    MyClient* client = frame->tab;
    asked.clear();
    ChooseFile(wxString());
    EXPECT_FALSE(client->Export(ID_EXPORT_PDF));
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(wxFileName(file.Path()).GetPath(), asked[0].directory);
    EXPECT_EQ("plan", asked[0].fileName);
    EXPECT_EQ("PDF Files (*.pdf)|*.pdf", asked[0].wildcard);

    // A new document proposes no folder and no name: the platform's default folder.
    client = NewWindow();
    AddObjects(client);
    asked.clear();
    EXPECT_FALSE(client->Export(ID_EXPORT_PNG));
    ASSERT_EQ(1u, asked.size());
    EXPECT_TRUE(asked[0].directory.empty());
    EXPECT_TRUE(asked[0].fileName.empty());
}

TEST_F(DocumentWindowTest, ReloadReadsTheFileBeforeDroppingTheChanges)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    MyClient* client = frame->tab;
    AddUnsavedLine(client);
    {
        ModalScript modal;
        modal.Answer(wxID_NO, ModalScript::TitleIs("Open document"), 1);
        EXPECT_EQ(1, client->Open(file.Path()));
        EXPECT_EQ("This file is already being edited,\nreload from disk ?", modal.seen.at(1));
        EXPECT_EQ(3, client->GetDocument()->GetCount());
        EXPECT_TRUE(client->IsModified());
    }
    {
        // The file went away: Yes keeps the document as it was.
        const std::string bytes = file.Read();
        wxRemoveFile(file.Path());
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Open document"), 1);
        modal.Answer(wxID_OK, ModalScript::TitleIs("Open document"), 1);
        EXPECT_EQ(0, client->Open(file.Path()));
        EXPECT_EQ("The file \"" + file.Path() + "\" does not exist.", modal.seen.at(3)) << "said, not silent";
        EXPECT_EQ(3, client->GetDocument()->GetCount());
        EXPECT_EQ(file.Path(), client->GetFileName());
        EXPECT_TRUE(client->IsModified());
        file.Write(bytes);
    }
    {
        // Yes with the file there: the changes go without a save question.
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Open document"), 1);
        EXPECT_EQ(1, client->Open(file.Path()));
        EXPECT_EQ(2, modal.Count());
        EXPECT_EQ(2, client->GetDocument()->GetCount());
        EXPECT_FALSE(client->IsModified());
    }
}

TEST_F(DocumentWindowTest, FileReadInPartIsToldAndSavingOverItAsks)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    std::string bytes = file.Read();
    // Cut inside the last record.
    const size_t last = bytes.rfind("TDataRectangle");
    ASSERT_NE(std::string::npos, last);
    bytes.resize(last + 30);
    file.Write(bytes);

    MyClient* client = NewWindow();
    OpenToldPartial(client, file.Path());
    EXPECT_FALSE(client->IsCleanCopy());
    EXPECT_GE(client->GetDocument()->GetCount(), 1);
    SaveOverRefusedKeeps(client, file, bytes);
    {
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1);
        EXPECT_EQ(SAVE_DONE, client->Save(false, false, false));
        EXPECT_NE(bytes, file.Read());
        EXPECT_TRUE(client->IsCleanCopy());
    }
    // A whole file asks nothing.
    client = NewWindow();
    ModalScript modal;
    ASSERT_EQ(1, client->Open(file.Path()));
    EXPECT_EQ(0, modal.Count());
    EXPECT_TRUE(client->IsCleanCopy());
}

TEST_F(DocumentWindowTest, FilesCutInsideTheirObjectsAreToldPartialAndSavingOverThemAsks)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    const std::string whole = file.Read();
    const size_t last = whole.rfind("TDataRectangle");
    ASSERT_NE(std::string::npos, last);
    const size_t headEnd = whole.find('\n', last) + 1;
    const size_t firstPartEnd = whole.find('\n', headEnd) + 1;
    const size_t section = whole.find("[PAGE TData]\n");
    struct Case
    {
        const char* what;
        size_t cut;
    };
    const Case cases[] = {
        {"in the head line of the last record", last + 10},
        {"after the head line of the last record", headEnd},
        {"between two parts of the last record", firstPartEnd},
        {"before the object count", section + strlen("[PAGE TData]\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = whole.substr(0, c.cut);
        file.Write(bytes);
        MyClient* client = NewWindow();
        OpenToldPartial(client, file.Path());
        EXPECT_FALSE(client->IsCleanCopy());
        SaveOverRefusedKeeps(client, file, bytes);
    }
}

TEST_F(DocumentWindowTest, DevicesPipesAndFoldersAreNotReadAndTheDocumentStays)
{
    TempFile pipe("pipe.dv1");
    ASSERT_EQ(0, mkfifo(pipe.Path().fn_str(), 0600));
    const wxString folder = wxFileName(pipe.Path()).GetPath();
    const wxString kernelLink = folder + "/kernel.dv1";
    ASSERT_EQ(0, symlink("/proc/self/status", kernelLink.fn_str()));
    // The kernel's own files are not read either: their size says nothing, and a read may block
    // (/proc/kmsg) or never end (/proc/self/pagemap).
    const wxString hostile[] = {"/dev/zero",         "/dev/urandom", pipe.Path(),  folder,
                                "/proc/self/status", kernelLink,     "/proc/kmsg", "/proc/self/pagemap"};
    const auto cannotBeRead = [](const wxString& path) {
        return "The file \"" + path + "\" cannot be read.";
    };

    MyClient* client = NewWindow();
    AddObjects(client); // unsaved work
    for (const wxString& path : hostile) {
        HangGuard guard(20, "opening " + path.ToStdString());
        {
            ModalScript modal;
            modal.Answer(wxID_OK, ModalScript::TitleIs("Open document"), 1);
            EXPECT_EQ(0, client->Open(path));
            EXPECT_EQ(std::vector<wxString>({"Open document", cannotBeRead(path)}), modal.seen);
        }
        {
            ChooseFile(path);
            ModalScript modal;
            modal.Answer(wxID_OK, ModalScript::TitleIs("Import Symbols"), 1);
            EXPECT_EQ(0, client->ImportSymbols(false));
            EXPECT_EQ(std::vector<wxString>({"Import Symbols", cannotBeRead(path)}), modal.seen);
        }
        EXPECT_EQ(2, client->GetDocument()->GetCount()) << path;
        EXPECT_TRUE(client->IsModified()) << path;
        EXPECT_EQ("Untitled", frame->title) << path;
    }
    client = NewWindow();
    for (const wxString& path : hostile) {
        HangGuard guard(20, "opening the model " + path.ToStdString());
        ModalScript modal;
        modal.Answer(wxID_OK, ModalScript::TitleIs("Open document"), 1);
        EXPECT_FALSE(client->OpenModelFile(path));
        EXPECT_EQ(std::vector<wxString>({"Open document", cannotBeRead(path)}), modal.seen);
    }
}

TEST_F(DocumentWindowTest, OpeningADocumentClearsTheTemporariesKilledSavesLeftBesideIt)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    const wxString folder = wxFileName(file.Path()).GetPath();
    // A save of another document in that folder that is running now.
    TAtomicFile running(folder + "/other.dv1");
    ASSERT_TRUE(running.Open());
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const auto temporary = [&](const char* target, long pid, const char* random) {
        const wxString path = folder + wxString::Format("/.%s.%ld.%s.drevon2-save", target, pid, random);
        std::ofstream(std::string(path.fn_str())) << "half a document";
        return path;
    };
    const wxString killed = temporary("plan.dv1", gone, "Ab3dEf");
    // A process of that number runs again, but the temporary is two days old.
    const wxString abandoned = temporary("plan.dv1", getpid(), "Gh5iJk");
    const timeval twoDaysAgo[2] = {{time(nullptr) - 2 * 24 * 3600, 0}, {time(nullptr) - 2 * 24 * 3600, 0}};
    ASSERT_EQ(utimes(abandoned.fn_str(), twoDaysAgo), 0);
    const wxString recent = temporary("plan.dv1", getpid(), "Lm7nOp");
    TempFile outside("precious.txt");
    outside.Write("keep me");
    const wxString link = folder + wxString::Format("/.plan.dv1.%ld.Qr9sTu.drevon2-save", long(gone));
    ASSERT_EQ(symlink(outside.Path().fn_str(), link.fn_str()), 0);

    MyClient* client = NewWindow();
    ASSERT_EQ(1, client->Open(file.Path()));
    EXPECT_EQ(2, client->GetDocument()->GetCount());
    EXPECT_EQ(EntryModeOf(killed), 0u) << "the temporary of a killed save is removed";
    EXPECT_EQ(EntryModeOf(abandoned), 0u) << "a temporary a day old is removed";
    // A save of this process that may still be going on, a running save and what is not a
    // temporary stay.
    EXPECT_NE(EntryModeOf(recent), 0u);
    EXPECT_NE(EntryModeOf(running.GetTempPath()), 0u);
    EXPECT_EQ(EntryModeOf(link) & S_IFMT, unsigned(S_IFLNK));
    EXPECT_EQ(outside.Read(), "keep me");
    unlink(link.fn_str());
    unlink(recent.fn_str());
}

// Opening many definitions costs time in proportion to them on every road into a window.
TEST_F(DocumentWindowTest, TwentyThousandDefinitionsOpenWithoutFreezingTheWindow)
{
    constexpr int kDefinitions = 20000;
    TempFile file("symbols.dv1");
    {
        MyClient* source = NewWindow();
        std::vector<TDataGroupSymbol*> chain;
        for (int i = 0; i < kDefinitions; ++i) {
            auto* definition = new TDataGroupSymbol();
            definition->SetName(wxString::Format("D%d", i));
            definition->x2 = definition->y2 = 40;
            definition->Add(new TDataRectangle(0, 0, 40, 40));
            if (i > 0)
                definition->Add(new TDataSymbol(source->GetDocument(), 3, 2, wxString::Format("D%d", i - 1)));
            chain.push_back(definition);
        }
        ASSERT_TRUE(source->GetDocument()->AddSymbols(chain).empty());
        ChooseFile(file.Path());
        ASSERT_EQ(SAVE_NEW_NAME, source->Save(false, false, false));
    }
    struct Road
    {
        const char* what;
        std::function<void(MyClient*)> open;
    };
    const Road roads[] = {
        {"File > Open", [&](MyClient* client) { EXPECT_EQ(1, client->Open(file.Path())); }},
        {"a model", [&](MyClient* client) { EXPECT_TRUE(client->OpenModelFile(file.Path())); }},
        {"Import symbols",
         [&](MyClient* client) {
             ChooseFile(file.Path());
             ModalScript modal;
             modal.Answer(wxID_OK, ModalScript::TitleIs("Import Symbols"), 1);
             EXPECT_EQ(1, client->ImportSymbols(false));
             EXPECT_EQ("20000 symbols imported.", modal.seen.at(1));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        MyClient* client = NewWindow();
        HangGuard guard(300, road.what);
        const double start = ProcessorSeconds();
        road.open(client);
        const double seconds = ProcessorSeconds() - start;
        EXPECT_EQ(kDefinitions, client->GetDocument()->GetSymbolCount());
        // Some hundred milliseconds when linear; a minute when each is checked against all before it.
        EXPECT_LT(seconds, 20.0 * kSanitizerSlowdown);
    }
}

// Pens as wide as a file can make them and objects at the far end of the coordinates, placed
// directly or through a symbol instance: each document opens, paints at its own zoom and at the
// highest, refreshes its objects and finds them at their place. A pen wider than the largest page
// is read as that wide. With DREVON_CORPUS_DIR set, the files are also stored there: seeds of the
// document fuzzer.
TEST_F(DocumentWindowTest, WidePensAndFarObjectsOpenPaintAndAreFound)
{
    constexpr int kFar = 2147483000;
    struct Variant
    {
        const char* what;
        int penWidth;
        int x;
        bool throughInstance;
    };
    const Variant variants[] = {
        {"pens 1,000,000,000 wide", 1000000000, 100, false},
        {"pens 2,147,483,647 wide", INT32_MAX, 100, false},
        {"objects at x = 2,147,483,000", 1, kFar, false},
        {"an instance at x = 2,147,483,000", 1, kFar, true},
        {"wide pens in an instance far away", INT32_MAX, kFar, true},
    };
    frame->Show();
    for (size_t i = 0; i < std::size(variants); ++i) {
        const Variant& v = variants[i];
        SCOPED_TRACE(v.what);
        TempFile file("extreme.dv1");
        {
            MyClient* source = NewWindow();
            frame->SendSizeEvent();
            TDataManager* document = source->GetDocument();
            // Members of a definition lie about its origin; the instance puts them far away.
            const int x = v.throughInstance ? 0 : v.x;
            const TPen pen(*wxBLACK, v.penWidth, wxPENSTYLE_SOLID);
            auto* line = new TDataLine(x, 100, x + 600, 700);
            auto* rect = new TDataRectangle(x, 200, 400, 300);
            line->SetPen(pen);
            rect->SetPen(pen);
            if (v.throughInstance) {
                auto* definition = new TDataGroupSymbol();
                definition->SetName("Far");
                definition->x2 = 600;
                definition->y2 = 700;
                definition->Add(line);
                definition->Add(rect);
                ASSERT_TRUE(document->AddSymbols({definition}).empty());
                document->AddObject(new TDataSymbol(document, v.x, 100, "Far"), NOTIFY_ADDED, true, false);
            } else {
                document->AddObject(line, NOTIFY_ADDED, true, false);
                document->AddObject(rect, NOTIFY_ADDED, true, false);
            }
            source->SetZoom(1.25);
            ChooseFile(file.Path());
            ASSERT_EQ(SAVE_NEW_NAME, source->Save(false, false, false));
        }
        MyClient* client = NewWindow();
        frame->SendSizeEvent(); // the new tab fills the shown frame
        ASSERT_EQ(1, client->Open(file.Path()));
        EXPECT_EQ(1.25, client->GetZoom());
        TDataManager* document = client->GetDocument();
        ASSERT_EQ(v.throughInstance ? 1 : 2, document->GetCount());
        if (!v.throughInstance) {
            EXPECT_EQ(std::min(v.penWidth, kPageMaxSide), document->GetObject(0)->GetLineWidth());
        }
        EXPECT_TRUE(WaitUntilPainted(client));
        EXPECT_NE(nullptr, document->FindObjectAt(wxPoint(v.x + 300, 400), 0xFFFF)) << "on the line";
        client->SetZoom(10.0);
        for (int k = 0; k < document->GetCount(); ++k) {
            client->RefreshObject(document->GetObject(k), false);
            // As a pick shows it, over the page and away again.
            client->SetHighlightObject(document->GetObject(k));
            client->SetHighlightObject(nullptr);
        }
        EXPECT_TRUE(WaitUntilPainted(client));

        wxString dir;
        if (!wxGetEnv("DREVON_CORPUS_DIR", &dir)) continue;
        std::ofstream(std::string(dir.utf8_str()) + wxString::Format("/extremes-%02zu.dv1", i).ToStdString(),
                      std::ios::binary)
            << file.Read();
    }
}

// The page's bound counts the work each object draws, its instances expanded, once per visible
// layer it is drawn on; the instances that would take it past the bound are drawn as frames. Each
// paint decides for itself: two paints of one document with other visible layers frame others.
TEST(PageBoundTest, InstancesPastTheWorkOfOnePaintAreFramedForThatPaintAlone)
{
    // An instance of Lk of the line chain draws 2^k lines and 2^(k+1) - 1 instances of its own.
    const auto lineChain = [](int k) { return ((uint64_t(3) << k) - 1) * kDrawWorkPerObject; };
    ASSERT_LE(2 * lineChain(16), kMaxPageDrawWork);
    ASSERT_GT(3 * lineChain(16), kMaxPageDrawWork);
    const struct
    {
        const char* name;
        TData* (*leaf)();
        const char* placedName;
        int placed;
        uint16_t definitionLayers;
        uint16_t visible;
        int firstFramed; // and every one after it
    } cases[] = {
        // 2^16 lines fit twice, not three times, however often they are placed.
        {"chain of 2^16 lines, 8 times", nullptr, "L16", 8, LAYER_1, 0xFF, 2},
        {"chain of 2^16 lines, 64 times", nullptr, "L16", 64, LAYER_1, 0xFF, 2},
        {"chain of 2^17 lines, once", nullptr, "L17", 1, LAYER_1, 0xFF, 1},
        // 2^18 lines, under the count of objects a definition may draw, are more than one paint.
        {"chain of 2^18 lines, once", nullptr, "L18", 1, LAYER_1, 0xFF, 0},
        {"chain of 2^19 polygons of 20,000 points, once", HeavyPolygonLeaf, "L19", 1, LAYER_1, 0xFF, 0},
        {"chain of 2^19 texts of 10,000 characters, once", HeavyTextLeaf, "L19", 1, LAYER_1, 0xFF, 0},
        // Drawn on two visible layers, a definition counts twice.
        {"2^15 lines on two visible layers", nullptr, "L15", 6, LAYER_1 | LAYER_2, 0xFF, 2},
        {"the same, one layer visible", nullptr, "L15", 6, LAYER_1 | LAYER_2, LAYER_1, 5},
        {"the same, no layer visible", nullptr, "L15", 6, LAYER_1 | LAYER_2, LAYER_4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataManager document;
        int width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(AddSymbolChain(&document, width, height, c.leaf ? c.leaf() : nullptr));
        document.FindSymbol(c.placedName)->SetLayer(c.definitionLayers);
        TDataGroupSymbol::NoteChange();
        for (int i = 0; i < c.placed; ++i)
            document.AddObject(new TDataSymbol(&document, 20 + i, 20 + i, c.placedName), NOTIFY_ADDED, true,
                               false);
        std::vector<int> expected;
        for (int i = c.firstFramed; i < c.placed; ++i)
            expected.push_back(i);
        std::vector<const TData*> framed;
        document.BoundPageDrawing(c.visible, kMaxPageDrawWork, framed);
        std::vector<int> framedIndexes;
        for (int i = 0; i < document.GetCount(); ++i)
            if (std::binary_search(framed.begin(), framed.end(), document.GetObject(i)))
                framedIndexes.push_back(i);
        EXPECT_EQ(expected, framedIndexes);
        // Another paint's decision changes nothing of this one's.
        std::vector<const TData*> other;
        document.BoundPageDrawing(c.visible == 0xFF ? LAYER_1 : 0xFF, kMaxPageDrawWork, other);
        std::vector<const TData*> again;
        document.BoundPageDrawing(c.visible, kMaxPageDrawWork, again);
        EXPECT_EQ(framed, again);
        document.DeleteAll();
    }
}

// A path past what is left of the paint's work is not framed but drawn in a bounded form: it is
// handed what is left, at least the least an object is left with, on each visible layer it is
// drawn on; an object that cannot bound itself is drawn in full, and nothing is bounded when all
// fits.
TEST(PageBoundTest, PathsPastTheWorkOfOnePaintAreHandedWhatIsLeft)
{
    TDataManager document;
    // Each edge runs across two thousand million pixels: its drawn pixels, a dash each, cost most.
    const auto far = [&document] {
        const std::vector<wxPoint> points = FarZigzagPoints(20000);
        auto* polygon = new TDataPolygone(points.data(), static_cast<unsigned>(points.size()));
        polygon->SetPen(TPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
        document.AddObject(polygon, NOTIFY_ADDED, true, false);
        return polygon;
    };
    auto* line = new TDataLine(0, 0, 100, 100);
    document.AddObject(line, NOTIFY_ADDED, true, false);
    TData* first = far();
    TData* second = far();
    ASSERT_GT(first->GetDrawWork(), kMaxPageDrawWork);
    std::vector<const TData*> framed;
    std::vector<TObjectDrawBound> bounded;
    document.BoundPageDrawing(0xFF, kMaxPageDrawWork, framed, &bounded);
    EXPECT_TRUE(framed.empty());
    ASSERT_EQ(2u, bounded.size());
    const auto boundOf = [&](const TData* object) {
        for (const TObjectDrawBound& b : bounded)
            if (b.object == object) return b.most;
        return uint64_t(0);
    };
    EXPECT_EQ(kMaxPageDrawWork - line->GetDrawWork(), boundOf(first));
    EXPECT_EQ(kMinObjectDrawWork, boundOf(second));
    EXPECT_TRUE(std::is_sorted(bounded.begin(), bounded.end()));

    // Drawn on two visible layers, each drawing has half of what is left.
    document.DeleteObject(second);
    first->SetLayer(LAYER_1 | LAYER_2);
    document.BoundPageDrawing(0xFF, kMaxPageDrawWork, framed, &bounded);
    ASSERT_EQ(1u, bounded.size());
    EXPECT_EQ((kMaxPageDrawWork - line->GetDrawWork()) / 2, bounded[0].most);

    // Within the bound, nothing is bounded.
    document.BoundPageDrawing(0xFF, UINT64_MAX, framed, &bounded);
    EXPECT_TRUE(bounded.empty());
    EXPECT_TRUE(framed.empty());
    document.DeleteAll();
}

namespace {

// A file of a few kilobytes: a chain of definitions, each drawing the one before it twice, beside it
// or below it, so that the last draws 2^19 heavy leaves; the page places it once. Unbounded, it
// painted for minutes in gigabytes.
void WriteSymbolChain(MyClient* source, const wxString& path, TData* leaf)
{
    TDataManager* document = source->GetDocument();
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(AddSymbolChain(document, width, height, leaf));
    document->AddObject(new TDataSymbol(document, 20, 20, "L19"), NOTIFY_ADDED, true, false);
    SetFileChooser([path](const TFileChooserRequest&, wxString& chosen) {
        chosen = path;
        return true;
    });
    ASSERT_EQ(SAVE_NEW_NAME, source->Save(false, false, false));
}

} // namespace

// Past what one paint may draw, the instances are drawn as their frames: the document opens,
// paints within a bounded processor time and memory, and the user is told once, in each window,
// that the page is too complex to be drawn in full.
TEST_F(DocumentWindowTest, ASymbolOfHeavyLeavesPaintsWithinThePagesBoundAndIsToldOnce)
{
    ModalScript modal;
    modal.Answer(wxID_OK, ModalScript::TitleIs("Symbols"));
    const auto told = [&] {
        return static_cast<int>(std::count(modal.seen.begin(), modal.seen.end(), wxString("Symbols")));
    };
    frame->Show();
    const struct
    {
        const char* name;
        TData* (*leaf)();
        size_t mostBytes;
    } cases[] = {{"polygons of 20,000 points", HeavyPolygonLeaf, 150000},
                 {"texts of 10,000 characters", HeavyTextLeaf, 30000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file("chain.dv1");
        ASSERT_NO_FATAL_FAILURE(WriteSymbolChain(NewWindow(), file.Path(), c.leaf()));
        EXPECT_LT(file.Read().size(), c.mostBytes) << "a small file";
        const int toldBefore = told();
        const TPeakMemory peak;
        MyClient* client = NewWindow();
        frame->SendSizeEvent();
        HangGuard guard(120, "painting the chain");
        const double start = ProcessorSeconds();
        ASSERT_EQ(1, client->Open(file.Path()));
        ASSERT_TRUE(WaitUntilPainted(client));
        ASSERT_TRUE(WaitUntil([&] { return told() == toldBefore + 1; })) << "the page is too complex";
        EXPECT_LT(ProcessorSeconds() - start, 2.0 * kSanitizerSlowdown);
        const wxString message = modal.seen.at(modal.seen.size() - 1);
        EXPECT_TRUE(message.Contains("too complex to be drawn in full")) << message;
        // Gigabytes before the bound.
        EXPECT_LT(peak.GrowthKb(), 100L * 1024) << "kB more at the peak";

        // Painted again: told only once.
        client->Refresh();
        ASSERT_TRUE(WaitUntilPainted(client));
        YieldEvents();
        EXPECT_EQ(toldBefore + 1, told());

        // With DREVON_CORPUS_DIR set, the file is a seed of the document fuzzer, which paints it too.
        wxString dir;
        if (wxGetEnv("DREVON_CORPUS_DIR", &dir))
            std::ofstream(std::string(dir.utf8_str()) + "/symbol-chain-" +
                              (c.leaf == HeavyTextLeaf ? "text" : "polygon") + ".dv1",
                          std::ios::binary)
                << file.Read();
    }
}

TEST_F(DocumentWindowTest, FilesThatAreNotDocumentsOrNewerAsk)
{
    TempFile file("plan.dv1");
    SaveDocument(file.Path());
    const std::string bytes = file.Read();
    const size_t version = bytes.find("[PAGE TData-Version]");
    ASSERT_NE(std::string::npos, version) << bytes.substr(0, 400);

    TempFile other("other.dv1");
    other.Write("just some text\n");
    MyClient* client = NewWindow();
    AddObjects(client);
    {
        ModalScript modal;
        modal.Answer(wxID_NO, ModalScript::TitleIs("Open document"), 1);
        EXPECT_EQ(0, client->Open(other.Path()));
        EXPECT_NE(wxNOT_FOUND, modal.seen.at(1).Find("does not recognize this file"));
        EXPECT_EQ(2, client->GetDocument()->GetCount());
    }
    // Data version 9: the second number of the section.
    std::string newer = bytes;
    const size_t line = newer.find('\n', version) + 1;
    newer.replace(line, newer.find('\n', line) - line, "1 9");
    other.Write(newer);
    {
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::TitleIs("Open document"), 1);
        modal.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
        EXPECT_EQ(1, client->Open(other.Path()));
        EXPECT_NE(wxNOT_FOUND, modal.seen.at(1).Find("newer version"));
        EXPECT_EQ(2, client->GetDocument()->GetCount());
        EXPECT_EQ(other.Path(), client->GetFileName());
    }
}

TEST_F(DocumentWindowTest, StatusPanesAndKeys)
{
    MyClient* client = NewWindow();
    client->SetZoom(0.125);
    client->UpdateZoomPane();
    EXPECT_EQ("13%", frame->Pane(2));
    client->SetZoom(2.0);
    client->UpdateZoomPane();
    EXPECT_EQ("200%", frame->Pane(2));

    client->GetPage()->ShowGrid(0);
    client->GetPage()->EnableSnap(0);
    client->SetModified(0);
    client->UpdateStatusPanes();
    EXPECT_EQ("Grid: off", frame->Pane(3));
    EXPECT_EQ("Snap: off", frame->Pane(4));
    EXPECT_EQ(client->GetPage()->GetUnitName(), frame->Pane(1));
    ASSERT_FALSE(frame->icons.empty());
    EXPECT_FALSE(frame->icons.back());

    auto keyUp = [client](int code, int modifiers) {
        wxKeyEvent event(wxEVT_KEY_UP);
        event.m_keyCode = code;
        event.SetControlDown(modifiers & wxMOD_CONTROL);
        event.SetShiftDown(modifiers & wxMOD_SHIFT);
        client->GetEventHandler()->ProcessEvent(event);
    };
    keyUp('G', 0);
    keyUp('S', wxMOD_SHIFT);
    EXPECT_EQ("Grid: on", frame->Pane(3));
    EXPECT_EQ("Snap: on", frame->Pane(4));
    EXPECT_TRUE(client->GetPage()->IsGridShown());
    EXPECT_TRUE(client->GetPage()->IsSnapEnabled());
    EXPECT_FALSE(client->IsModified()) << "toggling grid and snap is not a change of the document";

    // The modified flag drives the tab picture.
    const size_t before = frame->icons.size();
    client->SetModified(1);
    client->SetModified(1);
    ASSERT_EQ(before + 1, frame->icons.size());
    EXPECT_TRUE(frame->icons.back());

    client->ClearStatusPanes();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame->Pane(i).empty()) << i;
}

// Key releases as the keyboard delivers them to the document window.
void KeyUp(MyClient* client, int code, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_UP);
    event.m_keyCode = code;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetEventObject(client);
    client->GetEventHandler()->ProcessEvent(event);
}

void MouseAt(MyClient* client, wxEventType type, const wxPoint& device)
{
    wxMouseEvent event(type);
    event.SetPosition(device);
    event.SetEventObject(client);
    client->GetEventHandler()->ProcessEvent(event);
}

TEST_F(DocumentWindowTest, PointerReadOutIsFromTheOriginInThePageUnits)
{
    MyClient* client = NewWindow();
    frame->Show();
    const SeparatorGuard separators(L'.', L'/');
    client->GetPage()->SetUnitType(UNIT_FEET_INCH);
    client->GetPage()->SetRatio(1.0);
    client->GetPage()->SetDecimals(2);
    client->SetOrigin(wxPoint(100, 50));
    MouseAt(client, wxEVT_MOTION, wxPoint(244, 74));
    EXPECT_EQ(frame->Pane(0), "X = 12'  Y = 2'");
    EXPECT_EQ(frame->Pane(0), client->FormatPosition(client->DeviceToPage(wxPoint(244, 74))));
}

TEST_F(DocumentWindowTest, OriginKeysSetTheOriginAtTheMouseAndBack)
{
    MyClient* client = NewWindow();
    frame->Show();
    YieldEvents();
    client->WarpPointerToPagePoint(wxPoint(120, 80));
    wxPoint pointer;
    client->GetMousePagePosition(&pointer);
    ASSERT_EQ(pointer, wxPoint(120, 80));
    KeyUp(client, 'O', 0);
    EXPECT_EQ(client->GetOrigin(), wxPoint(120, 80));
    KeyUp(client, 'O', wxMOD_SHIFT);
    EXPECT_EQ(client->GetOrigin(), wxPoint(0, 0));
}

TEST_F(DocumentWindowTest, CtrlCSelectsWhatToCopyAndCtrlVPlacesTheCopy)
{
    MyClient* client = NewWindow();
    frame->Show();
    // The selection and the edit loop show their prompts in the program's main window.
    struct MainWindowGuard
    {
        explicit MainWindowGuard(wxFrame* frame) { SetMainWindow(frame); }
        ~MainWindowGuard() { SetMainWindow(nullptr); }
    } mainWindow(frame);
    YieldEvents();
    client->GetPage()->EnableSnap(0);
    client->GetDocument()->AddObject(new TDataRectangle(50, 50, 40, 30), NOTIFY_ADDED, true, true);
    auto click = [client](wxPoint p) {
        MouseAt(client, wxEVT_LEFT_DOWN, p);
        MouseAt(client, wxEVT_LEFT_UP, p);
    };
    // The edit loop keeps the pointer in the middle of the window; a move is taken from there.
    auto step = [client](int dx, int dy) {
        const wxSize size = client->GetClientSize();
        MouseAt(client, wxEVT_MOTION, wxPoint(size.x / 2 + dx, size.y / 2 + dy));
    };
    {
        // The band around the rectangle: from (40, 40), its corner dragged to (100, 90).
        InputScript band(client,
                         {[&] {
                              click({40, 40});
                          },
                          [&] { step(50, 40); }, [&] { MouseAt(client, wxEVT_LEFT_UP, wxPoint(0, 0)); }},
                         5000, &CanvasReadyForInput);
        KeyUp(client, 'C', wxMOD_CONTROL);
        EXPECT_TRUE(band.Finished());
    }
    ASSERT_NE(client->GetDocument()->GetClipObject(), nullptr) << "Ctrl+C copied nothing";
    {
        InputScript drag(client,
                         {[&] { step(100, 60); }, [&] { MouseAt(client, wxEVT_LEFT_UP, wxPoint(0, 0)); }},
                         5000, &CanvasReadyForInput);
        KeyUp(client, 'V', wxMOD_CONTROL);
        EXPECT_TRUE(drag.Finished());
    }
    ASSERT_EQ(client->GetDocument()->GetCount(), 2) << "Ctrl+V placed nothing";
    TData* copy = client->GetDocument()->GetObject(1);
    EXPECT_EQ(wxRect(copy->x1, copy->y1, copy->GetWidth(), copy->GetHeight()), wxRect(150, 110, 40, 30));
}

TEST_F(DocumentWindowTest, WithoutOwnerNothingIsDone)
{
    auto* client = new MyClient(frame, 800, 1000);
    // The frame is an owner when it is the parent; a plain window is not.
    EXPECT_EQ(frame, dynamic_cast<TabFrame*>(client->GetOwner()));
    delete client;
    auto* plain = new wxFrame(nullptr, wxID_ANY, "plain");
    auto* orphan = new MyClient(plain, 800, 1000);
    EXPECT_EQ(nullptr, orphan->GetOwner());
    ModalScript modal;
    EXPECT_EQ(SAVE_NOTHING, orphan->Save(false, true, false));
    EXPECT_EQ(0, orphan->Open("/no/such/file.dv1"));
    EXPECT_EQ(0, orphan->AskSaveAndReset());
    EXPECT_EQ(0, modal.Count());
    plain->Destroy();
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, ImportSymbolsCommandAsksAboutClashesAndReportsTheCount)
{
    // A file with two definitions, one of them already in the window.
    TempFile file("symbols.dv1");
    {
        MyClient* source = NewWindow();
        for (const char* name : {"Mark", "Sign"}) {
            auto* definition = new TDataGroupSymbol();
            definition->SetName(name);
            definition->x2 = 20;
            definition->y2 = 10;
            definition->Add(new TDataRectangle(0, 0, 20, 10));
            ASSERT_TRUE(source->GetDocument()->AddSymbol(definition));
        }
        AddObjects(source);
        ChooseFile(file.Path());
        ASSERT_EQ(SAVE_NEW_NAME, source->Save(false, false, false));
    }
    MyClient* client = NewWindow();
    auto* mark = new TDataGroupSymbol();
    mark->SetName("Mark");
    mark->Add(new TDataRectangle(0, 0, 5, 5));
    ASSERT_TRUE(client->GetDocument()->AddSymbol(mark));
    ChooseFile(file.Path());
    {
        // The clashing Mark is neither replaced nor kept under another name.
        ModalScript modal;
        modal.Answer(wxID_NO, ModalScript::TitleIs("Symbol"), 2);
        modal.Answer(wxID_OK, ModalScript::TitleIs("Import Symbols"), 1);
        EXPECT_EQ(1, client->DoCommand(ID_SYMBOL_IMPORT, 0, 0, nullptr));
        ASSERT_EQ(6, modal.Count());
        EXPECT_EQ("Mark\n\nA symbol with this name exists\nreplace-it ?", modal.seen[1]);
        EXPECT_EQ("1 symbol imported.", modal.seen[5]);
    }
    EXPECT_EQ("Open Document", asked.back().message);
    EXPECT_EQ("Drevon2 Files (*.dv1;*.dv2)|*.dv1;*.dv2", asked.back().wildcard);
    ASSERT_EQ(2, client->GetDocument()->GetSymbolCount());
    EXPECT_EQ(mark, client->GetDocument()->FindSymbol("Mark"));
    EXPECT_EQ(0, client->GetDocument()->GetCount()) << "objects are not imported";
    // The import is one undo step.
    ASSERT_TRUE(client->Undo());
    EXPECT_EQ(1, client->GetDocument()->GetSymbolCount());
    ASSERT_TRUE(client->Redo());
    EXPECT_EQ(2, client->GetDocument()->GetSymbolCount());
    {
        ModalScript modal;
        modal.Answer(wxID_CANCEL, ModalScript::TitleIs("Symbol"), 1);
        modal.Answer(wxID_OK, ModalScript::TitleIs("Import Symbols"), 1);
        EXPECT_EQ(1, client->ImportSymbols(false));
        EXPECT_EQ("0 symbol imported.", modal.seen.at(3));
    }
    // A file cut short in its definitions: a message, nothing taken.
    TempFile cut("cut.dv1");
    const std::string whole = file.Read();
    const size_t second = whole.find("TDataGroupSymbol", whole.find("TDataGroupSymbol") + 1);
    ASSERT_NE(second, std::string::npos);
    cut.Write(whole.substr(0, second + 20));
    ChooseFile(cut.Path());
    const std::string before =
        WrittenBytes([&](DStreamOut& out) { client->GetDocument()->WriteDocument(out); });
    {
        ModalScript modal;
        modal.Answer(wxID_OK, ModalScript::TitleIs("Import Symbols"), 1);
        EXPECT_EQ(0, client->ImportSymbols(false));
        ASSERT_EQ(2, modal.Count());
        EXPECT_TRUE(modal.seen[1].Contains("Nothing was imported")) << modal.seen[1];
    }
    EXPECT_EQ(before, WrittenBytes([&](DStreamOut& out) { client->GetDocument()->WriteDocument(out); }));
    ChooseFile(wxString());
    ModalScript modal;
    EXPECT_EQ(0, client->ImportSymbols(false));
    EXPECT_EQ(0, modal.Count());
}

// Hard links, a symbolic link and a path through its folder's parent name one file: a document
// that links it so shows one picture, decoded once, and keeps each link as it was written.
TEST_F(DocumentWindowTest, LinksToOnePictureAreOnePictureDecodedOnce)
{
    TempFile picture("grey.png");
    picture.Write(GreyPng(10000, 10000));
    ASSERT_LT(picture.Read().size(), 1000000u);
    wxFileName beside(picture.Path());
    std::vector<wxString> spellings = {picture.Path()};
    for (int i = 1; i <= 5; ++i) {
        beside.SetFullName(wxString::Format("link%d.png", i));
        ASSERT_EQ(link(picture.Path().fn_str(), beside.GetFullPath().fn_str()), 0);
        spellings.push_back(beside.GetFullPath());
    }
    beside.SetFullName("shortcut.png");
    ASSERT_EQ(symlink(picture.Path().fn_str(), beside.GetFullPath().fn_str()), 0);
    spellings.push_back(beside.GetFullPath());
    beside.SetFullName("sub");
    ASSERT_TRUE(wxMkdir(beside.GetFullPath()));
    spellings.push_back(beside.GetFullPath() + "/../grey.png");
    std::vector<std::string> records;
    for (const wxString& path : spellings)
        records.push_back(ImageRecordNaming(path, 100, 100));
    TempFile document("links.dv1");
    document.Write(DocumentOf(records));

    const int buffers = GetSharedImageBufferCount();
    const int64_t memory = GetPictureMemoryInUse();
    MyClient* client = NewWindow();
    ASSERT_EQ(1, client->Open(document.Path()));
    TDataManager* objects = client->GetDocument();
    ASSERT_EQ(objects->GetCount(), int(spellings.size()));
    auto* first = dynamic_cast<TImage*>(objects->GetObject(0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->HasPicture()) << first->GetLoadError();
    TImageBuffer* shared = first->GetImageBuffer();
    EXPECT_EQ(shared->GetSize(), wxSize(10000, 10000));
    for (size_t i = 0; i < spellings.size(); ++i) {
        auto* image = dynamic_cast<TImage*>(objects->GetObject(int(i)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImageBuffer(), shared) << spellings[i];
        EXPECT_EQ(wxString(image->GetFileName()), spellings[i]) << "the document keeps what it stored";
    }
    EXPECT_EQ(shared->GetUseCount(), int(spellings.size()));
    EXPECT_EQ(GetSharedImageBufferCount(), buffers + 1);
    EXPECT_EQ(GetPictureMemoryInUse(), memory + PictureMemoryCost(10000, 10000));
    delete frame->tab;
    frame->tab = nullptr;
    EXPECT_EQ(GetSharedImageBufferCount(), buffers);
    EXPECT_EQ(GetPictureMemoryInUse(), memory);
}

// Past the memory set aside for pictures a document still opens whole: its pictures past it show as
// frames, and the user is told once, after the document is read, however many pictures and
// documents are refused.
TEST_F(DocumentWindowTest, PicturesPastTheMemoryBudgetAreToldOnceAfterTheDocumentIsRead)
{
    std::vector<std::unique_ptr<TempFile>> pictures;
    std::vector<std::string> records;
    for (const char* name : {"kept.png", "refused.png", "also.png"}) {
        pictures.push_back(std::make_unique<TempFile>(name));
        pictures.back()->Write(GreyPng(100, 100));
        records.push_back(ImageRecordNaming(pictures.back()->Path(), 100, 100));
    }
    TempFile document("pictures.dv1");
    document.Write(DocumentOf(records));
    TempFile other("other.dv1");
    other.Write(DocumentOf({records[2]}));
    SetPictureMemoryBudget(GetPictureMemoryInUse() + PictureMemoryCost(100, 100));
    ModalScript modal;
    modal.Answer(wxID_OK, ModalScript::TitleIs("Image"));

    MyClient* client = NewWindow();
    ASSERT_EQ(1, client->Open(document.Path()));
    EXPECT_EQ(modal.Count(), 0) << "nothing is asked while the document is read";
    TDataManager* objects = client->GetDocument();
    ASSERT_EQ(objects->GetCount(), 3);
    const bool shown[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        auto* image = dynamic_cast<TImage*>(objects->GetObject(i));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->HasPicture(), shown[i]) << pictures[size_t(i)]->Path();
        EXPECT_EQ(wxString(image->GetFileName()), pictures[size_t(i)]->Path());
    }
    EXPECT_TRUE(WaitUntil([&] { return modal.Count() == 2; }));
    ASSERT_EQ(modal.Count(), 2);
    EXPECT_TRUE(modal.seen[1].Contains(pictures[1]->Path())) << modal.seen[1];

    auto* second = new MyClient(frame, 800, 1000, frame);
    ASSERT_EQ(1, second->Open(other.Path()));
    EXPECT_FALSE(dynamic_cast<TImage*>(second->GetDocument()->GetObject(0))->HasPicture());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(modal.Count(), 2) << "told once a run";
    delete second;
}

} // namespace
