/*
 * Shows the path of the owner view's document as the text. The name comes from the view services
 * table, so with no owner nothing is updated, and with no services installed the placeholder path
 * is shown. Create places a new one at the clicked corner; Clone copies the report part, then the
 * style.
 */
#include "shapes/text_file_name.h"

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/registry.h"
#include "shapes/view_services.h"

TDataTexteNomFichier::TDataTexteNomFichier(TClient* view, int x, int y)
    : TDataTexteField(KIND_DATA_TEXTE_NOM_FICHIER, kDefaultStyle, view, x, y)
{
}

TDataTexteNomFichier::~TDataTexteNomFichier() = default;

void TDataTexteNomFichier::Register()
{
    RegisterFactory(KIND_DATA_TEXTE_NOM_FICHIER, &TDataTexteNomFichier::Create);
}

// Placed at the clicked corner; the content is computed when the document takes it.
TStreamable* TDataTexteNomFichier::Create(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataTexteNomFichier(nullptr, 0, 0);
    return CreateAtClickedPoint(view, 0, [view](const wxPoint& corner) {
        return new TDataTexteNomFichier(view, corner.x, corner.y);
    });
}

int TDataTexteNomFichier::UpdateText()
{
    // An object not yet given a view has no document to name; 0 means the text is unchanged.
    if (!owner) return 0;
    wxString name = GetViewFileName(owner);
    // A document never saved.
    if (name.empty()) name = wxS("C:\\???");
    return ShowContent(name);
}

uint64_t TDataTexteNomFichier::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int bit : {0, 1, 30, 2, 11, 36, 21})
        mask |= CommandBit(bit);
    return mask;
}

TData* TDataTexteNomFichier::Clone(TData* target, int flag) const
{
    // The bare copy has no view; CloneReport gives it this one's owner.
    if (!target) target = new TDataTexteNomFichier(nullptr, 0, 0);
    TDataTexteRpt::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataTexteNomFichier*>(target)) copy->style = style;
    return target;
}
