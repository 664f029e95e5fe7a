/*
 * A picture object is a frame on the page showing a part, the source rect, of a picture file.
 * Pictures are shared by file identity through a reference-counted TImageBuffer. LoadFile finds
 * the file, and AttachImageBuffer either reuses a shared buffer or checks the header, reserves
 * memory and decodes. ReleaseImageBuffer drops this object's reference and deletes the buffer with
 * the last one. FitSourceRect keeps the source rect inside the picture and matches the frame to it
 * by sizing mode. Document messages load the picture on adding, release it on removal, load
 * missing pictures on field updates, and move or size the source rect.
 */
#include "shapes/image.h"
#include "pictures/image_header.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <wx/arrstr.h>
#include <wx/dcgraph.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/hashmap.h>
#include <wx/intl.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "base/file_identity.h"
#include "base/file_messages.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/geometry.h"
#include "model/muldiv.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_batch.h"
#include "pictures/picture_embedding.h"
#include "pictures/picture_memory.h"
#include "shapes/picture_drawing.h"
#include "shapes/view_services.h"

namespace {

// Lo is tested first, so callers keep lo ≤ hi: FitSourceRect stops on an empty picture, and
// EditSourceRect takes max with 0 or 1.
int ClampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

TImage::TImage(int x, int y, int width, int height)
{
    m_kind = KIND_DATA_IMAGE;
    x1 = x;
    y1 = y;
    // The far corner is summed in 64 bits and clamped, so a large width cannot wrap x2.
    x2 = ClampToInt32(int64_t{x} + width);
    y2 = ClampToInt32(int64_t{y} + height);
    SetColour(DATA_COLOUR_BACKGROUND, wxColour(255, 255, 255));
}

TImage::~TImage()
{
    // Only this object's share is dropped; others holding the same picture keep it.
    ReleaseImageBuffer();
}

void TImage::Register()
{
    RegisterFactory(KIND_DATA_IMAGE, &TImage::Create);
}

DStreamIn& TImage::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_IMAGE, version)) return in;
    in.ReadUShort(imageFlags);
    // A version 0 record carries no source rect, and the fields keep what they held.
    if (version >= 1) in.ReadInt(sourceX).ReadInt(sourceY).ReadInt(sourceWidth).ReadInt(sourceHeight);
    EndRecordHead(in, version, kVersion);
    // The file name follows the head, and the common object record follows the name.
    fileName.Read(in);
    TData::Read(in);
    return in;
}

DStreamOut& TImage::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_IMAGE, kVersion);
    out.PutChar(' ').WriteUShort(imageFlags);
    out.PutChar(' ').WriteInt(sourceX).PutChar(' ').WriteInt(sourceY);
    out.PutChar(' ').WriteInt(sourceWidth).PutChar(' ').WriteInt(sourceHeight).PutChar('\n');
    WritePart(out, fileName);
    out.PutChar('\t');
    return TData::Write(out);
}

bool TImage::HasPicture() const
{
    // A buffer can be held yet not usable, so both checks are needed before its size is read.
    return buffer && buffer->IsOk();
}

int TImage::PictureWidth() const
{
    return HasPicture() ? buffer->GetWidth() : 0;
}

int TImage::PictureHeight() const
{
    return HasPicture() ? buffer->GetHeight() : 0;
}

void TImage::SetSourceRect(const wxRect& r)
{
    sourceX = r.x;
    sourceY = r.y;
    sourceWidth = r.width;
    sourceHeight = r.height;
}

