#include "test_util.h"

#include <fstream>
#include <sstream>

#include <wx/dir.h>
#include <wx/stdpaths.h>

TempFile::TempFile(const wxString& name)
{
    wxString base = wxFileName::CreateTempFileName("drevon2-test");
    wxRemoveFile(base);
    wxFileName::Mkdir(base, 0700);
    m_dir = base;
    m_path = base + "/" + name;
}

TempFile::~TempFile()
{
    wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
}

void TempFile::Write(const std::string& bytes) const
{
    std::ofstream out(m_path.fn_str(), std::ios::binary);
    out << bytes;
}

std::string TempFile::Read() const
{
    std::ifstream in(m_path.fn_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WrittenBytes(const std::function<void(DStreamOut&)>& write)
{
    TempFile file;
    DStreamOut out;
    if (!out.Open(file.Path())) return "<not opened>";
    write(out);
    out.Close();
    return file.Read();
}
