/*
 * Each accessor renders its SVG once into a function-local static on first call. The Create
 * functions copy those renders into the heap globals that the frame and the update check use.
 * Their null checks make repeated calls keep the objects that already exist. DeleteAppPictures
 * frees every global and resets it to null, so a later delete or Create sees nothing left.
 */
#include "app/app_pictures.h"

#include "base/svg_picture.h"
#include "resources/svg_resources.h"

wxBitmap* TabIconSaved = nullptr;
wxBitmap* TabIconModified = nullptr;
wxIcon* AppIcon = nullptr;
wxBitmap* UpdatePicture = nullptr;

const wxBitmap& GetDocumentIconBitmap()
{
    // Rendered on the first call and returned by reference after that; the size is 16 pixels.
    static const wxBitmap bitmap = RenderSvg(kSvg_document_saved_16, 16);
    return bitmap;
}

const wxBitmap& GetModifiedIconBitmap()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_document_modified_16, 16);
    return bitmap;
}

const wxImage& GetFrameIconImage()
{
    // The 256-pixel logo is kept as an image, which the icon is then built from.
    static const wxImage image = RenderSvg(kSvg_logo, 256).ConvertToImage();
    return image;
}

const wxBitmap& GetUpdateBitmap()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_logo, 64);
    return bitmap;
}

void CreateAppPictures()
{
    // The icon may already have been freed and nulled by the frame's destructor; it is then made
    // again.
    if (!AppIcon) {
        AppIcon = new wxIcon();
        AppIcon->CopyFromBitmap(wxBitmap(GetFrameIconImage()));
    }
    if (!TabIconSaved) TabIconSaved = new wxBitmap(GetDocumentIconBitmap());
    if (!TabIconModified) TabIconModified = new wxBitmap(GetModifiedIconBitmap());
}

void CreateUpdatePicture()
{
    if (!UpdatePicture) UpdatePicture = new wxBitmap(GetUpdateBitmap());
}

// Each pointer is nulled after its delete, so a second call, or one after the frame freed the
// icon, deletes null.
void DeleteAppPictures()
{
    delete TabIconSaved;
    TabIconSaved = nullptr;
    delete TabIconModified;
    TabIconModified = nullptr;
    delete AppIcon;
    AppIcon = nullptr;
    delete UpdatePicture;
    UpdatePicture = nullptr;
}
