#include "shapes/line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <wx/dcgraph.h>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/pen.h"
#include "model/record.h"
#include "model/stream.h"
#include "shapes/angle_status.h"
#include "shapes/end_cross.h"
#include "shapes/point_math.h"

TDataLine::TDataLine()
{
    m_kind = KIND_DATA_LINE;
}

TDataLine::TDataLine(int x1, int y1, int x2, int y2) : first(x1, y1), second(x2, y2)
{
    m_kind = KIND_DATA_LINE;
    UpdateBounds();
}

TDataLine::~TDataLine() = default;

DStreamIn& TDataLine::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_LINE, version)) return in;
    in.ReadInt(first.x).ReadInt(first.y).ReadInt(second.x).ReadInt(second.y);
    EndRecordHead(in, version, kVersion);
    // The oldest lines kept their pen between the head line and the base record.
    if (version == 0) pen.Read(in);
    TData::Read(in);
    UpdateBounds();
    return in;
}

DStreamOut& TDataLine::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_LINE, kVersion);
    out.PutChar(' ').WriteInt(first.x).PutChar(' ').WriteInt(first.y);
    out.PutChar(' ').WriteInt(second.x).PutChar(' ').WriteInt(second.y).PutChar('\n');
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataLine::HitTest(int x, int y) const
{
    return IsPointNearSegment(x, y, first.x, first.y, second.x, second.y, std::max(1, GetLineWidth()));
}

void TDataLine::GetBounds(TRect* out, int mode) const
{
    if (!out || (mode != BOUNDS_ROTATED && mode != BOUNDS_ROTATED_WIDE) || angle == 0) {
        TData::GetBounds(out, mode);
        return;
    }
    out->SetRect(*this);
    if (mode == BOUNDS_ROTATED_WIDE) out->Inflate(GetLineWidth());
}

bool TDataLine::MoveBy(int dx, int dy)
{
    ShiftPoint(first, dx, dy);
    ShiftPoint(second, dx, dy);
    UpdateBounds();
    return true;
}

bool TDataLine::ResizeBy(int dw, int dh)
{
    ShiftPoint(second, dw, dh);
    UpdateBounds();
    return true;
}

void TDataLine::MoveTo(int x, int y)
{
    MoveBy(x - x1, y - y1);
}

namespace {

// The second end's offset along one side for a box side of size; the direction stays, and a side
// of no extent (a box of one pixel) keeps its zero length unless it grows.
int SpanFor(int offset, int size)
{
    if (offset == 0 && size <= 1) return 0;
    return offset < 0 ? -size : size;
}

} // namespace

// As with the mouse in the size mode, the first end stays and the second end moves: a line
// drawn from a typed starting point keeps it whichever way it runs.
void TDataLine::SetSize(int width, int height)
{
    second.x = first.x + SpanFor(second.x - first.x, width);
    second.y = first.y + SpanFor(second.y - first.y, height);
    UpdateBounds();
}

bool TDataLine::CanSetSize(const TRect* limit, int width, int height) const
{
    TDataLine resized(first.x, first.y, second.x, second.y);
    resized.SetSize(width, height);
    // The page check of a box at its own place: the centre of the resized box.
    const TRect box(resized);
    return box.TRect::CanMoveTo(limit, box.x1, box.y1);
}

bool TDataLine::ShowStatus(TClient* view, TData* reference, int command)
{
    if (command != ID_SIZE) {
        if (!view) return false;
        wchar_t text[150] = {};
        if (!FormatStatus(text, 149, view, reference, BOUNDS_ENDPOINTS)) return false;
        SetViewStatusText(view, wxString(text), 0);
        return true;
    }
    return ShowStatusWithAngle(*this, view, reference, BOUNDS_ENDPOINTS,
                               GetVectorAngleD(first.x, first.y, second.x, second.y),
                               TAngleMark::DecimalSeparator);
}

bool TDataLine::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    if (!dc) return false;
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    dc->DrawLine(first, second);
    DrawEndCross(*this, dc, code, first, second);
    return true;
}

uint64_t TDataLine::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_CENTER) |
           CommandBit(COMMAND_BIT_COLOR) | CommandBit(COMMAND_BIT_LINE_PROPERTIES) |
           CommandBit(COMMAND_BIT_INFORMATIONS) | CommandBit(COMMAND_BIT_LAYER) |
           CommandBit(COMMAND_BIT_SWAP_ENDS);
}

int TDataLine::DoCommand(TClient* view, int command)
{
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    if (command == ID_SWAP_ENDS) {
        SwapEnds();
        ApplyCommand(ID_SWAP_ENDS, nullptr);
        return ID_SWAP_ENDS;
    }
    return TData::DoCommand(view, command);
}

int TDataLine::ApplyCommand(int command, TData* edited)
{
    if (command == ID_POSITION || command == ID_SIZE) {
        if (const auto* line = dynamic_cast<const TDataLine*>(edited)) SetEnds(line->first, line->second);
        return 1;
    }
    return TData::ApplyCommand(command, edited);
}

double TDataLine::GetArea() const
{
    return static_cast<double>(Distance(first, second)) * std::max(1, GetLineWidth());
}

TData* TDataLine::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataLine;
    TData::Clone(target, flag);
    if (auto* line = dynamic_cast<TDataLine*>(target)) {
        line->first = first;
        line->second = second;
    }
    return target;
}

void TDataLine::UpdateBounds(int /*mode*/)
{
    x1 = std::min(first.x, second.x);
    x2 = NonEmptyEdge(x1, std::max(first.x, second.x));
    y1 = std::min(first.y, second.y);
    y2 = NonEmptyEdge(y1, std::max(first.y, second.y));
}

void TDataLine::SwapEnds()
{
    std::swap(first, second);
    UpdateBounds();
}

void TDataLine::TurnAbout(int angle, const wxPoint& centre)
{
    SetEnds(TurnedPoint(first, angle, centre), TurnedPoint(second, angle, centre));
}

void TDataLine::SetEnds(const wxPoint& a, const wxPoint& b)
{
    first = a;
    second = b;
    UpdateBounds();
}

TStreamable* CreateTDataLine(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataLine(0, 0, 0, 0);
    // The size step drags the second end; a click without a drag keeps a line of no length.
    return CreateAtClickedPoint(view, ID_SIZE, [](const wxPoint& start) {
        return new TDataLine(start.x, start.y, start.x, start.y);
    });
}
