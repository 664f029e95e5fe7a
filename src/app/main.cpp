// The program's entry point.
#include "app/app.h"

wxIMPLEMENT_APP(MyApp);