bool TImage::LoadFile(const wxString& path, TPictureBatch* batch)
{
    // Any earlier picture is released, and its name and part cleared, before a new attempt.
    if (buffer) ClearImage();
    refusedForMemory = false;
    if (path.empty()) return false;
    fileName.assign(path);
    // The message is set before the search, so a file that cannot be found leaves this error
    // behind.
    loadError = ImageHeaderMessage(IMAGE_HEADER_NOT_REGULAR, path);
    // The search is given the document's own file name, so a path relative to the document can be
    // found.
    const wxString foundPath = FindImageFile(path, GetViewFileName(owner));
    if (foundPath.empty()) return false;
    fileName.assign(foundPath);
    // The picture is shared under its full path; a path found as given is stored as given, so
    // that a relative one stays relative.
    const bool attached = AttachImageBuffer(AbsolutePath(foundPath), batch);
    // Passing true makes the height follow the width when the frame is fitted to the new picture.
    FitSourceRect(true);
    return attached;
}

bool TImage::AttachImageBuffer(const wxString& path, TPictureBatch* batch)
{
    const wxBitmapType type = GetImageFileType(path);
    ReleaseImageBuffer();
    refusedForMemory = false;
    TFileIdentity identity;
    // Without a file identity the picture cannot be shared or loaded.
    if (!GetFileIdentity(path, identity)) {
        loadError = ImageHeaderMessage(IMAGE_HEADER_NOT_REGULAR, path);
        return false;
    }
    // A picture already open under the same identity only gains a reference; nothing is decoded
    // again.
    if (TImageBuffer* shared = FindImageBuffer(identity)) {
        shared->AddRef();
        buffer = shared;
        loadError.clear();
        return true;
    }
    // The header is the first, quick check, with its own messages; the decoder, in a process of
    // its own, has its limits whatever the header says.
    const std::unique_ptr<TStartedPicture> started = TakeStartedPicture(path, type, batch);
    // A header error ends the load with the header's own message before any memory is set aside.
    if (started->header != IMAGE_HEADER_OK) {
        loadError = ImageHeaderMessage(started->header, path);
        return false;
    }
    auto* loaded = new TImageBuffer(path, identity);
    // The memory is set aside before the picture is decoded: one past the budget is not decoded.
    if (!loaded->ReserveMemory(started->width, started->height)) {
        delete loaded;
        // The flag lets message handlers tell the user of the refusal through
        // TellRefusalForMemory.
        refusedForMemory = true;
        loadError = wxString::Format(
            _("The picture \"%s\" cannot be loaded: the pictures already open take the memory set aside for "
              "pictures (%lld MB)."),
            PathInMessage(path), static_cast<long long>(GetPictureMemoryBudget() >> 20));
        return false;
    }
    // The picture's pixels are held once, where the decoder answered them, by the shared picture.
    cairo_surface_t* picture = nullptr;
    const TPictureDecodeResult decoded = started->decode->Finish(picture);
    if (decoded == PICTURE_DECODED) loaded->SetPicture(picture);
    // A decode that succeeds can still leave the buffer unusable, which is reported as a damaged
    // picture.
    if (decoded != PICTURE_DECODED || !loaded->IsOk()) {
        delete loaded;
        loadError = decoded != PICTURE_DECODED ? PictureDecodeMessage(decoded, path)
                                               : ImageHeaderMessage(IMAGE_HEADER_DAMAGED, path);
        return false;
    }
    // The buffer goes into the shared table before this object's reference, so later images with
    // the same identity find it.
    AddSharedImageBuffer(loaded);
    loaded->AddRef();
    buffer = loaded;
    loadError.clear();
    return true;
}

void TImage::SetImageBuffer(TImageBuffer* newBuffer)
{
    // Passing the buffer already held returns early: releasing it first could delete it when this
    // was its last reference, before AddRef.
    if (newBuffer == buffer) return;
    ReleaseImageBuffer();
    if (!newBuffer) return;
    newBuffer->AddRef();
    buffer = newBuffer;
}

void TImage::ReleaseImageBuffer()
{
    if (buffer) {
        // The last reference removes the buffer from the shared table before deleting it, so
        // FindImageBuffer cannot hand out a freed buffer.
        if (buffer->Release() <= 0) {
            RemoveSharedImageBuffer(buffer);
            delete buffer;
        }
        buffer = nullptr;
    }
    // With this flag, the source rect is cleared whenever the picture is let go.
    if (imageFlags & IMAGE_CLEAR_PART_ON_RELEASE) ResetSourceRect();
}

