/*
 * A block of text held as a string with a font, a layout mode, an alignment and a line spacing.
 * The layout breaks the string into lines, and UpdateLayout sets the rectangle's far corner from
 * the layout's width and line count. For that reason, every change of text, font, spacing or frame
 * is followed by UpdateLayout in one of three modes: single line, wrap to the width, or remeasure
 * the existing lines. Draw places the rectangle at its first corner turned by the angle and draws
 * only the lines, and pieces of lines, in view. Position, size, angle and frame edits drag a plain
 * rectangle of the text's size and apply its result afterwards.
 */
#include "shapes/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "base/prompts.h"
#include "model/drawing_resources.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "model/data_view.h"
#include "model/centre_on_page.h"
#include "shapes/angle_status.h"
#include "shapes/rectangle.h"

namespace {

// A new text is broken into lines anew: remeasuring, which a record's layout mode may ask for,
// would keep the lines of the text it replaced.
int LayoutModeOfNewText(uint16_t layoutMode)
{
    return layoutMode == TEXT_LAYOUT_REMEASURE ? int{TEXT_LAYOUT_WRAP} : int{layoutMode};
}

} // namespace

// The font starts as a copy of DefaultFont when one is set, otherwise as a default TFont.
TDataTexte::TDataTexte(int x, int y) : font(DefaultFont ? *DefaultFont : TFont())
{
    m_kind = KIND_DATA_TEXTE;
    x1 = x;
    y1 = y;
    // The initial size stays until text is set, since nothing here lays the text out.
    x2 = ClampToInt32(int64_t{x} + kInitialWidth);
    y2 = ClampToInt32(int64_t{y} + kInitialHeight);
    static const wxColour noColour(0, 0, 0, 0); // one toolkit colour for every text made
    // The background is given a fully transparent colour.
    SetColour(DATA_COLOUR_BACKGROUND, noColour);
    if (DefaultTextColour) SetColour(DATA_COLOUR_LINE, *DefaultTextColour);
    // The lines are ranges of the text itself: every change of the text lays it out again.
    layout.SetOwnerText(&text);
}

TDataTexte::~TDataTexte() = default;

void TDataTexte::Register()
{
    RegisterFactory(KIND_DATA_TEXTE, &TDataTexte::Create);
}

// The clicked corner, then the text typed: an empty or cancelled text makes no object.
TStreamable* TDataTexte::Create(TClient* view, const wchar_t* /*option*/)
{
    // Without a view, an empty text at the origin for the file reader.
    if (!view) return new TDataTexte(0, 0);
    // The unique_ptr deletes the made object when the text typed turns out empty.
    std::unique_ptr<TData> made(CreateAtClickedPoint(
        view, ID_EDIT_TEXT, [](const wxPoint& corner) { return new TDataTexte(corner.x, corner.y); }));
    if (!made || static_cast<TDataTexte*>(made.get())->text.empty()) return nullptr;
    // Its size comes from what is typed, not from a drag that the page limits.
    KeepCentreOnPage(*made, ViewPage(view));
    // Ownership passes to the caller only when the text is not empty.
    return made.release();
}

DStreamIn& TDataTexte::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_TEXTE, version)) return in;
    // The angle is cleared here and set again after the base data, from whichever field this
    // version stores it in.
    angle = 0;
    uint16_t singleLine = 0;
    // Version 1 and later store the layout mode; versions 1 to 6 also store a single-line flag
    // after it.
    if (version >= 1) {
        in.ReadUShort(layoutMode);
        if (version <= 6) in.ReadUShort(singleLine);
    }
    // Versions 3 to 6 store an int that is read and dropped.
    if (version >= 3 && version <= 6) {
        int32_t unused = 0;
        in.ReadInt(unused);
    }
    if (version >= 5) in.ReadUShort(alignFlags);
    if (version >= 6) in.ReadUShort(lineSpacing);
    int32_t oldAngle = 0;
    // Only version 7 stores the angle in this head.
    if (version == 7) in.ReadInt(oldAngle);
    EndRecordHead(in, version, kVersion);

    font.Read(in);
    // The text is kept exactly as stored, so that a document reads back identical whatever
    // its text ends with.
    text.Read(in);
    if (version >= 4 && version <= 6) {
        // A part that nothing reads any more.
        in.SkipWhitespace();
        // A buffer for a word that is read only to skip it.
        char word[4 * kRecordNameChars];
        in.ReadRawWord(word, sizeof word);
        in.Skip(kRecordSkipBytes, '\n');
    }
    TData::Read(in);
    // Set after the base data has been read. Versions 6 and older take it from the font's
    // escapement in tenths of a degree, so 450 gives 45.
    if (version == 7)
        angle = oldAngle;
    else if (version <= 6)
        angle = font.GetEscapement() / 10;

    // The stored layout mode is not passed on: only the single-line flag of versions 1 to 6
    // chooses single line, and every other record is wrapped to its width.
    UpdateLayout(singleLine == 1 ? TEXT_LAYOUT_SINGLE_LINE : TEXT_LAYOUT_WRAP);
    return in;
}

