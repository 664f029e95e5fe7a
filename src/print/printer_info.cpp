/*
 * Keeps the printer list in a function-local static filled from CUPS on first demand. Each
 * description is wrapped in a CUPS platform printer and then a program printer. The paper helpers
 * search a paper database by position and copy a paper's id and size into print data; the CUPS
 * printers and the preferences dialog rely on them.
 */
#include "print/printer_info.h"

#include <cstdlib>
#include <stdexcept>

#include <wx/intl.h>
#include <wx/log.h>

#include "print/cups_printers.h"

namespace {

// Enough for a local server and a few network queues; a hung server costs the user no more.
constexpr int kEnumerationTimeoutMs = 5000;

wxPrinterInfoList& PrinterList()
{
    // Lives for the whole run; callers get copies of the shared pointers, so they all share the
    // same printer objects.
    static wxPrinterInfoList list;
    return list;
}

} // namespace

wxPrinterInfo::wxPrinterInfo(wxSharedPtr<wxNativePrinterInfo> native) : m_native(native)
{
    if (!m_native) throw std::invalid_argument("NULL pointer error");
}

wxSharedPtr<wxPrintPaperDatabase> wxPrinterInfo::GetPaperDatabase()
{
    // An empty database from the platform is not kept, so each later call asks again.
    if (!m_paperDatabase) m_paperDatabase = m_native->GetPaperDatabase();
    return m_paperDatabase;
}

wxPrinterInfoList GetAvailablePrinters()
{
    wxPrinterInfoList& list = PrinterList();
    // Only a non-empty list counts as read: after a failure, or with a server that has no queues,
    // every call reads again.
    if (!list.empty()) return list;
    std::vector<TCupsPrinterDescription> found;
    wxString error;
    if (!ReadCupsPrinters(found, error, kEnumerationTimeoutMs)) {
        // On failure the reason is logged and the still empty list is returned.
        wxLogMessage("%s", wxString::Format(_("The printers cannot be listed: %s."), error));
        return list;
    }
    for (const TCupsPrinterDescription& description : found) {
        wxSharedPtr<wxNativePrinterInfo> native(new wxCupsNativePrinterInfo(description));
        list.push_back(wxSharedPtr<wxPrinterInfo>(new wxPrinterInfo(native)));
    }
    return list;
}

wxSharedPtr<wxPrinterInfo> FindPrinter(const wxPrintData& data)
{
    for (const wxSharedPtr<wxPrinterInfo>& printer : GetAvailablePrinters())
        if (printer->MatchesPrintData(data)) return printer;
    return wxSharedPtr<wxPrinterInfo>();
}

wxSharedPtr<wxPrinterInfo> FindDefaultPrinterInfo()
{
    for (const wxSharedPtr<wxPrinterInfo>& printer : GetAvailablePrinters())
        if (printer->IsDefault()) return printer;
    return wxSharedPtr<wxPrinterInfo>();
}

void ClearAvailablePrinters()
{
    PrinterList().clear();
}

int FindPaperIndexById(const wxPrintPaperDatabase* papers, int paperId)
{
    if (!papers) return -1;
    for (size_t i = 0; i < papers->GetCount(); ++i)
        if (papers->Item(i)->GetId() == paperId) return static_cast<int>(i);
    return -1;
}

int FindPaperIndexBySize(const wxPrintPaperDatabase* papers, const wxSize& tenthsOfMm)
{
    if (!papers) return -1;
    for (size_t i = 0; i < papers->GetCount(); ++i) {
        const wxSize size = papers->Item(i)->GetSize();
        // Each side must differ by less than 10 tenths, that is 1 mm.
        if (std::abs(size.x - tenthsOfMm.x) < 10 && std::abs(size.y - tenthsOfMm.y) < 10)
            return static_cast<int>(i);
    }
    return -1;
}

bool PutPaperIntoPrintData(const wxPrintPaperDatabase* papers, int index, wxPrintData* data)
{
    // A null database, null data or an index out of range changes nothing.
    if (!papers || !data || index < 0 || static_cast<size_t>(index) >= papers->GetCount()) return false;
    const wxPrintPaperType* paper = papers->Item(static_cast<size_t>(index));
    data->SetPaperId(paper->GetId());
    // The size is the paper's in millimetres, the unit wxPrintData keeps.
    data->SetPaperSize(paper->GetSizeMM());
    return true;
}