void TImage::ResetImage()
{
    ReleaseImageBuffer();
    // Unlike ClearImage, this also sets the flags back to proportional sizing alone.
    imageFlags = IMAGE_SIZE_PROPORTIONAL;
    fileName.clear();
    ResetSourceRect();
}

void TImage::ClearImage()
{
    ReleaseImageBuffer();
    fileName.clear();
    ResetSourceRect();
}

void TImage::ResetSourceRect()
{
    sourceX = sourceY = sourceWidth = sourceHeight = 0;
}

void TImage::SetSizingMode(uint16_t mode)
{
    // Values past the mask are ignored; a valid mode replaces only the sizing bits.
    if (mode > IMAGE_SIZE_MASK) return;
    imageFlags = static_cast<uint16_t>((imageFlags & ~IMAGE_SIZE_MASK) | mode);
    // The part is reset to the whole picture and the frame fitted to it.
    ResetSourceRect();
    FitSourceRect(true);
}

void TImage::FitSourceRect(bool widthLeads)
{
    const int width = PictureWidth();
    const int height = PictureHeight();
    if (width <= 0 || height <= 0) return;
    // The origin is kept inside the picture, and a size of zero or less means "to the picture's
    // edge". Example: picture 800×600, sourceX 900 gives 799, and sourceWidth 0 then gives 800 −
    // 799 = 1.
    sourceX = ClampInt(sourceX, 0, width - 1);
    sourceY = ClampInt(sourceY, 0, height - 1);
    sourceWidth = sourceWidth > 0 ? ClampInt(sourceWidth, 1, width - sourceX) : width - sourceX;
    sourceHeight = sourceHeight > 0 ? ClampInt(sourceHeight, 1, height - sourceY) : height - sourceY;
    const uint16_t mode = GetSizingMode();
    // The side that does not lead is set so the frame has the part's proportions. Example: frame
    // width 200 with a part of 400×300 makes the height MulDiv(200, 300, 400) = 150.
    if (mode == IMAGE_SIZE_PROPORTIONAL && !(imageFlags & IMAGE_NO_PROPORTIONAL_FIT)) {
        if (widthLeads)
            y2 = ClampToInt32(int64_t{y1} + MulDiv(GetWidth(), sourceHeight, sourceWidth));
        else
            x2 = ClampToInt32(int64_t{x1} + MulDiv(GetHeight(), sourceWidth, sourceHeight));
    } else if (mode == IMAGE_SIZE_NORMAL) {
        // A frame larger than the part shrinks to it; then the part takes the frame's size, so it
        // is drawn pixel for pixel.
        if (GetWidth() > sourceWidth) x2 = x1 + sourceWidth;
        if (GetHeight() > sourceHeight) y2 = y1 + sourceHeight;
        sourceWidth = GetWidth();
        sourceHeight = GetHeight();
    }
}

bool TImage::ResizeBy(int dw, int dh)
{
    // The frame before resizing is kept to measure how far the far corner moved for centring.
    const TRect before(*this);
    if (!TRect::ResizeBy(dw, dh)) return false;
    if (!HasPicture()) return true;
    if (GetSizingMode() == IMAGE_SIZE_NORMAL) {
        // In normal mode the part follows the frame, limited to what the picture has right and
        // below its origin.
        sourceWidth = static_cast<int>(std::min<int64_t>(PictureWidth() - sourceX, GetWidth()));
        sourceHeight = static_cast<int>(std::min<int64_t>(PictureHeight() - sourceY, GetHeight()));
    }
    // The axis that changed more leads the proportional fit.
    FitSourceRect(std::abs(dw) > std::abs(dh));
    if (imageFlags & IMAGE_RESIZE_CENTRED) {
        // Half the growth goes to each side; an odd growth of an odd frame rounds outwards.
        auto shiftFor = [](int d, int size) {
            int shift = d / 2;
            if ((d % 2) != 0 && (size % 2) != 0) shift += d > 0 ? 1 : -1;
            return shift;
        };
        // The shift comes from x2 after fitting, so a change made by the proportional fit is
        // centred too. Example: a 101-wide frame grown by 5 shifts by 2 + 1 = 3, so the left edge
        // moves out 3 and the right edge 2.
        const int shiftX = shiftFor(x2 - before.x2, GetWidth());
        x1 -= shiftX;
        x2 -= shiftX;
        const int shiftY = shiftFor(y2 - before.y2, GetHeight());
        y1 -= shiftY;
        y2 -= shiftY;
    }
    return true;
}