DStreamOut& TDataTexte::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_TEXTE, kVersion);
    // The head holds the layout mode, the alignment and the line spacing; the angle is left to the
    // base data.
    out.PutChar(' ').WriteUShort(layoutMode).PutChar(' ').WriteUShort(alignFlags);
    out.PutChar(' ').WriteUShort(lineSpacing).PutChar('\n');
    WritePart(out, font);
    WritePart(out, text);
    out.PutChar('\t');
    return TData::Write(out);
}

int TDataTexte::GetLineStep() const
{
    // The line height scaled by the spacing percent: height 20 with spacing 150 gives a step of
    // 30.
    return ClampToInt32(int64_t{layout.GetLineHeight()} * lineSpacing / 100);
}

void TDataTexte::UpdateLayout(int mode)
{
    // Single line keeps the whole text on one line, and remeasure measures the existing lines with
    // the current font. Any other mode wraps to the current width, clamped to 0 through
    // UINT32_MAX.
    if (mode == TEXT_LAYOUT_SINGLE_LINE)
        layout.LayoutSingleLine(text, font);
    else if (mode == TEXT_LAYOUT_REMEASURE)
        layout.Remeasure(font);
    else
        layout.Layout(text, font, static_cast<unsigned>(std::clamp<int64_t>(GetWidth(), 0, UINT32_MAX)));
    // The frame follows the layout. For example, a layout 120 wide with 3 lines and a step of 20
    // gives x2 = x1 + 121 and y2 = y1 + 61.
    x2 = ClampToInt32(int64_t{x1} + layout.GetWidth() + 1);
    y2 = ClampToInt32(int64_t{y1} + int64_t{layout.GetLineCount()} * GetLineStep() + 1);
}

int TDataTexte::SetText(const wxString& newText)
{
    text.assign(newText);
    // A remeasure mode becomes wrap here, since the old lines do not fit the new text.
    UpdateLayout(LayoutModeOfNewText(layoutMode));
    return 1;
}

int TDataTexte::SetFont(const TFont& newFont)
{
    font.Assign(newFont);
    UpdateLayout(TEXT_LAYOUT_REMEASURE);
    return 1;
}

int TDataTexte::SetAlignment(uint16_t value)
{
    // Only the bits in TEXT_ALIGN_MASK change; the others keep their values.
    alignFlags = static_cast<uint16_t>((alignFlags & ~TEXT_ALIGN_MASK) | (value & TEXT_ALIGN_MASK));
    return 1;
}

void TDataTexte::SetBounds(const TRect& target, int mode)
{
    // For example, a 10 x 20 pixel font in a 100 x 40 frame resized to 150 x 60 becomes 15 x 30,
    // never less than 2. The remeasure afterwards sets the frame from the layout, so it may differ
    // from the target.
    if (mode == PLACE_COPY) {
        // A scaling resize: the font follows the frame.
        const int64_t oldWidth = std::max<int64_t>(GetWidth(), 1);
        const int64_t oldHeight = std::max<int64_t>(GetHeight(), 1);
        const wxSize pixels = font.GetRecordPixelSize();
        const int64_t width = std::max<int64_t>(pixels.GetWidth() * int64_t{target.GetWidth()} / oldWidth, 2);
        const int64_t height =
            std::max<int64_t>(pixels.GetHeight() * int64_t{target.GetHeight()} / oldHeight, 2);
        font.SetRecordPixelSize(wxSize(ClampToInt32(width), ClampToInt32(height)));
        TRect::SetBounds(target, PLACE_COPY);
        UpdateLayout(TEXT_LAYOUT_REMEASURE);
    } else if (mode == PLACE_REWRAP) {
        // The new frame's width becomes the wrap width, and the height then follows from the
        // layout.
        TRect::SetBounds(target, PLACE_COPY);
        UpdateLayout(TEXT_LAYOUT_WRAP);
    } else {
        TRect::SetBounds(target, mode);
    }
}

uint64_t TDataTexte::GetDrawWork() const
{
    // The work grows with the length of the text.
    return kDrawWorkPerObject + kDrawWorkPerGlyph * text.length();
}

