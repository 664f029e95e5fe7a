#include "pictures/image_buffer.h"

#include "pictures/picture_memory.h"

TImageBuffer::TImageBuffer(const wxString& fileName, const TFileIdentity& identity)
    : m_fileName(fileName), m_identity(identity)
{
}

TImageBuffer::~TImageBuffer()
{
    ReturnPictureMemory(m_reserved);
}

bool TImageBuffer::ReserveMemory(int64_t width, int64_t height)
{
    const int64_t cost = PictureMemoryCost(width, height);
    if (!ReservePictureMemory(cost)) return false;
    m_reserved += cost;
    return true;
}