uint64_t TImage::GetDrawWork() const
{
    if (!HasPicture()) return kDrawWorkPerObject;
    // The work grows with the pixels of the part drawn; a negative size counts as zero.
    return kDrawWorkPerObject + uint64_t(std::max(sourceWidth, 0)) * uint64_t(std::max(sourceHeight, 0)) /
                                    kPicturePixelsPerDrawWork;
}

bool TImage::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* page)
{
    if (!dc) return false;
    wxGraphicsContext* gc = dc->GetGraphicsContext();
    if (!gc) return false;
    // With a page, an object outside its draw area is not drawn and false is returned.
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    // The scope places the origin at the frame's corner with its angle, so drawing below is at (0,
    // 0).
    scope.Place(x1, y1, angle);
    const int width = GetWidth();
    const int height = GetHeight();
    // A ghost, or an image without a picture, draws only the frame.
    if (mode != DRAW_GHOST && HasPicture()) {
        // A vector page carries the picture's own file where it can, else its pixels.
        if (!DrawPictureWithItsFile(*gc, *buffer, GetSourceRect(), width, height))
            DrawPicturePart(*gc, *buffer, GetSourceRect(), width, height);
    } else {
        dc->DrawRectangle(0, 0, width - 1, height - 1);
        if (mode != DRAW_GHOST) {
            // The context of a paint has no font of its own.
            dc->SetFont(*wxNORMAL_FONT);
            // The name stays within the frame: a paint of a part of the page draws only the objects
            // whose frame meets it, and would leave out what ran past the frame there.
            gc->PushState();
            gc->Clip(0, 0, width, height);
            // Without a file name, the placeholder marks the frame.
            DrawTextAt(*gc, fileName.empty() ? _("???") : wxString(fileName), 4, 4);
            gc->PopState();
        }
    }
    return true;
}

void TImage::EditSourceRect(int command, int dx, int dy, TClient* view)
{
    if (!HasPicture() || !view) return;
    TRect before(*this);
    if (GetSizingMode() == IMAGE_SIZE_NORMAL) {
        // In normal mode the old area is cut to the part shown, which may be smaller than the
        // frame.
        before.x2 = std::min(before.x2, ClampToInt32(int64_t{x1} + sourceWidth));
        before.y2 = std::min(before.y2, ClampToInt32(int64_t{y1} + sourceHeight));
    }
    // Only the larger movement is kept. Example: dx 5 and dy −3 move the part sideways only.
    if (std::abs(dy) >= std::abs(dx))
        dx = 0;
    else
        dy = 0;
    const wxRect old = GetSourceRect();
    const int width = PictureWidth();
    const int height = PictureHeight();
    if (command == ID_POSITION_IN_IMAGE) {
        // The part's origin moves, but the part never leaves the picture.
        sourceX = ClampInt(sourceX + dx, 0, std::max(width - sourceWidth, 0));
        sourceY = ClampInt(sourceY + dy, 0, std::max(height - sourceHeight, 0));
    } else if (command == ID_SIZE_IN_IMAGE) {
        sourceWidth = ClampInt(sourceWidth + dx, 1, std::max(width - sourceX, 1));
        // In normal mode the frame grows with the part so all of it stays shown.
        if (GetSizingMode() == IMAGE_SIZE_NORMAL && sourceWidth > GetWidth()) x2 = x1 + sourceWidth;
        sourceHeight = ClampInt(sourceHeight + dy, 1, std::max(height - sourceY, 1));
        if (GetSizingMode() == IMAGE_SIZE_NORMAL && sourceHeight > GetHeight()) y2 = y1 + sourceHeight;
    } else {
        return;
    }
    // An edit that the clamps undid causes no repaint.
    if (GetSourceRect() == old) return;
    FitSourceRect(std::abs(dy) >= std::abs(dx));
    before.Union(*this);
    // The union of old and new areas is repainted, so a frame that shrank leaves no trace.
    RefreshViewArea(view, before, true);
    // The frame outlined over the repainted picture.
    ViewDrawDirect(view, this, DRAW_GHOST, command);
}

