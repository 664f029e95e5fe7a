// Arrow keys that choose within a radio box.
#pragma once

class wxRadioBox;

// The toolkit's radio box moves only its focus between its items on the arrow keys, and Space then
// chooses; GTK's own radio groups choose the item the arrows move to, as users expect. From this call
// on, the item an arrow key moves to becomes the box's choice, with the box's selection event as a click
// gives it. The arrows go round, from the last item to the first and back, as in GTK's own groups; Tab
// still leaves the box, and the choice stays where it was.
void ChooseItemsWithArrowKeys(wxRadioBox* box);
