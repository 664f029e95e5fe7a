// The printer list over CUPS: the user's queues and default queue from the CUPS server (the one
// libcups is pointed at, e.g. by CUPS_SERVER), each queue's papers from its media list with their
// non-printable margins. Every wait on the server is bounded.
#pragma once

#include <vector>

#include <wx/string.h>

#include "print/printer_info.h"

// One medium of a queue as CUPS gives it: sizes and margins in hundredths of a millimetre.
struct TCupsMedia
{
    wxString name;    // the shown name, as CUPS words it
    wxString keyword; // the PWG media keyword, e.g. "iso_a4_210x297mm"
    int width = 0;
    int length = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct TCupsPrinterDescription
{
    wxString name;
    bool isDefault = false;
    // False when the queue's media list could not be read: the printer then has no paper database.
    bool mediaKnown = false;
    std::vector<TCupsMedia> media;
    int defaultMedia = -1; // index into media, -1 when CUPS names none of them
};

// Bounds on what a server may hand over; a larger count is treated as a damaged answer.
constexpr int kMaxCupsPrinters = 4096;
constexpr int kMaxCupsMedia = 1024;
constexpr size_t kMaxCupsNameBytes = 1024;

// Reads every queue (instances left out) within about timeoutMs. False, with the reason in error,
// when the server cannot be reached or answers a damaged list; printers is then empty.
bool ReadCupsPrinters(std::vector<TCupsPrinterDescription>& printers, wxString& error, int timeoutMs);

// A CUPS queue. Its papers are the queue's media in their order: a medium within 1 mm of one of the
// toolkit's papers takes that paper's id, any other is a custom paper (wxPAPER_NONE) of its own
// size. The platform id of a paper is its index in the media list.
class wxCupsNativePrinterInfo : public wxNativePrinterInfo
{
public:
    explicit wxCupsNativePrinterInfo(const TCupsPrinterDescription& description);

    void getNonPrintableMargins(int* left, int* right, int* top, int* bottom) const override;
    bool GetPaperMargins(size_t index, wxPrinterMargins& margins) const override;
    bool MatchesPrintData(const wxPrintData& data) const override;
    wxPrintData CreatePrintData() const override;
    void SetPrintDataPrinter(wxPrintData* data) const override;
    bool SetPrintDataPaperType(int paperId, wxPrintData* data) const override;
    wxString GetName() const override { return m_name; }

private:
    wxString m_name;
    std::vector<wxPrinterMargins> m_margins; // one per paper of the database
    int m_defaultPaper = -1;                 // index into the database
};
