// A picture placed on the page from an image file. The document keeps only the file's path; the
// picture is loaded when the object enters a document and shared with every image of that file.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>

#include "base/file_identity.h"
#include "model/data.h"
#include "model/tstring.h"
#include "pictures/shared_pictures.h"

class TImageBuffer;
class TPictureBatch;

// Sizing modes in the low two bits of the image flags; 3 behaves as variable.
enum : uint16_t
{
    IMAGE_SIZE_NORMAL = 0,       // one picture pixel per document pixel
    IMAGE_SIZE_VARIABLE = 1,     // the shown part stretched into any frame
    IMAGE_SIZE_PROPORTIONAL = 2, // the frame keeps the shown part's aspect ratio
};
constexpr uint16_t IMAGE_SIZE_MASK = 3;
// Further flags a stored record may carry.
constexpr uint16_t IMAGE_CLEAR_PART_ON_RELEASE = 4;
constexpr uint16_t IMAGE_RESIZE_CENTRED = 0x10;
constexpr uint16_t IMAGE_NO_PROPORTIONAL_FIT = 0x20;

class TImage : public TData
{
public:
    static constexpr int32_t kVersion = 1;

    TImage(int x = 0, int y = 0, int width = 10, int height = 10);
    ~TImage() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    // The record holds the path only; reading loads no picture.
    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool ResizeBy(int dw, int dh) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    // Its share and the picture pixels it shows.
    uint64_t GetDrawWork() const override;
    int HandleMessage(int code, int a, int b, void* data) override;
    uint64_t GetCommandMask() const override;
    // Sizing Mode, Change File and the two drags inside the picture; the rest as every object.
    int DoCommand(TClient* view, int command) override;
    int ShowInformation(TClient* view) override;
    int ApplyCommand(int command, TData* edited) override;
    TData* Clone(TData* target, int flag) const override;
    // Sets the bounds from the target as SetBounds does for that mode.
    virtual void PlaceAt(const TRect& target, int mode);

    // Finds the file (at the path, else beside the owner view's document) and shares or loads its
    // picture, taken from batch (that of the document being read) when it holds it; false, with the
    // path kept and no picture, when it cannot be found or read.
    bool LoadFile(const wxString& path, TPictureBatch* batch = nullptr);
    // The picture for a new image or Change File: the clipboard's (saved as PNG first) or a file
    // chosen by the user; false when the user cancelled.
    static bool AskImageFile(TClient* view, wxString& path);
    // 0 no picture on the clipboard (or the user chose not to save it), wxYES saved to path, wxNO,
    // or wxCANCEL (the save failed or the user cancelled).
    static int TakeClipboardImage(TClient* view, wxString& path);
    // AskImageFile, then LoadFile; false when cancelled or the picture could not be loaded.
    bool ChooseImageFile(TClient* view);
    bool RunSizingModeDialog(TClient* view);
    bool AttachImageBuffer(const wxString& path, TPictureBatch* batch = nullptr);
    // Why the last LoadFile or AttachImageBuffer found no picture; empty after a success.
    const wxString& GetLoadError() const { return loadError; }
    // Whether the last AttachImageBuffer refused the picture because the pictures already loaded
    // take the memory set aside for them.
    bool WasRefusedForMemory() const { return refusedForMemory; }
    // Once a run, after the document's pictures are read: pictures past the budget show as frames.
    void TellRefusalForMemory() const;
    void SetImageBuffer(TImageBuffer* newBuffer);
    void ReleaseImageBuffer();
    void ResetImage();
    void ClearImage();
    uint16_t GetSizingMode() const { return imageFlags & IMAGE_SIZE_MASK; }
    void SetSizingMode(uint16_t mode);
    void ResetSourceRect();
    // Keeps the shown part inside the picture and fits the frame to the sizing mode.
    void FitSourceRect(bool widthLeads);
    // Moves (ID_POSITION_IN_IMAGE) or sizes (ID_SIZE_IN_IMAGE) the shown part by a pointer move.
    void EditSourceRect(int command, int dx, int dy, TClient* view);

    bool HasPicture() const;
    TImageBuffer* GetImageBuffer() const { return buffer; }
    const TString& GetFileName() const { return fileName; }
    uint16_t GetImageFlags() const { return imageFlags; }
    wxRect GetSourceRect() const { return wxRect(sourceX, sourceY, sourceWidth, sourceHeight); }
    void SetSourceRect(const wxRect& r);

protected:
    // Another file, keeping the current picture and name when the new one cannot be loaded.
    int ChangeFile(TClient* view);
    int DragInImage(TClient* view, int command);
    int PictureWidth() const;
    int PictureHeight() const;

    uint16_t imageFlags = IMAGE_SIZE_PROPORTIONAL;
    TString fileName;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    TImageBuffer* buffer = nullptr; // one counted use of a shared picture
    wxString loadError;
    bool refusedForMemory = false;
};
