// Keeping a new object's centre on the page it is made on.
#pragma once

class TRect;

// Moves the object just as far as its centre needs to lie on the page (up and left for one made
// near the right or bottom edge); nothing without a page.
void KeepCentreOnPage(TRect& object, const TRect* page);
