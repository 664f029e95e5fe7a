// The job a printout draws a page for: GTK's print operation behind the toolkit's printer DC, and the
// cairo context of its page. Cairo writes a page when it is shown, seconds for a page of a million
// objects, and GTK shows it on the GUI thread once the page is drawn: here the page is shown on a
// thread under the print's progress, while the windows repaint, and GTK's own end of the page then
// writes nothing more. A page that is not to be printed is let go and the job given up, so that GTK
// ends it at once and sends nothing. GUI thread.
#pragma once

#include <cairo.h>

class TWorkProgress;
class wxDC;
typedef struct _GtkPrintOperation GtkPrintOperation;

class TPrintJob
{
public:
    // The job dc prints for; none for any other DC (a preview's picture).
    explicit TPrintJob(wxDC& dc);
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    bool IsOpen() const { return m_operation && m_page; }

    // Ends the page once everything is drawn on it and every DC over it is gone: a complete page is
    // written on a thread while progress runs its loop (the parts "writing" and "written"); one that
    // was stopped or drawn only in part, or is stopped while it is written, is let go and the job
    // given up. True when the page goes to the printer.
    bool EndPage(TWorkProgress& progress, bool complete);

private:
    // Whether the toolkit lays several pages out on a sheet: it shows the sheet itself, once full.
    bool SheetHoldsSeveralPages() const;
    // What is drawn on the page is let go: GTK's end of the page then writes an empty page at no cost.
    void DropPage();
    // GTK ends the job when the page's drawing returns, and sends nothing.
    void GiveUp();

    GtkPrintOperation* m_operation = nullptr; // not owned
    cairo_t* m_page = nullptr;                // not owned
};