int TImage::HandleMessage(int code, int a, int b, void* data)
{
    switch (code) {
    case ID_POSITION_IN_IMAGE:
    case ID_SIZE_IN_IMAGE:
        // These messages carry the view in data and the movement in a and b.
        EditSourceRect(code, a, b, static_cast<TClient*>(data));
        return 0;
    case MSG_REMOVED_FROM_DOCUMENT:
        ReleaseImageBuffer();
        return 0;
    case MSG_ADDED_TO_DOCUMENT:
        // Only a refusal for memory is told at once; other failures stay in loadError.
        if (!LoadFile(wxString(fileName)) && refusedForMemory) TellRefusalForMemory();
        return 0;
    case ID_UPDATE_FIELDS:
        // Only a named picture that is not yet held is loaded, with the batch in data; 1 means it
        // was loaded.
        if (buffer || fileName.empty()) return 0;
        if (LoadFile(wxString(fileName), static_cast<TPictureBatch*>(data))) return 1;
        if (refusedForMemory) TellRefusalForMemory();
        return 0;
    case ID_SHOW_LINKED_FILES: {
        auto* files = static_cast<wxArrayString*>(data);
        // A name already in the list is not added again; the check is case-sensitive, and 1 means
        // it was added.
        if (!files || fileName.empty() || files->Index(fileName, true) != wxNOT_FOUND) return 0;
        files->Add(fileName);
        return 1;
    }
    default:
        return TData::HandleMessage(code, a, b, data);
    }
}

uint64_t TImage::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int bit : {0, 1, 30, 26, 36, 28, 21, 52})
        mask |= CommandBit(bit);
    // These two commands are offered only while a picture is held.
    if (HasPicture()) mask |= CommandBit(43) | CommandBit(44);
    return mask;
}

int TImage::ApplyCommand(int command, TData* edited)
{
    auto* image = dynamic_cast<TImage*>(edited);
    // A sizing edit copies the frame and the part's size from the edited copy; the part's origin
    // stays.
    if (command == ID_SIZE && image) {
        PlaceAt(*image, PLACE_COPY);
        sourceWidth = image->sourceWidth;
        sourceHeight = image->sourceHeight;
        return 1;
    }
    return TData::ApplyCommand(command, edited);
}

void TImage::PlaceAt(const TRect& target, int mode)
{
    TRect::SetBounds(target, mode);
}

TData* TImage::Clone(TData* target, int flag) const
{
    // The copy shares the picture through SetImageBuffer, which adds a reference instead of
    // decoding again.
    if (!target) target = new TImage(x1, y1, GetWidth(), GetHeight());
    TData::Clone(target, flag);
    if (auto* copy = dynamic_cast<TImage*>(target)) {
        copy->imageFlags = imageFlags;
        copy->fileName.Assign(fileName);
        copy->SetImageBuffer(buffer);
        copy->sourceX = sourceX;
        copy->sourceY = sourceY;
        copy->sourceWidth = sourceWidth;
        copy->sourceHeight = sourceHeight;
    }
    return target;
}
