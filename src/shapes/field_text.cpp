/*
 * Field texts keep their record kind and style through ReadField and WriteField. A field update
 * recomputes the content through the subclass's UpdateText, and Format asks the subclass for a
 * style before refreshing.
 */
#include "shapes/field_text.h"

#include "base/command_ids.h"

TDataTexteField::TDataTexteField(int kind, uint16_t defaultStyle, TClient* view, int x, int y)
    : TDataTexteRpt(view, x, y), style(defaultStyle)
{
    m_kind = kind;
    SetFlag(DATA_FIELD_TEXT, true);
    layoutMode = TEXT_LAYOUT_SINGLE_LINE;
}

TDataTexteField::~TDataTexteField() = default;

DStreamIn& TDataTexteField::Read(DStreamIn& in)
{
    return ReadField(in, m_kind, style);
}

DStreamOut& TDataTexteField::Write(DStreamOut& out) const
{
    return WriteField(out, m_kind, style);
}

int TDataTexteField::HandleMessage(int code, int a, int b, void* data)
{
    if (code == ID_UPDATE_FIELDS) return UpdateText();
    return TDataTexteRpt::HandleMessage(code, a, b, data);
}

int TDataTexteField::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    if (command != ID_FORMAT) return TDataTexteRpt::DoCommand(view, command);
    if (!ChooseFormat(view)) return 0;
    // The new style shows at once; MSG_REFRESH_FIELD is not intercepted here, so it reaches the
    // base class.
    HandleMessage(MSG_REFRESH_FIELD, 0, 0, nullptr);
    return ID_FORMAT;
}
