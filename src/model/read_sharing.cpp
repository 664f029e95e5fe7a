/*
 * Holds, per thread, a pointer to the outermost live reading scope. Nested scopes only remember
 * the one above them, so every lookup and every kept value goes to the outermost scope's maps.
 */
#include "model/read_sharing.h"

namespace {

thread_local TReadSharing* currentScope = nullptr;

} // namespace

TReadSharing::TReadSharing() : m_outer(currentScope)
{
    // A nested scope stays unregistered, so values kept while it lives outlast it until the
    // outermost scope ends.
    if (!m_outer) currentScope = this;
}

TReadSharing::~TReadSharing()
{
    if (currentScope == this) currentScope = nullptr;
}

TReadSharing* TReadSharing::Current()
{
    return currentScope;
}

const wxPen* TReadSharing::FindPen(uint64_t key) const
{
    const auto it = m_pens.find(key);
    return it == m_pens.end() ? nullptr : &it->second;
}

const wxBrush* TReadSharing::FindBrush(uint64_t key) const
{
    const auto it = m_brushes.find(key);
    return it == m_brushes.end() ? nullptr : &it->second;
}

void TReadSharing::KeepPen(uint64_t key, const wxPen& pen)
{
    if (m_pens.size() < kMaxValues) m_pens.emplace(key, pen);
}

void TReadSharing::KeepBrush(uint64_t key, const wxBrush& brush)
{
    if (m_brushes.size() < kMaxValues) m_brushes.emplace(key, brush);
}
