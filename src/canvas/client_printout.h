// The printout of a canvas: its page's objects, without paper colour, border or grid, fitted into
// the margins of the printer's paper. The page is always one sheet.
#pragma once

#include <wx/gdicmn.h>
#include <wx/print.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

class TClient;

// The size in document pixels of a sheet of widthMM x heightMM millimetres at resolution pixels
// per inch, rounded to the nearest pixel.
wxSize PrintImageSize(int widthMM, int heightMM, int resolution);

class TClientPrintout : public wxPrintout
{
public:
    TClientPrintout(TClient* client, const wxString& title);

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    void OnBeginPrinting() override {}
    void OnEndPrinting() override {}
    void OnPreparePrinting() override {}
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    // The window a print's progress shows over (the preview's, for a print started there); the
    // canvas without one.
    void SetProgressParent(wxWindow* parent) { m_progressParent = parent; }

private:
    TClient* m_client; // not owned
    wxWeakRef<wxWindow> m_progressParent;
    int m_minPage = 1;
    int m_maxPage = 1;
    int m_firstPage = 1;
    int m_lastPage = 1;
};
