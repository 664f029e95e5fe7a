// A drawing kept as plain values (paths, matrices, colours, line settings, clips) that worker
// threads can replay into cairo surfaces of their own. What cannot be kept plainly (text, pictures,
// patterned pens and brushes) stays a toolkit item that only the GUI thread draws, in its place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/graphics.h>
#include <wx/string.h>

#include "render/stable_storage.h"

enum class TCommandKind : uint8_t
{
    SAVE,
    RESTORE,
    CLIP, // intersects the clip with the path
    RESET_CLIP,
    STROKE,   // the path with the command's pen
    FILL,     // the path with the command's colour and fill rule
    GUI_ITEM, // drawn by the GUI thread (see TGuiItem)
};

// Path elements in the list's number pool: a code, then its numbers.
enum TPathCode
{
    PATH_MOVE = 0,      // x y
    PATH_LINE = 1,      // x y
    PATH_CURVE = 2,     // x1 y1 x2 y2 x3 y3
    PATH_CLOSE = 3,     //
    PATH_RECTANGLE = 4, // x y w h, as cairo_rectangle on the drawing context
};

struct TDisplayCommand
{
    TCommandKind kind = TCommandKind::SAVE;
    uint8_t fillRule = CAIRO_FILL_RULE_WINDING;
    uint8_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    uint8_t op = CAIRO_OPERATOR_OVER;
    uint8_t lineCap = CAIRO_LINE_CAP_BUTT;    // STROKE
    uint8_t lineJoin = CAIRO_LINE_JOIN_MITER; // STROKE
    uint32_t pathSize = 0;
    uint32_t item = 0;              // GUI item index for GUI_ITEM
    uint32_t dashCount = 0;         // STROKE: dash lengths, none for a solid line
    const double* path = nullptr;   // pathSize numbers in the list's pool
    const double* dashes = nullptr; // dashCount numbers in the list's pool
    cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};
    double red = 0, green = 0, blue = 0, alpha = 1; // the colour of a FILL, the pen's of a STROKE
    double lineWidth = 1;                           // STROKE, the pen's width resolved
    // Device box that the drawing may touch (empty for state commands).
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A drawing the GUI thread does with the toolkit's cairo renderer, at its place in the list.
struct TGuiItem
{
    enum Kind
    {
        TEXT,
        BITMAP,
        STROKE,
        FILL,
    } kind = TEXT;
    wxString text;
    double x = 0, y = 0, w = 0, h = 0;
    wxGraphicsFont font;
    wxGraphicsBitmap bitmap;
    wxGraphicsPen pen;
    wxGraphicsBrush brush;
    wxInterpolationQuality interpolation = wxINTERPOLATION_DEFAULT;
    cairo_font_options_t* fontOptions = nullptr; // owned
};

// A part of the device, in device pixels (right and bottom excluded).
struct TDeviceBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TDeviceBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The list is filled by one thread (the GUI thread); the commands it has completed may be replayed
// by others while it goes on: nothing a command holds moves or changes once the command is added.
class TDisplayList
{
public:
    TDisplayList() = default;
    ~TDisplayList();
    TDisplayList(const TDisplayList&) = delete;
    TDisplayList& operator=(const TDisplayList&) = delete;

    TStableArray<TDisplayCommand> commands;
    TNumberPool numbers;
    // Touched by the GUI thread only: the toolkit's items.
    std::vector<TGuiItem> guiItems;
    // The strips the last replay of this list would have cut, for the next drawing of that area.
    TDeviceBox lastArea;
    std::vector<int> lastCuts;

    // Adds a command whose values are all set, except a GUI item's, which may be completed until
    // the next command comes.
    void Add(const TDisplayCommand& command);
    // The commands that others may replay: those before the first GUI item, which the GUI thread
    // draws itself when all before it are drawn.
    uint32_t GetCompleteCount() const
    {
        return static_cast<uint32_t>(std::min<size_t>(commands.size(), m_firstGuiItem));
    }
    // Told from time to time, on the adding thread, how many commands are complete.
    void SetOnComplete(std::function<void(uint32_t)> onComplete);
    // Told on the adding thread, before a command that is not a GUI item is added, once the list
    // holds at least count commands: all of them are complete then, so they may be drawn and given
    // up with Recycle. Null stops it.
    void SetOnFull(size_t count, std::function<void()> onFull);
    // Gives up every command and item for new ones, keeping their room; the numbers of the command
    // being added stay where they are. On the adding thread, while no other thread reads the list.
    void Recycle();
    // How many times the list was given up, so that what points into it can tell.
    uint64_t GetRecycleCount() const { return m_recycles; }

    void Clear();
    bool HasGuiItems() const { return !guiItems.empty(); }

private:
    static constexpr uint32_t kTellStep = 512;
    std::function<void(uint32_t)> m_onComplete;
    std::function<void()> m_onFull;
    size_t m_fullAt = SIZE_MAX;
    size_t m_firstGuiItem = SIZE_MAX;
    size_t m_nextTell = kTellStep;
    uint64_t m_recycles = 0;
};

// Builds the command's path on cr (which takes the command's matrix first), moved by (dx, dy) in
// its units: the points a matrix moving by (dx, dy) more would give, exactly.
void AppendPath(cairo_t* cr, const TDisplayCommand& command, double dx = 0, double dy = 0);

struct TClipBox;
// AppendPath for a drawing of which only what lies in box (device units) can be seen: each run of
// its points that lies beyond one side of box goes in as its first and last point alone. A fill and
// a solid stroke show the same in box, their stroke's reach (or a fill's smoothing) included in it.
void AppendPathNear(cairo_t* cr, const TDisplayCommand& command, const TClipBox& box);

// Replays the commands [from, to) on cr, a context over the part of the device given by box:
// drawings whose box misses it are skipped, clips and states are always followed; without a box
// only the clips and states are. Dashed strokes that leave the part keep every dash that reaches
// into it; a long path reaching past the part is given cairo only with what the part shows of it
// (AppendPathNear). GUI items are not drawn here. Stops when the session's end is asked. Safe from
// any thread for commands that the list holds complete.
void ReplayCommands(cairo_t* cr, const TDisplayList& list, size_t from, size_t to, const TDeviceBox* box);

// Goes through the list's commands in order, handing each run of them between GUI items to
// commands(from, to) and each GUI item to guiItem: the items that only the GUI thread draws, at their
// place among the others.
void ForEachRunAndGuiItem(const TDisplayList& list, const std::function<void(size_t, size_t)>& commands,
                          const std::function<void(const TDisplayCommand&)>& guiItem);
