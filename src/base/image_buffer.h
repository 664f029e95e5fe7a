// The picture of one image file, shared by every image object that shows that file.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

class TImageBuffer : public wxBitmap
{
public:
    explicit TImageBuffer(const wxString& fileName);
    ~TImageBuffer() override;
    TImageBuffer(const TImageBuffer&) = delete;
    TImageBuffer& operator=(const TImageBuffer&) = delete;

    // Exact, case-sensitive comparison with the full path of the picture file.
    bool IsNamed(const wxString& name) const { return m_fileName == name; }
    const wxString& GetFileName() const { return m_fileName; }
    int AddRef() { return ++m_useCount; }
    // The caller deletes the buffer when this returns 0.
    int Release() { return --m_useCount; }
    int GetUseCount() const { return m_useCount; }

private:
    wxString m_fileName;
    int m_useCount = 0;
};
