/*
 * Reads the CUPS server's queues and their media through libcups, and turns each description into
 * a platform printer with its own paper database. ReadCupsPrinters opens one connection bounded by
 * the timeout, lists the destinations, and reads the media of each queue until a deadline passes;
 * later queues keep mediaKnown false. The wxCupsNativePrinterInfo constructor converts media from
 * hundredths to tenths of a millimetre, matches them against the toolkit's standard papers, and
 * pushes one margin entry per added paper, so m_margins and the paper database share indices. The
 * print data methods then place papers by id, else by size, through the helpers of printer_info.
 */
#include "print/cups_printers.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include <cups/cups.h>

namespace {

// A name from the server: at most `capacity` bytes (the field may lack its terminator) and at most
// kMaxCupsNameBytes; text that is not UTF-8 gives an empty name.
wxString BoundedName(const char* text, size_t capacity = kMaxCupsNameBytes)
{
    if (!text) return wxString();
    // The limit is the smaller of the field's size and kMaxCupsNameBytes, so a fixed array without
    // a terminator is never read past its end.
    const size_t length = strnlen(text, std::min(capacity, kMaxCupsNameBytes));
    return wxString::FromUTF8(text, length);
}

// Sizes and margins are copied unchanged in hundredths of a millimetre; they are converted only
// when the paper database is built.
TCupsMedia MediaFrom(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size)
{
    TCupsMedia media;
    media.keyword = BoundedName(size.media, sizeof size.media);
    media.name = BoundedName(cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size));
    media.width = size.width;
    media.length = size.length;
    media.left = size.left;
    media.right = size.right;
    media.top = size.top;
    media.bottom = size.bottom;
    return media;
}

// The user's choice of medium for the queue, else the server's default (libcups' own default lookup
// falls back on Letter instead).
int DefaultMediaIndex(http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
                      const std::vector<TCupsMedia>& media)
{
    // The queue's own option (the user's choice) is looked at before the server's default
    // attribute.
    const char* keyword = cupsGetOption(CUPS_MEDIA, dest->num_options, dest->options);
    if (!keyword)
        if (ipp_attribute_t* attribute = cupsFindDestDefault(http, dest, info, CUPS_MEDIA))
            keyword = ippGetString(attribute, 0, nullptr);
    if (!keyword) return -1;
    const wxString name = BoundedName(keyword);
    // An exact keyword match is tried first.
    for (size_t i = 0; i < media.size(); ++i)
        if (media[i].keyword == name) return static_cast<int>(i);
    // Otherwise the keyword is turned into a size and matched within 1 mm (100 hundredths) on both
    // sides: a default of 21000 x 29700 matches a listed 20990 x 29700.
    cups_size_t size{};
    if (!cupsGetDestMediaByName(http, dest, info, keyword, CUPS_MEDIA_FLAGS_DEFAULT, &size)) return -1;
    for (size_t i = 0; i < media.size(); ++i)
        if (std::abs(media[i].width - size.width) < 100 && std::abs(media[i].length - size.length) < 100)
            return static_cast<int>(i);
    return -1;
}

// The queue's media list; false when the server does not give it (the printer is then listed
// without papers).
bool ReadMedia(http_t* http, cups_dest_t* dest, TCupsPrinterDescription& printer)
{
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (!info) return false;
    const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    // A negative count (an error) or one above kMaxCupsMedia leaves the list empty and
    // defaultMedia at -1.
    const bool countValid = count >= 0 && count <= kMaxCupsMedia;
    if (countValid) {
        printer.media.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            cups_size_t size{};
            // A medium that cannot be fetched is skipped, so the list may be shorter than count;
            // defaultMedia indexes the kept list.
            if (cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                printer.media.push_back(MediaFrom(http, dest, info, size));
        }
        printer.defaultMedia = DefaultMediaIndex(http, dest, info, printer.media);
    }
    // Freed on both paths, whether or not the count was valid.
    cupsFreeDestInfo(info);
    return countValid;
}

} // namespace

