// The printers installed for the user, each with its own papers under the toolkit's paper ids, and
// the print data pointed at one of them. The printer list is read once per run from the platform
// (printers that appear later are not seen until the next run) and shared by every caller.
#pragma once

#include <vector>

#include <wx/cmndata.h>
#include <wx/object.h>
#include <wx/paper.h>
#include <wx/sharedptr.h>
#include <wx/string.h>

// Non-printable margins of a paper, in tenths of a millimetre.
struct wxPrinterMargins
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// One printer as the platform sees it.
class wxNativePrinterInfo
{
public:
    explicit wxNativePrinterInfo(bool isDefault) : m_isDefault(isDefault) {}
    virtual ~wxNativePrinterInfo() = default;

    // This printer's papers in the platform's order; empty when they could not be read.
    virtual wxSharedPtr<wxPrintPaperDatabase> GetPaperDatabase() const { return m_paperDatabase; }
    // Margins of the printer's default paper; each pointer may be null.
    virtual void getNonPrintableMargins(int* left, int* right, int* top, int* bottom) const = 0;
    // Margins of paper `index` of the paper database; false outside it.
    virtual bool GetPaperMargins(size_t index, wxPrinterMargins& margins) const = 0;
    virtual bool MatchesPrintData(const wxPrintData& data) const = 0;
    virtual wxPrintData CreatePrintData() const = 0;
    virtual void SetPrintDataPrinter(wxPrintData* data) const = 0;
    virtual bool SetPrintDataPaperType(int paperId, wxPrintData* data) const = 0;
    virtual bool IsDefault() const { return m_isDefault; }
    virtual wxString GetName() const = 0;

protected:
    wxSharedPtr<wxPrintPaperDatabase> m_paperDatabase;
    bool m_isDefault;
};

// One printer as the program sees it; forwards to its platform printer.
class wxPrinterInfo : public wxObject
{
public:
    // An empty platform printer is refused with std::invalid_argument.
    explicit wxPrinterInfo(wxSharedPtr<wxNativePrinterInfo> native);

    // Taken from the platform printer on first request and kept; empty when its papers are unknown.
    wxSharedPtr<wxPrintPaperDatabase> GetPaperDatabase();
    // The print data names this printer (exact comparison).
    bool MatchesPrintData(const wxPrintData& data) const { return m_native->MatchesPrintData(data); }
    // A print data on this printer with its default paper.
    wxPrintData CreatePrintData() const { return m_native->CreatePrintData(); }
    // Names this printer in the print data and gives it this printer's entry of its paper: by id,
    // else by size. A paper the printer lacks is kept; a print data without paper gets the
    // printer's default paper.
    void SetPrintDataPrinter(wxPrintData* data) const { m_native->SetPrintDataPrinter(data); }
    // Puts this printer's paper of that id (and its size) into the print data; false when it has none.
    bool SetPrintDataPaperType(int paperId, wxPrintData* data) const
    {
        return m_native->SetPrintDataPaperType(paperId, data);
    }
    void getNonPrintableMargins(int* left, int* right, int* top, int* bottom) const
    {
        m_native->getNonPrintableMargins(left, right, top, bottom);
    }
    bool GetPaperMargins(size_t index, wxPrinterMargins& margins) const
    {
        return m_native->GetPaperMargins(index, margins);
    }
    bool IsDefault() const { return m_native->IsDefault(); }
    wxString GetName() const { return m_native->GetName(); }

private:
    wxSharedPtr<wxNativePrinterInfo> m_native;
    wxSharedPtr<wxPrintPaperDatabase> m_paperDatabase;
};

using wxPrinterInfoList = std::vector<wxSharedPtr<wxPrinterInfo>>;

// A copy of the printer list, read from the platform first while it is empty. When the list cannot
// be had it stays empty, the user is told why, and the next call tries again.
wxPrinterInfoList GetAvailablePrinters();
// The first listed printer the print data names; empty when none.
wxSharedPtr<wxPrinterInfo> FindPrinter(const wxPrintData& data);
// The first listed printer marked default; empty when none.
wxSharedPtr<wxPrinterInfo> FindDefaultPrinterInfo();
// Forgets the list, so the next GetAvailablePrinters reads it again.
void ClearAvailablePrinters();

// Lookups in list order (the toolkit's own id lookup goes through a hash map in no fixed order).
// The first paper of that id, or whose sides each differ from `tenthsOfMm` by less than 1 mm;
// -1 when none (or without a database).
int FindPaperIndexById(const wxPrintPaperDatabase* papers, int paperId);
int FindPaperIndexBySize(const wxPrintPaperDatabase* papers, const wxSize& tenthsOfMm);
// Puts paper `index` (id and size in millimetres) into the print data; false outside the database.
bool PutPaperIntoPrintData(const wxPrintPaperDatabase* papers, int index, wxPrintData* data);
