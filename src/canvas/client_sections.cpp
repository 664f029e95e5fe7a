// The canvas's share of a document file: the page and view sections.
#include "canvas/client.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/stream.h"

// Each section writer and reader returns 1 whatever the stream call did.
int TClient::WriteClientSection(DStreamOut& out) const
{
    WriteClientSettings(out, m_zoomFactor, m_page.GetBackgroundColour());
    return 1;
}

// If ReadClientSettings leaves them as they are, the zoom stays 1.0 and the colour stays a default
// wxColour. The colour is set on the page before SetZoom is called.
int TClient::ReadClientSection(DStreamIn& in)
{
    double zoom = 1.0;
    wxColour colour;
    ReadClientSettings(in, zoom, colour);
    m_page.SetBackgroundColour(colour);
    SetZoom(zoom);
    return 1;
}

int TClient::WritePaperSection(DStreamOut& out) const
{
    WritePaperSettings(out, m_page);
    return 1;
}

int TClient::ReadPaperSection(DStreamIn& in)
{
    ReadPaperSettings(in, m_page);
    // The paper settings can change the page rectangle, so the scrollable size is worked out
    // again.
    UpdateVirtualSize();
    return 1;
}

int TClient::WriteSnapSection(DStreamOut& out) const
{
    WriteSnapSettings(out, m_page);
    return 1;
}

int TClient::ReadSnapSection(DStreamIn& in)
{
    ReadSnapSettings(in, m_page);
    return 1;
}

int TClient::WriteLayersSection(DStreamOut& out) const
{
    WriteLayerSettings(out, m_page);
    return 1;
}

int TClient::ReadLayersSection(DStreamIn& in)
{
    ReadLayerSettings(in, m_page);
    return 1;
}

// The four sections are written in a fixed order before the objects. Only the objects' write
// decides the result, so a canvas without a document returns false after the sections are already
// in the stream.
bool TClient::WriteDocumentFile(DStreamOut& out) const
{
    WriteClientSection(out);
    WritePaperSection(out);
    WriteSnapSection(out);
    WriteLayersSection(out);
    const TDataManager* document = GetManager();
    return document && document->WriteDocument(out) != 0;
}
