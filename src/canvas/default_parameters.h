// The default-parameters file: the user's default pens, brush, fonts, text colours and page,
// kept from one run to the next in sections whose names begin with "StandardData".
#pragma once

#include <wx/string.h>

class DStreamIn;
class DStreamOut;

// Each writer puts its section and record on the stream; each reader finds its section and reads it
// into the existing resource. A missing section, a damaged record or an unreadable number leaves
// the resource as it was; the readers answer whether they changed it.
int WriteDefaultPen(DStreamOut& out);
int WriteGridPen(DStreamOut& out);
int WriteDefaultFont(DStreamOut& out);
int WriteDefaultPage(DStreamOut& out);
int WriteDefaultBrush(DStreamOut& out);
int WriteDimensionPen(DStreamOut& out);
int WriteDimensionFont(DStreamOut& out);

bool ReadDefaultPen(DStreamIn& in);
bool ReadGridPen(DStreamIn& in);
bool ReadDefaultFont(DStreamIn& in);
bool ReadDefaultPage(DStreamIn& in);
bool ReadDefaultBrush(DStreamIn& in);
bool ReadDimensionPen(DStreamIn& in);
bool ReadDimensionFont(DStreamIn& in);

// All seven sections, replacing the file at once (TAtomicFile), so a failed write leaves the old
// file as it was. False with the reason in error on failure.
bool WriteDefaultParameters(const wxString& path, wxString* error = nullptr);
// False when the file does not exist or does not open; the built-in values then stay.
bool ReadDefaultParameters(const wxString& path);
