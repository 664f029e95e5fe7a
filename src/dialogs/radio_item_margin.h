// Room between a radio box's items and its frame.
#pragma once

class wxRadioBox;

// GTK lays a radio box's items against its frame: the longest item's text touches the frame's line. This
// leaves a margin inside the frame all round, which the box's size then includes.
void GiveRadioItemsAMargin(wxRadioBox* box);