bool ReadCupsPrinters(std::vector<TCupsPrinterDescription>& printers, wxString& error, int timeoutMs)
{
    printers.clear();
    // The deadline limits only the media reads; the connection and each read have their own bound
    // of timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int cancel = 0;
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, &cancel);
    if (!http) {
        error = wxString::Format(_("the print server %s does not answer (%s)"), BoundedName(cupsServer()),
                                 BoundedName(cupsLastErrorString()));
        return false;
    }
    // No callback: a read that waits longer than this gives up.
    httpSetTimeout(http, timeoutMs / 1000.0, nullptr, nullptr);

    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    const ipp_status_t status = cupsLastError();
    bool ok = true;
    if (count < 0 || count > kMaxCupsPrinters) {
        error = wxString::Format(_("the print server gave a damaged list of %d printers"), count);
        ok = false;
    } else if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
        error = BoundedName(cupsLastErrorString());
        ok = false;
    }
    // With a damaged count nothing is read from dests.
    for (int i = 0; ok && i < count; ++i) {
        cups_dest_t* dest = &dests[i];
        if (dest->instance) continue; // a saved set of options, not a printer of its own
        TCupsPrinterDescription printer;
        printer.name = BoundedName(dest->name);
        // A missing name, or one that is not UTF-8, is skipped.
        if (printer.name.empty()) continue;
        printer.isDefault = dest->is_default != 0;
        // Past the deadline the remaining printers are listed without their papers.
        if (std::chrono::steady_clock::now() < deadline) printer.mediaKnown = ReadMedia(http, dest, printer);
        printers.push_back(std::move(printer));
    }
    // A negative count is clamped to 0 before the list is freed.
    cupsFreeDests(count > 0 ? count : 0, dests);
    httpClose(http);
    if (!ok) printers.clear();
    return ok;
}

namespace {

int HundredthsToTenths(int hundredths)
{
    // Rounds half away from zero, through 64 bits so values near the int limit do not overflow: 15
    // gives 2, 14 gives 1, -15 gives -2.
    return static_cast<int>((int64_t{hundredths} + (hundredths >= 0 ? 5 : -5)) / 10);
}

wxPrinterMargins MarginsOf(const TCupsMedia& media)
{
    return {HundredthsToTenths(media.left), HundredthsToTenths(media.right), HundredthsToTenths(media.top),
            HundredthsToTenths(media.bottom)};
}

// The paper database keys its papers by name, so every name must be unique.
wxString UniqueName(const std::set<wxString>& taken, const wxString& preferred, const wxString& second)
{
    // Tries preferred, then second, then base with " (2)", " (3)" and so on: with "A4" taken and
    // second also "A4", the name is "A4 (2)".
    if (!taken.count(preferred)) return preferred;
    if (!second.empty() && !taken.count(second)) return second;
    const wxString base = second.empty() ? preferred : second;
    for (int n = 2;; ++n) {
        const wxString candidate = wxString::Format("%s (%d)", base, n);
        if (!taken.count(candidate)) return candidate;
    }
}

} // namespace

