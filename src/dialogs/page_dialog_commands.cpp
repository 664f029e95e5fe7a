// The page commands of the canvas that open a page dialog.
#include "base/command_ids.h"
#include "canvas/client.h"
#include "dialogs/grid_snap.h"
#include "dialogs/layers.h"
#include "dialogs/units.h"
#include "model/data_manager.h"

int TClient::EditLayers()
{
    TDialogLayers dialog(this);
    if (!dialog.Run()) return 0;
    Redisplay();
    SetModified(1);
    return 1;
}

int TClient::EditUnits()
{
    TDataManager* document = GetManager();
    TDialogUnites dialog(this);
    if (!dialog.Run()) return 0;
    Redisplay();
    SetModified(1);
    // Dimensions answer when they rebuilt their measure text.
    if (document && document->BroadcastMessage(0xFFFF, ID_UNITS_CHANGED, 0, 0, nullptr) != 0) Refresh(true);
    return 1;
}

int TClient::EditGridSnap()
{
    TDialogGridSnap dialog(this);
    if (!dialog.Run(m_page)) return 0;
    Refresh();
    Update();
    return 1;
}
