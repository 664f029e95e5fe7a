// The image's interactive side: its creation, the choice of a picture (from the clipboard or a
// file) and the property commands that need the user.
#include <algorithm>
#include <cstdint>
#include <memory>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "base/file_messages.h"
#include "base/prompts.h"
#include "model/data_view.h"
#include "model/geometry.h"
#include "pictures/image_buffer.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_memory.h"
#include "shapes/image.h"
#include "shapes/view_services.h"

namespace {

wxString ClipboardCaption()
{
    return _("Clipboard Image");
}

// The folder of the picture chosen last in this run (opened, or saved from the clipboard): the file
// dialogs of the next choice open there, as the user's pictures are often kept together.
wxString& LastPictureFolder()
{
    static wxString folder;
    return folder;
}

// Why a picture could not be loaded, to the user.
void ShowLoadFailure(TClient* view, const wxString& reason)
{
    wxMessageBox(reason, _("Image"), wxOK | wxICON_EXCLAMATION, ViewWindow(view));
}

} // namespace

// A 10 x 10 frame at the clicked corner, sized with the mouse, then given its picture.
TStreamable* TImage::Create(TClient* view, const wchar_t* /*option*/)
{
    constexpr int kStartSide = 10;
    if (!view) return new TImage(0, 0, kStartSide, kStartSide);
    wxPoint corner;
    if (!ViewWaitPosition(view, &corner)) return nullptr;
    auto image = std::make_unique<TImage>(corner.x, corner.y, kStartSide, kStartSide);
    PlaceOnView(image.get(), view);
    if (ViewEditLoop(view, image.get(), ID_SIZE, nullptr) == 0) return nullptr;
    // A frame dragged up or to the left has no size that way: it keeps its starting size there, and
    // the picture's proportions then set the height.
    const auto sideOrStart = [](int side) { return side > 0 ? side : kStartSide; };
    image->SetSize(sideOrStart(image->GetWidth()), sideOrStart(image->GetHeight()));
    wxString path;
    if (!AskImageFile(view, path)) return nullptr;
    if (!image->LoadFile(path)) {
        ShowLoadFailure(view, image->GetLoadError());
        return nullptr;
    }
    // A picture far wider than high fitted to a narrow frame: never an empty one.
    image->SetSize(ClampToInt32(std::max<int64_t>(image->GetWidth(), 1)),
                   ClampToInt32(std::max<int64_t>(image->GetHeight(), 1)));
    return image.release();
}

