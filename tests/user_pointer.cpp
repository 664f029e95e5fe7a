/*
 * Keeps an X connection of its own, opened on construction and closed on destruction; Position
 * asks the server where the pointer is on the root window, and ClickAt fakes a move, a press and a
 * release through XTest.
 */
#include "user_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

TUserPointer::TUserPointer() : m_display(XOpenDisplay(nullptr)) {}

TUserPointer::~TUserPointer()
{
    if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

wxPoint TUserPointer::Position() const
{
    auto* display = static_cast<Display*>(m_display);
    Window root = 0, child = 0;
    int x = 0, y = 0, inWindowX = 0, inWindowY = 0;
    unsigned int buttons = 0;
    if (!display || !XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &inWindowX,
                                   &inWindowY, &buttons))
        return wxDefaultPosition;
    return wxPoint(x, y);
}

void TUserPointer::ClickAt(const wxPoint& screen)
{
    auto* display = static_cast<Display*>(m_display);
    if (!display) return;
    XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    // Returns only once the server has made the faked events.
    XSync(display, False);
}