bool TDataTexte::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* /*page*/)
{
    if (!dc) return false;
    wxGraphicsContext* gc = dc->GetGraphicsContext();
    if (!gc) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    // The device's text colour, background mode and font are saved here and restored after either
    // branch.
    const wxColour oldForeground = dc->GetTextForeground();
    const int oldBackgroundMode = dc->GetBackgroundMode();
    const wxFont oldFont = dc->GetFont();
    const int width = GetWidth();

    // A ghost shows only the frame.
    if (mode == DRAW_GHOST) {
        scope.Place(x1, y1, angle);
        dc->DrawRectangle(0, 0, width, GetHeight());
        scope.PopState();
    } else {
        const wxColour colour = GetColour(DATA_COLOUR_LINE);
        dc->SetTextForeground(colour);
        dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Every context of the cairo renderer, the vector pages' included, turns points into
        // pixels as the screen does, where the layout was measured: a vector page of one point
        // per pixel needs no enlargement of its own to keep the text inside its frame.
        dc->SetFont(font);
        gc->SetFont(font, colour);
        scope.Place(x1, y1, angle);
        const int step = GetLineStep();
        const int space = layout.GetSpaceWidth();
        const int align = GetAlignment();
        // Only the lines, and of long lines the pieces, that reach into the device area are drawn.
        const unsigned count = layout.GetLineCount();
        // The box starts infinite, so every line is drawn unless GetVisibleBox narrows it.
        double left = -std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
        double perUnit = 1;
        GetVisibleBox(*dc, left, top, right, bottom, perUnit);
        unsigned first = 0, last = count;
        if (step > 0 && std::isfinite(top) && std::isfinite(bottom)) {
            first = static_cast<unsigned>(std::clamp(std::floor(top / step) - 1, 0.0, double(count)));
            last = static_cast<unsigned>(std::clamp(std::ceil(bottom / step) + 1, 0.0, double(count)));
        }
        for (unsigned i = first; i < last; ++i) {
            const int lineWidth = layout.GetLineWidth(i);
            const bool endsWithBlank = layout.LineEndsWithBlank(i);
            int offset = 0;
            // Centring splits the spare width, with half a space added back for a line that ends
            // with a blank: width 200 and a line of 150 give 25 plus half a space.
            if (align == TEXT_ALIGN_CENTRE)
                offset = (width - lineWidth) / 2 + (endsWithBlank ? space / 2 : 0);
            else if (align == TEXT_ALIGN_RIGHT)
                offset = width - lineWidth + (endsWithBlank ? space : 0);
            const double y = double(i) * step;
            // The visible span is shifted into the line's own x range, so that only pieces inside
            // it are drawn.
            layout.ForEachShownPiece(i, left - offset, right - offset, [&](const wxString& text, double x) {
                DrawTextAt(*gc, text, offset + x, y);
            });
        }
        scope.PopState();
    }
    dc->SetTextForeground(oldForeground);
    dc->SetBackgroundMode(oldBackgroundMode);
    dc->SetFont(oldFont);
    return true;
}

int TDataTexte::HandleMessage(int code, int a, int b, void* data)
{
    switch (code) {
    case MSG_SET_FONT:
        // A missing font reports 0 and changes nothing.
        if (!data) return 0;
        return SetFont(*static_cast<const TFont*>(data));
    case MSG_SET_TEXT_ALIGN:
        return SetAlignment(static_cast<uint16_t>(a));
    default:
        return TData::HandleMessage(code, a, b, data);
    }
}

uint64_t TDataTexte::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int bit : {0, 1, 30, 2, 11, 36, 27, 6, 28, 21, 33})
        mask |= CommandBit(bit);
    // One bit more is offered only to a text laid out in wrap mode.
    if (layoutMode == TEXT_LAYOUT_WRAP) mask |= CommandBit(58);
    return mask;
}

int TDataTexte::EditFrame(TClient* view, int command)
{
    // The text itself is not dragged: a plain frame of its size is, and the text follows it.
    TDataRectangle frame(x1, y1, GetWidth(), GetHeight());
    frame.SetAngle(angle, ID_ANGLE);
    frame.SetLayer(GetLayer());
    // A size drag keeps the frame's aspect ratio, which keeps the scaled font in proportion.
    if (command == ID_SIZE) frame.SetRectFlag(RECT_KEEP_RATIO, true);
    // Reframing is dragged as a size edit, but its result is applied by wrapping, not by scaling
    // the font.
    const int mode = command == ID_FRAME_TEXT ? ID_SIZE : command;
    // 0 from the edit loop means it was cancelled, and the text stays unchanged.
    if (ViewEditLoop(view, &frame, mode, nullptr) == 0) return 0;
    switch (command) {
    case ID_POSITION:
        SetRect(frame);
        break;
    case ID_SIZE:
        SetBounds(frame, PLACE_COPY);
        break;
    case ID_FRAME_TEXT:
        SetBounds(frame, PLACE_REWRAP);
        break;
    default:
        // The remaining command reaching here from DoCommand is ID_ANGLE.
        angle = frame.GetAngle(ID_ANGLE);
        break;
    }
    return command;
}

