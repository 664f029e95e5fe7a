// The sections of a document or model file: finding them, and the four sections that hold the
// page and view settings. The object sections are the document's (TDataManager).
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/string.h>

class DStreamIn;
class DStreamOut;
class TPage;
class TStreamable;

// The data version this program writes.
constexpr int32_t DOCUMENT_VERSION = 8;

extern const wchar_t kClientSectionName[];      // "PAGE TClient"
extern const wchar_t kPaperSectionName[];       // "PAGE Papier"
extern const wchar_t kSnapSectionName[];        // "PAGE Snap"
extern const wchar_t kLayersSectionName[];      // "PAGE Layers"
extern const wchar_t kSymbolsSectionName[];     // "PAGE Symboles"
extern const wchar_t kDataVersionSectionName[]; // "PAGE TData-Version"
extern const wchar_t kDataSectionName[];        // "PAGE TData"

constexpr int32_t kClientSectionVersion = 2;
constexpr int32_t kLayersSectionVersion = 3;
// Longest layer name the layers section stores, in characters.
constexpr size_t kLayerNameChars = 31;

// Positions the stream after the header line of the section and answers true, or answers false
// with the stream at its start. A header is a line that is exactly "[name]" (trailing blanks
// allowed). Layer names, symbol definitions and object records are not searched for headers,
// so no text they hold can be taken for one; a header met among the objects (a file that puts
// sections after its objects) is used only when none was found elsewhere.
bool FindDocumentSection(DStreamIn& in, const wxString& name);

// "PAGE TClient": version, zoom and page colour.
int WriteClientSettings(DStreamOut& out, double zoom, const wxColour& pageColour);
// Zoom 1.0 and opaque white when the section is missing; the zoom is as stored (not limited).
void ReadClientSettings(DStreamIn& in, double& zoom, wxColour& pageColour);

// "PAGE Papier": the page-field line.
int WritePaperSettings(DStreamOut& out, const TPage& page);
void ReadPaperSettings(DStreamIn& in, TPage& page);

// "PAGE Snap": grid and snap switches and steps; off with steps of 10 when missing.
int WriteSnapSettings(DStreamOut& out, const TPage& page);
void ReadSnapSettings(DStreamIn& in, TPage& page);

// "PAGE Layers": masks, active layer and the eight names. A name is stored on one line of at most
// kLayerNameChars characters: line breaks become spaces, longer names are cut.
int WriteLayerSettings(DStreamOut& out, const TPage& page);
void ReadLayerSettings(DStreamIn& in, TPage& page);
// The layer name as the layers section stores it.
wxString StoredLayerName(const wxString& name);

// 0 when the file has no object section (no document); 1 when it has no version section.
int ReadDocumentDataVersion(DStreamIn& in);

// Deletes an object read from a file: a plain group read holds its members, nested ones too.
void DeleteReadObject(TStreamable* object);
