/*
 * A DC whose drawing goes through an EMF graphics context into m_writer; its records are finished
 * once, then saved to m_path by Close or handed out by TakeFile, and m_closed makes every later
 * call and the destructor do nothing.
 */
#include "export/metafile.h"

#include "export/emf_context.h"
#include "export/export_file.h"
#include "render/graphics_context.h"

TMetafile::TMetafile(const wxString& path, const wxSize& size)
    : wxGCDC(), m_path(path), m_writer(size.x, size.y)
{
    SetGraphicsContext(CreateEmfContext(&m_writer));
    SetupGraphicsContext(this);
}

TMetafile::~TMetafile()
{
    Close();
}

bool TMetafile::Close(wxString* error)
{
    if (m_closed) return true;
    m_closed = true;
    return SaveExportFile(m_path, m_writer.Finish(), error);
}

std::string TMetafile::TakeFile()
{
    if (m_closed) return std::string();
    m_closed = true;
    return m_writer.Finish();
}