bool TDataTexte::RunLineSpacingDialog(TClient* view)
{
    int percent = lineSpacing;
    const wxString message =
        wxString::Format(_("Line Spacing in percent (%d-%d)"), kMinLineSpacing, kMaxLineSpacing);
    if (AskInteger(ViewWindow(view), percent, kMinLineSpacing, kMaxLineSpacing, _("Line Spacing"), message,
                   3) != wxID_OK)
        return false;
    // The dialog keeps the value within kMinLineSpacing to kMaxLineSpacing, so it fits 16 bits.
    lineSpacing = static_cast<uint16_t>(percent);
    UpdateLayout(TEXT_LAYOUT_REMEASURE);
    return true;
}

int TDataTexte::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_ANGLE:
    case ID_FRAME_TEXT:
        return EditFrame(view, command);
    case ID_FONT:
        if (!font.RunDialog(ViewWindow(view))) return 0;
        // A new font changes the glyph widths, so the existing lines are measured again.
        UpdateLayout(TEXT_LAYOUT_REMEASURE);
        return command;
    case ID_TEXT_ALIGN: {
        uint16_t alignment = static_cast<uint16_t>(GetAlignment());
        if (!RunTextAlignDialog(ViewWindow(view), alignment)) return 0;
        SetAlignment(alignment);
        return command;
    }
    case ID_LINE_SPACING:
        return RunLineSpacingDialog(view) ? command : 0;
    case ID_EDIT_TEXT: {
        wxString edited(text);
        if (RunTextDialog(ViewWindow(view), edited, wxString(), nullptr) != wxID_OK) return 0;
        TString typed(edited);
        typed.StripTrailingNewline();
        // A text that was one line stays single line when it is edited to at most 100 characters
        // without a newline; any other text is wrapped to the frame's width.
        const bool oneLine =
            layout.GetLineCount() == 1 && typed.length() <= 100 && typed.Find('\n') == wxNOT_FOUND;
        text.assign(typed);
        UpdateLayout(oneLine ? TEXT_LAYOUT_SINGLE_LINE : TEXT_LAYOUT_WRAP);
        return ID_EDIT_TEXT;
    }
    case ID_COPY_TO_DEFAULT_COLOR:
        // Copying to the defaults leaves the object unchanged, hence 0.
        if (DefaultTextColour) *DefaultTextColour = GetColour(DATA_COLOUR_LINE);
        return 0;
    case ID_PASTE_DEFAULT_COLOR:
        if (DefaultTextColour) SetColour(DATA_COLOUR_LINE, *DefaultTextColour);
        ApplyCommand(command, nullptr);
        return command;
    case ID_COPY_TO_DEFAULT_FONT:
        if (DefaultFont) DefaultFont->Assign(font);
        return 0;
    case ID_PASTE_DEFAULT_FONT:
        if (DefaultFont) font.Assign(*DefaultFont);
        // The remeasure runs even when there is no default font and the font was left as it was.
        UpdateLayout(TEXT_LAYOUT_REMEASURE);
        return command;
    default:
        return TData::DoCommand(view, command);
    }
}

void TDataTexte::CloneText(TDataTexte* target) const
{
    target->font.Assign(font);
    target->text.Assign(text);
    target->layoutMode = layoutMode;
    target->alignFlags = alignFlags;
    target->lineSpacing = lineSpacing;
    target->angle = angle;
    // The copy is laid out for itself, with remeasure taken as wrap, because its lines must be
    // ranges of its own text.
    target->UpdateLayout(LayoutModeOfNewText(layoutMode));
}

TData* TDataTexte::Clone(TData* target, int flag) const
{
    // A target of another type receives only the TData part.
    if (!target) target = new TDataTexte(0, 0);
    TData::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataTexte*>(target)) CloneText(copy);
    return target;
}

int TDataTexte::ShowInformation(TClient* view)
{
    wxString info;
    info << _("Position: ") << x1 << ", " << y1 << '\n';
    info << _("Size: ") << GetWidth() << " x " << GetHeight() << '\n';
    info << _("Angle: ") << angle << wxString(L"\u00BA") << '\n';
    wxMessageBox(info, GetKindDisplayName(m_kind), wxOK | wxICON_INFORMATION, ViewWindow(view));
    return 1;
}

bool TDataTexte::ShowStatus(TClient* view, TData* reference, int /*command*/)
{
    return ShowStatusWithAngle(*this, view, reference, BOUNDS_ORIGIN_SIZE, double(angle), TAngleMark::Point);
}
