// Message boxes as wide as their titles.
#pragma once

// A message box is the toolkit's native one, built when it is shown: no layout of the program's own fits
// it, and with a long title over a short text the title bar cuts the title. From this call on, every
// message box of the program opens at least as wide as its title bar needs (TitleBarWidth), as the
// program's own dialogs do. Called once, as the program starts; a second call changes nothing.
void WidenMessageBoxesToTheirTitles();