wxCupsNativePrinterInfo::wxCupsNativePrinterInfo(const TCupsPrinterDescription& description)
    : wxNativePrinterInfo(description.isDefault), m_name(description.name)
{
    // Without known media the printer has no paper database and m_defaultPaper stays -1.
    if (!description.mediaKnown) return;
    wxPrintPaperDatabase scratch;
    const wxPrintPaperDatabase* standard = wxThePrintPaperDatabase;
    // Without a global database, a local one is built for matching only.
    if (!standard) {
        scratch.CreateDatabase();
        standard = &scratch;
    }
    wxSharedPtr<wxPrintPaperDatabase> papers(new wxPrintPaperDatabase);
    std::set<wxString> names;
    for (size_t i = 0; i < description.media.size(); ++i) {
        const TCupsMedia& media = description.media[i];
        const int width = HundredthsToTenths(media.width);
        const int height = HundredthsToTenths(media.length);
        // A medium with no positive size is left out, so database indices can fall behind media
        // indices; the platform id passed below keeps the media index i.
        if (width <= 0 || height <= 0) continue;
        const wxPrintPaperType* match = standard->FindPaperType(wxSize(width, height));
        wxString shown = media.name.empty() ? media.keyword : media.name;
        // Tenths are rounded to millimetres: 2100 x 2970 gives "210 x 297 mm".
        if (shown.empty()) shown = wxString::Format("%d x %d mm", (width + 5) / 10, (height + 5) / 10);
        // A standard paper takes the toolkit's name and falls back on the CUPS name when that is
        // taken; any other medium takes its CUPS name.
        const wxString name =
            match ? UniqueName(names, match->m_paperName, shown) : UniqueName(names, shown, "");
        names.insert(name);
        papers->AddPaperType(match ? match->GetId() : wxPAPER_NONE, static_cast<int>(i), name, width, height);
        // Pushed in the same order as AddPaperType, so m_margins[k] belongs to paper k of the
        // database.
        m_margins.push_back(MarginsOf(media));
        // The default is translated from a media index into a database index.
        if (static_cast<int>(i) == description.defaultMedia)
            m_defaultPaper = static_cast<int>(m_margins.size()) - 1;
    }
    // When CUPS names no listed default, the first paper becomes the default.
    if (m_defaultPaper < 0 && !m_margins.empty()) m_defaultPaper = 0;
    m_paperDatabase = papers;
}

void wxCupsNativePrinterInfo::getNonPrintableMargins(int* left, int* right, int* top, int* bottom) const
{
    wxPrinterMargins margins;
    // With no default paper, all four margins are 0.
    if (m_defaultPaper >= 0) margins = m_margins[static_cast<size_t>(m_defaultPaper)];
    if (left) *left = margins.left;
    if (right) *right = margins.right;
    if (top) *top = margins.top;
    if (bottom) *bottom = margins.bottom;
}

bool wxCupsNativePrinterInfo::GetPaperMargins(size_t index, wxPrinterMargins& margins) const
{
    if (index >= m_margins.size()) return false;
    margins = m_margins[index];
    return true;
}

bool wxCupsNativePrinterInfo::MatchesPrintData(const wxPrintData& data) const
{
    // Only the printer name is compared, exactly.
    return data.GetPrinterName() == m_name;
}

wxPrintData wxCupsNativePrinterInfo::CreatePrintData() const
{
    wxPrintData data;
    data.SetPrinterName(m_name);
    // Without a database or default paper, PutPaperIntoPrintData changes nothing and the paper
    // stays the print data's own.
    PutPaperIntoPrintData(m_paperDatabase.get(), m_defaultPaper, &data);
    return data;
}

void wxCupsNativePrinterInfo::SetPrintDataPrinter(wxPrintData* data) const
{
    if (!data) return;
    data->SetPrinterName(m_name);
    const wxPrintPaperDatabase* papers = m_paperDatabase.get();
    const wxSize size = data->GetPaperSize();
    const bool hasSize = size.x > 0 && size.y > 0;
    int index = -1;
    if (data->GetPaperId() != wxPAPER_NONE) index = FindPaperIndexById(papers, data->GetPaperId());
    // The print data's size is in millimetres and the database's in tenths: 210 x 297 is looked up
    // as 2100 x 2970.
    if (index < 0 && hasSize) index = FindPaperIndexBySize(papers, wxSize(size.x * 10, size.y * 10));
    // A paper this printer lacks stays the print data's own, as the user chose it; only a print
    // data without any paper takes the printer's default one.
    if (index < 0 && data->GetPaperId() == wxPAPER_NONE && !hasSize) index = m_defaultPaper;
    if (index >= 0) PutPaperIntoPrintData(papers, index, data);
}

bool wxCupsNativePrinterInfo::SetPrintDataPaperType(int paperId, wxPrintData* data) const
{
    // An id this printer lacks gives index -1, so the call returns false and leaves data
    // unchanged.
    return PutPaperIntoPrintData(m_paperDatabase.get(), FindPaperIndexById(m_paperDatabase.get(), paperId),
                                 data);
}
