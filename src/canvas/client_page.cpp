// The page commands of the canvas.
#include "canvas/client.h"

#include "base/command_ids.h"
#include "base/popup_menu.h"
#include "model/drawing_resources.h"

void TClient::Redisplay()
{
    UpdateVirtualSize();
    Refresh();
    Update();
}

int TClient::SetPageFromPaper()
{
    // False as well when the chosen paper leaves no printable area: the paper stays chosen, the
    // page keeps its size.
    if (!m_page.FitPrinterPaper(this)) return 0;
    Redisplay();
    SetModified(1);
    return 1;
}

int TClient::SetDefaultPage()
{
    if (!DefaultPage) return 0;
    m_page.CopyFrom(*DefaultPage);
    Redisplay();
    return 1;
}

int TClient::SetPageAsDefault()
{
    if (!DefaultPage) return 0;
    DefaultPage->CopyFrom(m_page);
    return 1;
}

int TClient::PageSetup()
{
    const int answer = m_page.RunPageSetupDialog(this);
    if (answer == PAGE_DIALOG_REFITTED) {
        Redisplay();
        SetModified(1);
    }
    return answer;
}

int TClient::PrinterSetup()
{
    const int answer = m_page.RunPrinterPaperDialog(this);
    if (answer == PAGE_DIALOG_REFITTED) {
        Redisplay();
        SetModified(1);
    }
    return answer;
}

int TClient::ChooseNewPage()
{
    TPopupMenu menu;
    menu.Append(_("Default page"), ID_PAGE_KIND_DEFAULT);
    menu.Append(_("Sheet from printer"), ID_PAGE_KIND_PRINTER);
    menu.Append(_("Drawing to export (png, jpg)"), ID_PAGE_KIND_EXPORT);
    menu.Append(_("From a model"), ID_PAGE_KIND_MODEL);
    const int chosen = menu.Show(this);
    if (chosen == 0) return 0;
    int answer = 0;
    switch (chosen) {
    case ID_PAGE_KIND_DEFAULT:
        answer = SetDefaultPage();
        break;
    case ID_PAGE_KIND_PRINTER:
        answer = SetPageFromPaper();
        break;
    case ID_PAGE_KIND_EXPORT:
        // The size dialog opens on 400 x 300; the size mode is the dialog's to set.
        m_page.SetExtent(wxSize(400, 300));
        answer = SetPageSizeInPixels() ? 1 : 0;
        break;
    case ID_PAGE_KIND_MODEL:
        answer = OpenModel();
        break;
    default:
        break;
    }
    // A new document starts unmodified, whatever the chosen command marked.
    SetModified(0);
    return answer;
}
