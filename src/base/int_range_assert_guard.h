// While it lives, the toolkit's check that a number it rounds fits in an int (wxRound's) is passed
// over, and every other failed assertion goes to the handler in force before. A graphics-context DC
// reckons what it drew in int device pixels: an object reaching past them at a high zoom trips that
// check, whose dialog would offer to end the program, while the drawing itself is made in doubles
// and cut to the device. Guards are made on the GUI thread, around the calls that draw.
#pragma once

class TIntRangeAssertGuard
{
public:
    TIntRangeAssertGuard();
    ~TIntRangeAssertGuard();
    TIntRangeAssertGuard(const TIntRangeAssertGuard&) = delete;
    TIntRangeAssertGuard& operator=(const TIntRangeAssertGuard&) = delete;
};
