// Scrollbars beside the canvas instead of over it.
#pragma once

class wxWindow;

// GTK draws overlay scrollbars over a window's content and fades them in and out after every
// scroll, asking the window to repaint whole at each step of the fade: a page of many objects
// would be painted again several times per wheel step. Classic scrollbars take room of their own
// and leave the content alone. Nothing for a window without scrollbars of its own.
void UseClassicScrollbars(wxWindow* window);
