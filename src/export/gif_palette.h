// The colours of a GIF export: a palette of at most so many colours in which white and black stay
// exact, so that the paper and the thin black lines of a page keep their colour.
#pragma once

class wxImage;

// Reduces image to at most colours colours (at least 3) with the toolkit's quantizer and gives it that
// palette: pure white and pure black pixels keep their colour, the others take their nearest of the
// rest. False, with image unchanged, when the quantizer fails.
bool ReduceToGifPalette(wxImage& image, int colours);