int TImage::TakeClipboardImage(TClient* view, wxString& path)
{
    wxClipboardLocker locker;
    if (!locker) return 0;
    if (!wxTheClipboard->IsSupported(wxDF_BITMAP)) return 0;
    // The picture comes as a PNG file's bytes: their header is checked before they are decoded,
    // as a file's is.
    wxCustomDataObject bytes{wxDataFormat(wxDF_BITMAP)};
    if (!wxTheClipboard->GetData(bytes)) return 0;
    wxWindow* parent = ViewWindow(view);
    int64_t width = 0;
    int64_t height = 0;
    const TImageHeaderResult header = CheckImageHeaderData(static_cast<const uint8_t*>(bytes.GetData()),
                                                           bytes.GetSize(), wxBITMAP_TYPE_PNG, width, height);
    if (header != IMAGE_HEADER_OK) {
        wxMessageBox(ImageHeaderMessage(header, ClipboardCaption()), ClipboardCaption(),
                     wxOK | wxICON_EXCLAMATION, parent);
        return 0;
    }
    // Decoded by the picture decoder, as a file's picture is.
    wxImage picture;
    const TPictureDecodeResult decoded =
        TPictureDecode(bytes.GetData(), bytes.GetSize(), wxBITMAP_TYPE_PNG, width, height).Finish(picture);
    if (decoded != PICTURE_DECODED) {
        wxMessageBox(PictureDecodeMessage(decoded, ClipboardCaption()), ClipboardCaption(),
                     wxOK | wxICON_EXCLAMATION, parent);
        return 0;
    }
    int answer =
        wxMessageBox(_("A PNG bitmap image is available in the Clipboard\nDo you want to use this image ?"),
                     ClipboardCaption(), wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
    if (answer == wxYES) {
        if (!AskSaveFileName(parent, path, _("Save Image File"), wxS("PNG Files (*.png)|*.png"))) return 0;
        if (!picture.SaveFile(path, wxBITMAP_TYPE_PNG)) {
            wxMessageBox(_("An error occurred while saving the file.\nOperation cancelled."),
                         ClipboardCaption(), wxOK | wxICON_EXCLAMATION, parent);
            answer = wxCANCEL;
        }
    }
    if (wxMessageBox(_("Do you want to empty the Clipboard ?"), ClipboardCaption(),
                     wxYES_NO | wxICON_QUESTION, parent) == wxYES)
        wxTheClipboard->Clear();
    return answer;
}

bool TImage::AskImageFile(TClient* view, wxString& path)
{
    // A folder without a file name: the dialogs open in it with no name filled in.
    path = LastPictureFolder();
    const int answer = TakeClipboardImage(view, path);
    if (answer == wxCANCEL) return false;
    if (answer != wxYES && !AskOpenFileName(ViewWindow(view), path, _("Open Image File"),
                                            _("Image Files ") + GetImageFileWildcard()))
        return false;
    LastPictureFolder() = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    return true;
}

void TImage::TellRefusalForMemory() const
{
    if (!wxTheApp || !TakePictureMemoryNotice()) return;
    const wxString message = wxString::Format(
        _("The pictures already open take all the memory set aside for pictures (%lld MB): \"%s\" and the "
          "pictures after it are shown as frames with their names. Close documents that show large pictures, "
          "then open the document again to see them."),
        static_cast<long long>(GetPictureMemoryBudget() >> 20), PathInMessage(wxString(fileName)));
    // Told once the document is read, not halfway through it.
    wxTheApp->CallAfter([message] { wxMessageBox(message, _("Image"), wxOK | wxICON_INFORMATION, nullptr); });
}

bool TImage::ChooseImageFile(TClient* view)
{
    wxString path;
    return AskImageFile(view, path) && LoadFile(path);
}

bool TImage::RunSizingModeDialog(TClient* view)
{
    uint16_t mode = GetSizingMode();
    if (!::RunSizingModeDialog(ViewWindow(view), mode)) return false;
    SetSizingMode(mode);
    return true;
}

int TImage::ChangeFile(TClient* view)
{
    wxString path;
    if (!AskImageFile(view, path)) return 0;
    // The copy holds on to the current picture while the new one is tried.
    std::unique_ptr<TData> kept(Clone(nullptr, 1));
    if (!LoadFile(path)) {
        const wxString reason = GetLoadError();
        kept->Clone(this, 1);
        ShowLoadFailure(view, reason);
        return 0;
    }
    SetSizingMode(GetSizingMode());
    return ID_CHANGE_FILE;
}

int TImage::DragInImage(TClient* view, int command)
{
    TRect area(*this);
    std::unique_ptr<TData> kept(Clone(nullptr, 1));
    if (DragInViewImage(view, this, command) != 0) return command;
    area.Union(*this);
    kept->Clone(this, 1);
    RefreshViewArea(view, area, false);
    return 0;
}

int TImage::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    int result = 0;
    switch (command) {
    case ID_SIZING_MODE:
        result = RunSizingModeDialog(view) ? command : 0;
        break;
    case ID_CHANGE_FILE:
        result = ChangeFile(view);
        break;
    case ID_POSITION_IN_IMAGE:
    case ID_SIZE_IN_IMAGE:
        result = HasPicture() ? DragInImage(view, command) : 0;
        break;
    default:
        return TData::DoCommand(view, command);
    }
    if (result != 0) ApplyCommand(command, nullptr);
    return result;
}

int TImage::ShowInformation(TClient* /*view*/)
{
    const int depth = HasPicture() ? buffer->GetDepth() : 0;
    wxString colours = wxS("0");
    switch (depth) {
    case 1:
        colours = wxS("2");
        break;
    case 4:
        colours = wxS("16");
        break;
    case 8:
        colours = wxS("256");
        break;
    case 16:
        colours = wxS("65536");
        break;
    case 24:
    case 32:
        colours = wxS("16 M");
        break;
    default:
        break;
    }
    wxString text;
    text << _("File Name : ") << (fileName.empty() ? _("None") : PathInMessage(wxString(fileName))) << '\n';
    text << _("Width : ") << PictureWidth() << '\n';
    text << _("Height : ") << PictureHeight() << '\n';
    text << _("Colors : ") << colours << '\n';
    text << _("Error : ") << (HasPicture() ? _("None") : _("File Not Found")) << '\n';
    wxMessageBox(text, _("Informations"), wxOK, nullptr);
    return 1;
}
