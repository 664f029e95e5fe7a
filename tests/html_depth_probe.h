// The toolkit's own HTML parsers, the help window's and the one of the contents and index files,
// counting how deep they go: nested handler calls, and the tree each page is built into. A test
// instrument: what the help book check works out must be what these find.
#pragma once

#include <algorithm>
#include <cstddef>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlpars.h>
#include <wx/html/winpars.h>
#include <wx/strconv.h>

struct THtmlDepthCount
{
    int active = 0;
    int deepest = 0;
    void Enter() { deepest = std::max(deepest, ++active); }
    void Leave() { --active; }
    void Tree(const wxHtmlTag* first)
    {
        for (const wxHtmlTag* tag = first; tag; tag = tag->GetNextTag()) {
            int depth = 0;
            for (const wxHtmlTag* t = tag; t; t = t->GetParent())
                ++depth;
            deepest = std::max(deepest, active + depth);
        }
    }
};

class TCountingPageParser : public wxHtmlWinParser
{
public:
    THtmlDepthCount count;
    void InitParser(const wxString& source) override
    {
        wxHtmlWinParser::InitParser(source);
        count.Tree(m_Tags);
    }
    void SetSourceAndSaveState(const wxString& source) override
    {
        wxHtmlWinParser::SetSourceAndSaveState(source);
        count.Tree(m_Tags);
    }

protected:
    void AddTag(const wxHtmlTag& tag) override
    {
        count.Enter();
        wxHtmlWinParser::AddTag(tag);
        count.Leave();
    }
};

// The contents parser's handlers: lists and objects parse their content, parameters do not.
class TContentsTagHandler : public wxHtmlTagHandler
{
public:
    wxString GetSupportedTags() override { return "UL,OBJECT,PARAM"; }
    bool HandleTag(const wxHtmlTag& tag) override
    {
        if (tag.GetName() == "PARAM") return false;
        ParseInner(tag);
        return true;
    }
};

class TCountingContentsParser : public wxHtmlParser
{
public:
    THtmlDepthCount count;
    TCountingContentsParser() { AddTagHandler(new TContentsTagHandler); }
    wxObject* GetProduct() override { return nullptr; }
    void InitParser(const wxString& source) override
    {
        wxHtmlParser::InitParser(source);
        count.Tree(m_Tags);
    }

protected:
    void AddText(const wxString&) override {}
    void AddTag(const wxHtmlTag& tag) override
    {
        count.Enter();
        wxHtmlParser::AddTag(tag);
        count.Leave();
    }
};

// The deeper of both parsers on a page, each byte a character.
inline int ToolkitHtmlNestingDepth(const wxString& page)
{
    wxBitmap picture(16, 16);
    wxMemoryDC dc(picture);
    TCountingPageParser pageParser;
    pageParser.SetDC(&dc);
    delete pageParser.Parse(page);
    TCountingContentsParser contentsParser;
    contentsParser.Parse(page);
    return std::max(pageParser.count.deepest, contentsParser.count.deepest);
}

inline int ToolkitHtmlNestingDepth(const char* text, size_t size)
{
    return ToolkitHtmlNestingDepth(wxString(text, wxConvISO8859_1, size));
}
