// The printout of a canvas: its page's objects, without paper colour, border or grid, fitted into
// the margins of the printer's paper. The page is always one sheet.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/print.h>
#include <wx/string.h>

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
    // A print shows its progress while the page is drawn; stopped (Cancel, the session's end), the
    // page is not finished and cancel gives the job up. Without it (a preview) nothing shows.
    void SetCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

private:
    TClient* m_client; // not owned
    std::function<void()> m_cancel;
    int m_minPage = 1;
    int m_maxPage = 1;
    int m_firstPage = 1;
    int m_lastPage = 1;
};
