// The toolkit's native dialogs centred on their parents.
#pragma once

// Message boxes, the font chooser and the other dialogs GTK builds itself are placed by GTK, which leaves
// them where the window manager puts them, and in the screen's corner where none runs. From this call on,
// each such dialog that has a parent window opens centred on it, as the program's own dialogs do. Called
// once, as the program starts; a second call changes nothing.
void CentreNativeDialogsOnTheirParents();
