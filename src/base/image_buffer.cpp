/*
 * Holds a named bitmap whose use count starts at zero.
 */
#include "base/image_buffer.h"

TImageBuffer::TImageBuffer(const wxString& fileName) : m_fileName(fileName) {}

TImageBuffer::~TImageBuffer() = default;
