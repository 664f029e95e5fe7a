// The picture of one image file, shared by every image object that shows that file.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "base/file_identity.h"

class TImageBuffer : public wxBitmap
{
public:
    // identity: the file the picture is decoded from, by which images find it whatever the
    // spelling of their path.
    explicit TImageBuffer(const wxString& fileName, const TFileIdentity& identity = TFileIdentity());
    // Gives the memory it reserved back to the picture budget.
    ~TImageBuffer() override;
    TImageBuffer(const TImageBuffer&) = delete;
    TImageBuffer& operator=(const TImageBuffer&) = delete;

    // Exact, case-sensitive comparison with the full path of the picture file.
    bool IsNamed(const wxString& name) const { return m_fileName == name; }
    const wxString& GetFileName() const { return m_fileName; }
    const TFileIdentity& GetIdentity() const { return m_identity; }
    int AddRef() { return ++m_useCount; }
    // The caller deletes the buffer when this returns 0.
    int Release() { return --m_useCount; }
    int GetUseCount() const { return m_useCount; }
    // Takes the memory of a picture of that size from the budget before it is decoded; false when
    // it does not fit.
    bool ReserveMemory(int64_t width, int64_t height);

private:
    wxString m_fileName;
    TFileIdentity m_identity;
    int m_useCount = 0;
    int64_t m_reserved = 0;
};
