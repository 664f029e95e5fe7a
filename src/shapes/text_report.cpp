/*
 * Base of the texts the program fills in itself. RefreshText asks the object to update its fields
 * through HandleMessage and repaints the area covered before and after. ShowContent is the step
 * the field kinds use to replace the text. A field kind's record wraps this record, which wraps
 * the plain text's, and a repeating timer may be attached.
 */
#include "shapes/text_report.h"

#include "base/command_ids.h"
#include "model/record.h"
#include "model/stream.h"
#include "shapes/view_services.h"

void TTimer::Notify()
{
    if (m_owner) m_owner->HandleMessage(MSG_TIMER_TICK, 0, 0, this);
}

TDataTexteRpt::TDataTexteRpt(TClient* view, int x, int y) : TDataTexte(x, y)
{
    m_kind = KIND_DATA_TEXTE_RPT;
    owner = view;
}

TDataTexteRpt::~TDataTexteRpt() = default;

DStreamIn& TDataTexteRpt::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_TEXTE_RPT, version)) return in;
    EndRecordHead(in, version, kVersion);
    return TDataTexte::Read(in);
}

DStreamOut& TDataTexteRpt::Write(DStreamOut& out) const
{
    // The head line ends with a newline and a tab before the plain text record; Read must take the
    // parts back in the same order.
    WriteRecordHead(out, KIND_DATA_TEXTE_RPT, kVersion).PutChar('\n').PutChar('\t');
    return TDataTexte::Write(out);
}

DStreamIn& TDataTexteRpt::ReadField(DStreamIn& in, int kind, uint16_t& style)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, kind, version)) return in;
    // The style sits between the head and its end, where WriteField puts it after a space.
    in.ReadUShort(style);
    EndRecordHead(in, version, 0);
    return TDataTexteRpt::Read(in);
}

DStreamOut& TDataTexteRpt::WriteField(DStreamOut& out, int kind, uint16_t style) const
{
    WriteRecordHead(out, kind, 0).PutChar(' ').WriteUShort(style).PutChar('\n').PutChar('\t');
    return TDataTexteRpt::Write(out);
}

int TDataTexteRpt::ShowContent(const wxString& content)
{
    // An empty result never replaces the text.
    if (content.empty() || CompareText(content) == 0) return 0;
    return SetText(content);
}

int TDataTexteRpt::RefreshText()
{
    if (!owner) return 0;
    TRect before;
    // Both areas are refreshed because the new text may be smaller or placed elsewhere; refreshing
    // only the new one would leave the old glyphs on screen.
    GetBounds(&before, BOUNDS_ROTATED_WIDE);
    if (HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr) == 0) return 0;
    TRect after;
    GetBounds(&after, BOUNDS_ROTATED_WIDE);
    RefreshViewArea(owner, before, false);
    RefreshViewArea(owner, after, false);
    return 1;
}

int TDataTexteRpt::HandleMessage(int code, int a, int b, void* data)
{
    if (code == MSG_REFRESH_FIELD) return RefreshText();
    return TDataTexte::HandleMessage(code, a, b, data);
}

int TDataTexteRpt::SetTimerPeriod(int milliseconds)
{
    if (milliseconds <= 0) {
        // Deleting the wxTimer stops it.
        timer.reset();
        return 1;
    }
    if (!timer) timer = std::make_unique<TTimer>();
    timer->Start(milliseconds, wxTIMER_CONTINUOUS);
    return 1;
}

void TDataTexteRpt::CloneReport(TDataTexteRpt* target, int flag) const
{
    TDataTexte::Clone(target, flag);
    target->owner = owner;
    // Only the period is copied, so the copy runs its own timer; a target that already has a timer
    // keeps it when this one has none.
    if (timer) target->SetTimerPeriod(timer->GetInterval());
}

TData* TDataTexteRpt::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataTexteRpt(nullptr, 0, 0);
    if (auto* copy = dynamic_cast<TDataTexteRpt*>(target))
        CloneReport(copy, flag);
    else
        TDataTexte::Clone(target, flag);
    return target;
}
