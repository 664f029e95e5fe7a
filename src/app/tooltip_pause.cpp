/*
 * Stores the window's tooltip text and removes it; the destructor restores it only if the window
 * still exists.
 */
#include "app/tooltip_pause.h"

TToolTipPause::TToolTipPause(wxWindow* window) : m_window(window)
{
    if (!m_window) return;
    m_tip = m_window->GetToolTipText();
    if (!m_tip.empty()) m_window->UnsetToolTip();
}

TToolTipPause::~TToolTipPause()
{
    if (m_window && !m_tip.empty()) m_window->SetToolTip(m_tip);
}
