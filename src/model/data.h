// The base of every drawing object: a rectangle with a pen, a brush, object flags, one layer and
// the view that shows it, and the drawing half of the drawing-object interface.
#pragma once

#include <cstdint>

#include <wx/colour.h>

#include "model/brush.h"
#include "model/layer.h"
#include "model/pen.h"
#include "model/rect.h"

class DStreamIn;
class DStreamOut;
class TClient;
class TPage;
class wxGCDC;

// Object flags (all of them are stored in the record; the reader drops DATA_NOT_SAVED and keeps
// the class's own, see TData::Read).
constexpr uint16_t DATA_NO_DELETE = 2;    // the property menu offers no "Delete"
constexpr uint16_t DATA_NO_ZORDER = 4;    // no z-order entries
constexpr uint16_t DATA_NO_COPY = 8;      // no "Copy/Paste"
constexpr uint16_t DATA_GROUP = 16;       // the object is a group
constexpr uint16_t DATA_NOT_SAVED = 32;   // the document writes neither the object nor its symbol definition
constexpr uint16_t DATA_FIELD_TEXT = 128; // an automatic text, updated before every paint
constexpr uint16_t DATA_NO_CROSS = 512;   // no reference cross (members of symbol definitions)
constexpr uint16_t DATA_POLYGON = 2048;   // a polygon-type object

// Colour indexes of SetColour and GetColour. The base keeps only the line and background colours
// and treats every index other than the background as the line colour.
enum : int
{
    DATA_COLOUR_LINE = 0,
    DATA_COLOUR_BACKGROUND = 1,
    DATA_COLOUR_TITLE = 2,
    DATA_COLOUR_BORDER = 3,
    DATA_COLOUR_SELECTION_FG = 4,
    DATA_COLOUR_TEXT = 5,
};

// Draw modes.
enum : int
{
    DRAW_NORMAL = 1, // the object's own pen and brush: page, printing, export
    DRAW_GHOST = 2,  // the shared ghost pen and brush: interactive changes on the overlay
};

// Bit numbers of the property menu in a command mask (GetCommandMask).
enum : int
{
    COMMAND_BIT_POSITION = 0,
    COMMAND_BIT_SIZE = 1,
    COMMAND_BIT_COLOR = 2,
    COMMAND_BIT_LINE_PROPERTIES = 10,
    COMMAND_BIT_FONT = 11,
    COMMAND_BIT_FORMAT = 13,
    COMMAND_BIT_TITLE_COLOR = 19,
    COMMAND_BIT_BORDER_COLOR = 20,
    COMMAND_BIT_BACKGROUND_COLOR = 23,
    COMMAND_BIT_SELECTION_FG_COLOR = 24,
    COMMAND_BIT_ANGLE = 21,
    COMMAND_BIT_INFORMATIONS = 28,
    COMMAND_BIT_CENTER = 30,
    COMMAND_BIT_TEXT_ALIGN = 33,
    COMMAND_BIT_LAYER = 36,
    COMMAND_BIT_CURVE_SHAPE = 37,
    COMMAND_BIT_EXPLODE = 40,
    COMMAND_BIT_CORNERS_SIZE = 41,
    COMMAND_BIT_REFERENCE_POINT = 42,
    COMMAND_BIT_NUMBER_OF_CYCLES = 45,
    COMMAND_BIT_START_POSITION = 46,
    COMMAND_BIT_ADD_DELETE_POINTS = 51,
    COMMAND_BIT_TEXT_COLOR = 53,
    COMMAND_BIT_SWAP_ENDS = 54,
    COMMAND_BIT_ANGLE_START = 56,
    COMMAND_BIT_ANGLE_END = 57,
    COMMAND_BIT_NUMBER_OF_SIDES = 60,
    COMMAND_BIT_ROUNDING_ON = 62,
    COMMAND_BIT_ROUNDING_OFF = 63,
};

constexpr uint64_t CommandBit(int bit)
{
    return uint64_t{1} << bit;
}

class TData : public TRect
{
public:
    static constexpr int32_t kVersion = 3;

    // 10 x 10 at (0, 0) on the default layer, with copies of the default pen and brush.
    TData();
    ~TData() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    // The object's own non-zero kind, or KIND_DATA.
    bool IsKindOf(int kind) const override;

    // The point turned back by the angle, against the bounds widened by the line width.
    bool HitTest(int x, int y) const override;
    int GetLineWidth() const override;

    virtual void SetOwner(TClient* view);
    // code tells what the drawing is for (edit mode, overlay, 0 for the page, export format).
    virtual bool Draw(wxGCDC* dc, int mode, int code, TPage* page);
    virtual int HandleMessage(int code, int a, int b, void* data);
    virtual void SetLayer(uint16_t layer);
    virtual uint16_t GetLayer() const;
    virtual uint64_t GetCommandMask() const;
    // Property commands: answers the command when the object changed, 0 when it did not.
    virtual int DoCommand(TClient* view, int command);
    // Takes over the result of an interactive edit from the edited clone; answers 1.
    virtual int ApplyCommand(int command, TData* edited);
    virtual void SetColour(int which, const wxColour& colour);
    virtual wxColour GetColour(int which) const;
    virtual double GetArea() const;
    virtual double GetPerimeter() const;
    virtual int ShowInformation(TClient* view);
    // Copies this object into target, or into a new object of the class when target is null.
    // flag is passed on to the clones of parts (a group's members).
    virtual TData* Clone(TData* target, int flag) const;
    virtual bool ShowStatus(TClient* view, TData* reference, int command);
    // Whether every change the command makes shows in the bounds or the angles, so that the
    // canvas can tell a change from none by them. Objects whose inner points move within the
    // same box answer false and answer 0 themselves for a command that changed nothing.
    virtual bool ChangeShowsInBounds(int /*command*/) const { return true; }
    // What drawing the object costs (model/draw_work.h): its share as an object, and its points,
    // glyphs and picture pixels where it has many.
    virtual uint64_t GetDrawWork() const;
    // Whether the object draws itself within the work its page's drawing leaves it
    // (TPage::GetObjectDrawBound), in a bounded form past it.
    virtual bool DrawsWithinItsBound() const { return false; }
    // Turns the object by angle degrees about centre as it is drawn: the pivot goes round the
    // centre and the angle grows. Objects drawn from their points whatever their angle turn
    // their points instead.
    virtual void TurnAbout(int angle, const wxPoint& centre);

    // The property menu of the object on the view; the chosen command id, 0 for none.
    int ChooseCommand(TClient* view);
    // The status-bar text of the object (position and size in the view's units).
    bool FormatStatus(wchar_t* out, int maxLen, TClient* view, TData* reference, int mode) const;

    void SetFlag(uint16_t mask, bool set);
    uint16_t TestFlag(uint16_t mask) const { return flags & mask; }
    uint16_t GetFlags() const { return flags; }
    void SetPen(const TPen& newPen) { pen.Assign(newPen); }
    void SetBrush(const TBrush& newBrush) { brush.Assign(newBrush); }
    TPen GetPen() const { return pen; }
    TBrush GetBrush() const { return brush; }
    TClient* GetOwner() const { return owner; }
    // Whether the rotated, widened bounds meet the page's draw area; true without a page.
    bool IsInDrawArea(const TPage* page) const;
    // The reference cross with the shared cross pen, unless DATA_NO_CROSS is set.
    void DrawReferenceCross(wxGCDC* dc, int x, int y, int half) const;

protected:
    TPen pen;
    TBrush brush;
    uint16_t flags = 0;
    uint16_t layer = LAYER_DEFAULT;
    TClient* owner = nullptr; // not owned

private:
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;
};
