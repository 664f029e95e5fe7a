#include "dialogs/choose_pen.h"

#include <algorithm>

#include "canvas/client.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/whole_number_validator.h"
#include "model/pen.h"
#include "units/number_entry.h"
#include "units/unit.h"

namespace {

// Radio items in the order the layout lists them.
constexpr wxPenStyle kLineStyles[] = {wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_SHORT_DASH,
                                      wxPENSTYLE_DOT_DASH};
constexpr wxPenCap kCaps[] = {wxCAP_ROUND, wxCAP_PROJECTING, wxCAP_BUTT};
constexpr wxPenJoin kJoins[] = {wxJOIN_ROUND, wxJOIN_BEVEL, wxJOIN_MITER};

// The item showing the value; item 0 stands for every value the dialog does not offer.
template <typename T, size_t N> int ItemOf(const T (&values)[N], T value)
{
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    return 0;
}

template <typename T, size_t N> T ValueOf(const T (&values)[N], int item)
{
    return item >= 0 && static_cast<size_t>(item) < N ? values[item] : values[0];
}

} // namespace

TDialogChoosePen::TDialogChoosePen(wxWindow* parent, TPen* pen)
    : BDialogChoosePen(parent, wxID_ANY, _("Line Properties"), wxDefaultPosition, wxSize(309, 402),
                       wxDEFAULT_DIALOG_STYLE),
      m_pen(pen)
{
    m_textWidth->SetValidator(TWholeNumberValidator(kMinWidth, kMaxWidth));
    // On a canvas the width is in document pixels: say what one stands for on its page.
    if (const auto* canvas = dynamic_cast<const TClient*>(parent)) {
        const int preset = TUnites::FindPresetForPage(canvas->GetPage());
        m_staticUnit->SetLabel("(x " + TUnites::GetPreset(preset < 0 ? 0 : preset)->GetScaleText() + ")");
    }
    FitToContent(this);
}

TDialogChoosePen::~TDialogChoosePen() = default;

bool TDialogChoosePen::Run()
{
    if (!LoadPen()) return false;
    if (ShowModal() != wxID_OK) return false;
    return StorePen();
}

bool TDialogChoosePen::LoadPen()
{
    if (!m_pen || !m_pen->IsOk()) return false;
    m_radioLineStyle->SetSelection(ItemOf(kLineStyles, m_pen->GetStyle()));
    m_radioEndStyle->SetSelection(ItemOf(kCaps, m_pen->GetCap()));
    m_radioJoinStyle->SetSelection(ItemOf(kJoins, m_pen->GetJoin()));
    m_textWidth->ChangeValue(wxString::Format("%d", m_pen->GetWidth()));
    return true;
}

bool TDialogChoosePen::StorePen()
{
    if (!m_pen || !m_pen->IsOk()) return false;
    int parsed = 1;
    // The validator keeps accepted widths in range; a text that is no number gives a thin line.
    if (ReadWholeNumberEntry(m_textWidth->GetValue(), parsed) != TNumberEntry::Read) parsed = 1;
    m_pen->SetWidth(std::clamp(parsed, kMinWidth, kMaxWidth));
    m_pen->SetStyle(ValueOf(kLineStyles, m_radioLineStyle->GetSelection()));
    m_pen->SetJoin(ValueOf(kJoins, m_radioJoinStyle->GetSelection()));
    m_pen->SetCap(ValueOf(kCaps, m_radioEndStyle->GetSelection()));
    return true;
}

bool TPen::RunDialog(wxWindow* parent)
{
    TDialogChoosePen dialog(parent, this);
    return dialog.Run();
}
