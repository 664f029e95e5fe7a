#include "app/html_parse_cost.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/html/htmlpars.h>
#include <wx/wxcrt.h>

// Each step below follows the toolkit's own code closely, odd cases included: what matters is
// that the figures are the toolkit's, not those of a sound HTML reader.
namespace {

using Pos = uint32_t;

// What the help window's tag handler does with an element. Its parser keeps its laid-out page
// as a tree of boxes and opens and closes them as it goes: DIP closes the box it is in and opens
// a new one beside it; a BLOCK opens a box inside that one around the content and closes two
// after it, trusting that the content left the box it opened current, which a list item or a
// table cell does not (they move into their list's or table's own boxes).
enum TPageHandling : uint8_t
{
    PAGE_NONE,               // no handler, or one that leaves the content to the parser
    PAGE_CONTENT,            // parses the content itself, also without an end tag
    PAGE_CONTENT_DIPS,       // parses the content itself between two dips
    PAGE_CONTENT_TWICE_DIPS, // the same, then leaves the content to the parser as well
    PAGE_BLOCK,              // a box around the content
    PAGE_PREFORMATTED,       // a box around a copy of the content parsed as a page of its own
    PAGE_DIP,                // a dip, content left to the parser
    PAGE_TWO_DIPS,           // two dips, content left to the parser
    PAGE_SKIP,               // takes the element without parsing its content
    PAGE_IF_PARAMETER,       // parses the content when the tag has the parameter it looks for
    PAGE_DIVISION,           // one of the above after its parameters
    PAGE_LIST,               // a list around the content
    PAGE_LIST_ITEM,          // a row of the list it is in
    PAGE_TABLE,              // a table around the content
    PAGE_TABLE_CELL,         // a cell of the table it is in, around the content
};

struct TTagHandlers
{
    const char* name;
    TPageHandling page; // the help window's parser
    bool contents;      // the parser of the contents and index files parses the content itself
};

const TTagHandlers kHandlers[] = {
    {"A", PAGE_IF_PARAMETER, false},
    {"ADDRESS", PAGE_CONTENT, false},
    {"B", PAGE_CONTENT, false},
    {"BIG", PAGE_CONTENT, false},
    {"BLOCKQUOTE", PAGE_BLOCK, false},
    {"BR", PAGE_DIP, false},
    {"CENTER", PAGE_CONTENT_DIPS, false},
    {"CITE", PAGE_CONTENT, false},
    {"CODE", PAGE_CONTENT, false},
    {"DD", PAGE_DIP, false},
    {"DEL", PAGE_CONTENT, false},
    {"DIV", PAGE_DIVISION, false},
    {"DL", PAGE_CONTENT_DIPS, false},
    {"DT", PAGE_DIP, false},
    {"EM", PAGE_CONTENT, false},
    {"FONT", PAGE_CONTENT, false},
    {"H1", PAGE_CONTENT_DIPS, false},
    {"H2", PAGE_CONTENT_DIPS, false},
    {"H3", PAGE_CONTENT_DIPS, false},
    {"H4", PAGE_CONTENT_DIPS, false},
    {"H5", PAGE_CONTENT_DIPS, false},
    {"H6", PAGE_CONTENT_DIPS, false},
    {"HR", PAGE_TWO_DIPS, false},
    {"I", PAGE_CONTENT, false},
    {"KBD", PAGE_CONTENT, false},
    {"LI", PAGE_LIST_ITEM, false},
    {"MAP", PAGE_CONTENT_TWICE_DIPS, false},
    {"OBJECT", PAGE_NONE, true},
    {"OL", PAGE_LIST, false},
    {"P", PAGE_DIP, false},
    {"PRE", PAGE_PREFORMATTED, false},
    {"SAMP", PAGE_CONTENT, false},
    {"SCRIPT", PAGE_SKIP, false},
    {"SMALL", PAGE_CONTENT, false},
    {"SPAN", PAGE_CONTENT, false},
    {"STRIKE", PAGE_CONTENT, false},
    {"STRONG", PAGE_CONTENT, false},
    {"STYLE", PAGE_SKIP, false},
    {"SUB", PAGE_CONTENT, false},
    {"SUP", PAGE_CONTENT, false},
    {"TABLE", PAGE_TABLE, false},
    {"TD", PAGE_TABLE_CELL, false},
    {"TH", PAGE_TABLE_CELL, false},
    {"TITLE", PAGE_SKIP, false},
    {"TT", PAGE_CONTENT, false},
    {"U", PAGE_CONTENT, false},
    {"UL", PAGE_LIST, true},
};

// The parser compares names as C strings: up to the first zero character.
std::wstring UpToZero(const std::wstring& name)
{
    return name.substr(0, name.find(L'\0'));
}

// The tags whose content the parser keeps as text, unparsed.
bool IsScriptName(const std::wstring& name)
{
    const std::wstring compared = UpToZero(name);
    return compared == L"SCRIPT" || compared == L"STYLE";
}

bool IsWhite(wchar_t c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// A comment at start is passed: start is left on its closing '>', or, without one, on the second
// dash of "<!--".
bool SkipComment(const wchar_t* s, Pos n, Pos& start)
{
    Pos p = start;
    if (++p == n || s[p] != '!') return false;
    if (++p == n || s[p] != '-') return false;
    if (++p == n || s[p] != '-') return false;
    start = p;
    int dashes = 0;
    while (++p < n) {
        const wchar_t c = s[p];
        if (IsWhite(c) && dashes >= 2) continue;
        if (c == '>' && dashes >= 2) {
            start = p;
            break;
        }
        dashes = c == '-' ? dashes + 1 : 0;
    }
    return true;
}

// The content of a preformatted element as it is parsed: each line break becomes a break tag.
wxString LineBreaksAsTags(const wchar_t* s, Pos begin, Pos end)
{
    wxString out;
    out.reserve(end - begin);
    for (Pos i = begin; i < end; ++i) {
        switch (s[i]) {
        case '<':
            while (i != end && s[i] != '>')
                out << s[i++];
            out << '>';
            if (i == end) return out;
            break;
        case '\r':
            if (i + 1 != end && s[i + 1] == '\n') ++i;
            out << "<br>";
            break;
        case '\n':
            out << "<br>";
            break;
        default:
            out << s[i];
            break;
        }
    }
    return out;
}

struct TCostLimits
{
    int depth;
    uint64_t steps;
    uint64_t tags;
};

class THtmlParseModel
{
public:
    THtmlParseModel(const wxString& page, const TCostLimits& limits, THtmlParseCost& cost, int base)
        : m_text(page), m_s(m_text.wc_str()), m_n(Pos(std::min<size_t>(m_text.length(), UINT32_MAX - 2))),
          m_limits(limits), m_cost(cost), m_base(base)
    {
    }

    // The boxes of the help window's parser: how deep the current one lies (the page's own two
    // at the start), and those of the list and the table being filled, 0 outside any.
    struct TBoxes
    {
        int current = 2;
        int list = 0;
        int table = 0;
    };

    // The page as the help window parses it, then as the contents parser does.
    void Measure()
    {
        TBoxes boxes;
        MeasurePage(boxes);
        if (Stopped()) return;
        TParse contents{false, 0, 0, 0, TBoxes()};
        Parse(contents, 0, m_n);
    }

    // The page alone, from the boxes where the parser stands; they are left where it leaves them.
    void MeasurePage(TBoxes& boxes)
    {
        MatchTags();
        if (Stopped()) return;
        BuildTree(-1, 0, m_n, 1);
        if (Stopped()) return;
        TParse page{true, 0, 0, 0, boxes};
        Parse(page, 0, m_n);
        boxes = page.boxes;
    }

private:
    enum TMatch : uint8_t
    {
        MATCHED,
        UNMATCHED,
        END_TAG,
    };
    struct TCachedTag
    {
        Pos key; // its '<'
        Pos end1, end2;
        TMatch match;
    };
    struct TTag
    {
        Pos begin;      // after the tag
        Pos end1, end2; // the '<' of its end tag and after it; the end of the enclosing element
        bool hasEnding;
        bool script;
        bool contents;
        TPageHandling page;
    };
    struct TText
    {
        Pos start, end;
    };
    struct TParse
    {
        bool page;
        size_t tag = 0;
        size_t text = 0;
        int depth = 0;
        TBoxes boxes;
    };

    bool Stopped() const
    {
        return m_cost.depth > m_limits.depth || m_cost.steps > m_limits.steps ||
               m_cost.tags > m_limits.tags || m_cost.closesItsPage;
    }
    void Reach(int depth) { m_cost.depth = std::max(m_cost.depth, m_base + depth); }

    // The end tags paired with start tags by name, as the parser's tag cache does before anything
    // else: an end tag closes the nearest start tag of its name not closed yet, whatever lies
    // between them, and a script's content holds no tags.
    void MatchTags()
    {
        std::unordered_map<std::wstring, std::vector<uint32_t>> open;
        const wchar_t* const s = m_s;
        const Pos n = m_n;
        for (Pos pos = 0; pos < n; ++pos) {
            if (s[pos] != '<') continue;
            if (SkipComment(s, n, pos)) continue;
            const Pos start = pos++;
            std::wstring name;
            for (int i = 0; pos < n && i < 255 && s[pos] != '>' && !wxIsspace(s[pos]); ++i, ++pos)
                name += wchar_t(wxToupper(s[pos]));
            while (pos < n && s[pos] != '>')
                ++pos;
            if (pos == n) {
                --pos;
                continue;
            }
            const uint32_t index = uint32_t(m_cache.size());
            m_cache.push_back({start, 0, 0, UNMATCHED});
            if (++m_cost.tags > m_limits.tags) return;
            if (start + 1 < n && s[start + 1] == '/') {
                m_cache.back().match = END_TAG;
                // The parser searches back through every tag before this one.
                const auto found = open.find(UpToZero(name.substr(1)));
                if (found != open.end() && !found->second.empty()) {
                    const uint32_t begin = found->second.back();
                    found->second.pop_back();
                    m_cache[begin] = {m_cache[begin].key, start, pos + 1, MATCHED};
                    m_cost.steps += index - begin + 1;
                } else {
                    m_cost.steps += index + 1;
                }
            } else {
                open[UpToZero(name)].push_back(index);
                if (IsScriptName(name)) SkipScript(UpToZero(name), pos);
            }
            if (m_cost.steps > m_limits.steps) return;
        }
    }

    // The content of a script up to its end tag; without one the search runs to the end of the
    // page and the tags after the script are read after all.
    void SkipScript(const std::wstring& name, Pos& pos)
    {
        const wchar_t* const s = m_s;
        const Pos n = m_n;
        const Pos from = pos;
        const Pos length = Pos(name.size());
        Pos p = pos;
        bool found = false;
        while (p < n) {
            while (p + 1 < n && (s[p] != '<' || s[p + 1] != '/'))
                ++p;
            if (s[p] == '<') ++p;
            Pos matched = 0;
            while (p < n && matched < length) {
                const wchar_t c = s[p];
                if (c == '>' || c == '<') break;
                if (wchar_t(wxToupper(c)) == name[matched])
                    ++matched;
                else if (!IsWhite(c))
                    matched = 0;
                ++p;
            }
            if (matched == length) {
                p = p - length - 3;
                found = true;
                break;
            }
            ++p;
        }
        m_cost.steps += (found ? p : n) - from;
        pos = found ? p : from;
    }

    // The tag cache's answer for the tag at lt, and the steps the cache walks to find it.
    void QueryTag(Pos lt, TTag& tag)
    {
        tag.hasEnding = true;
        tag.end1 = tag.end2 = m_n;
        if (m_cache.empty()) return;
        while (m_probe < m_cache.size() && m_cache[m_probe].key < lt)
            ++m_probe;
        if (m_probe == m_cache.size() || m_cache[m_probe].key != lt) {
            // Not a tag the cache knows: it walks to one of its ends and takes the element to
            // run to the end of the page.
            if (lt < m_cache[m_cachePos].key) {
                m_cost.steps += m_cachePos + 1;
                m_cachePos = 0;
            } else {
                m_cost.steps += m_cache.size() - m_cachePos;
                m_cachePos = m_cache.size() - 1;
            }
            return;
        }
        m_cost.steps += m_probe > m_cachePos ? m_probe - m_cachePos : m_cachePos - m_probe;
        m_cachePos = m_probe;
        const TCachedTag& cached = m_cache[m_probe];
        if (cached.match == MATCHED) {
            tag.end1 = cached.end1;
            tag.end2 = cached.end2;
        } else {
            tag.hasEnding = false;
        }
    }

    // The tag at lt as the parser reads it, inside an element ending at end.
    TTag ReadTag(Pos lt, Pos end)
    {
        const wchar_t* const s = m_s;
        TTag tag{};
        std::wstring name;
        Pos i = lt + 1;
        while (i < end) {
            const wchar_t c = s[i++];
            if (IsWhite(c) || c == '>' || c == '/') break;
            name += c >= 'a' && c <= 'z' ? wchar_t(c - 'a' + 'A') : c;
        }
        const bool anchor = name == L"A";
        const bool division = name == L"DIV";
        bool href = false, align = false, style = false;
        wxString styleValue;
        const auto addParameter = [&](const std::wstring& parameter, const std::wstring& value) {
            if (!anchor && !division) return;
            const wxString p(parameter);
            if (anchor && p.IsSameAs("HREF", false)) href = true;
            if (division && p.IsSameAs("ALIGN", false)) align = true;
            if (division && !style && p.IsSameAs("STYLE", false)) {
                style = true;
                styleValue = m_entities.Parse(value);
            }
        };
        if (s[i - 1] != '>') {
            enum
            {
                BEFORE_NAME,
                NAME,
                BEFORE_EQUALS,
                BEFORE_VALUE,
                VALUE
            } state = BEFORE_NAME;
            wchar_t quote = 0;
            std::wstring parameter, value;
            while (i < end) {
                const wchar_t c = s[i++];
                if (c == '>' && !(state == VALUE && quote != 0)) {
                    if (state == BEFORE_EQUALS || state == NAME)
                        addParameter(parameter, std::wstring());
                    else if (state == VALUE && quote == 0)
                        addParameter(parameter, value);
                    break;
                }
                switch (state) {
                case BEFORE_NAME:
                    if (!IsWhite(c)) {
                        parameter.assign(1, c);
                        state = NAME;
                    }
                    break;
                case NAME:
                    if (IsWhite(c))
                        state = BEFORE_EQUALS;
                    else if (c == '=')
                        state = BEFORE_VALUE;
                    else
                        parameter += c;
                    break;
                case BEFORE_EQUALS:
                    if (c == '=') {
                        state = BEFORE_VALUE;
                    } else if (!IsWhite(c)) {
                        addParameter(parameter, std::wstring());
                        parameter.assign(1, c);
                        state = NAME;
                    }
                    break;
                case BEFORE_VALUE:
                    if (!IsWhite(c)) {
                        quote = c == '"' || c == '\'' ? c : 0;
                        value = quote ? std::wstring() : std::wstring(1, c);
                        state = VALUE;
                    }
                    break;
                case VALUE:
                    if ((quote != 0 && c == quote) || (quote == 0 && IsWhite(c))) {
                        addParameter(parameter, value);
                        state = BEFORE_NAME;
                    } else {
                        value += c;
                    }
                    break;
                }
            }
        }
        tag.begin = i;
        QueryTag(lt, tag);
        tag.end1 = std::min(tag.end1, end);
        tag.end2 = std::min(tag.end2, end);
        tag.script = IsScriptName(name);
        tag.page = PAGE_NONE;
        tag.contents = false;
        for (const TTagHandlers& handlers : kHandlers) {
            if (name == wxString(handlers.name).wc_str()) {
                tag.page = handlers.page;
                tag.contents = handlers.contents;
                break;
            }
        }
        if (anchor) tag.page = href ? PAGE_CONTENT : PAGE_NONE;
        if (division) {
            if (!style)
                tag.page = align ? PAGE_CONTENT_DIPS : PAGE_DIP;
            else if (styleValue.IsSameAs("PAGE-BREAK-BEFORE:ALWAYS", false))
                tag.page = PAGE_TWO_DIPS;
            else
                tag.page = styleValue.IsSameAs("PAGE-BREAK-INSIDE:AVOID", false) ? PAGE_BLOCK : PAGE_NONE;
        }
        // Without its end tag a centred block is only a dip.
        if (name == L"CENTER" && !tag.hasEnding) tag.page = PAGE_DIP;
        return tag;
    }

    // The tree of the tags between begin and end inside parent (-1: the page), whose tags stand
    // at the given level.
    void BuildTree(int parent, Pos begin, Pos end, int level)
    {
        if (end <= begin) return;
        const wchar_t* const s = m_s;
        Pos i = begin;
        Pos text = begin;
        if (parent >= 0 && m_tags[size_t(parent)].script) i = end;
        while (i < end) {
            if (s[i] != '<') {
                ++i;
                continue;
            }
            if (i > text) m_texts.push_back({text, i});
            if (SkipComment(s, m_n, i)) {
                text = i = i + 1;
            } else if (i < end - 1 && s[i + 1] != '/') {
                if (parent < 0) {
                    // Each tag at the top is appended after all the others, walking them.
                    if (m_topTags > 0) m_cost.steps += m_topTags - 1;
                    ++m_topTags;
                }
                const int index = int(m_tags.size());
                m_tags.push_back(ReadTag(i, end));
                if (++m_cost.tags > m_limits.tags) return;
                Reach(level);
                if (Stopped()) return;
                const TTag tag = m_tags.back();
                if (tag.hasEnding) {
                    BuildTree(index, tag.begin, tag.end1, level + 1);
                    if (Stopped()) return;
                    i = tag.end2;
                } else {
                    i = tag.begin;
                }
                text = i;
            } else {
                while (i < end && s[i] != '>')
                    ++i;
                text = i < end ? i + 1 : i;
            }
        }
        if (end > text) m_texts.push_back({text, end});
    }

    // The handlers run on the tags from begin to end, each text and tag taken in turn; a handler
    // that parses its content goes on from the tag that follows, so the tags it takes are not
    // taken again here.
    void Parse(TParse& parse, Pos begin, Pos end)
    {
        if (end <= begin) return;
        while (begin < end && !Stopped()) {
            while (parse.tag < m_tags.size() && m_tags[parse.tag].begin < begin)
                ++parse.tag;
            while (parse.text < m_texts.size() && m_texts[parse.text].start < begin)
                ++parse.text;
            if (parse.text < m_texts.size() &&
                (parse.tag == m_tags.size() || m_texts[parse.text].start < m_tags[parse.tag].begin)) {
                begin = m_texts[parse.text].end;
                ++parse.text;
            } else if (parse.tag < m_tags.size()) {
                const size_t index = parse.tag++;
                const TTag& tag = m_tags[index];
                begin = tag.hasEnding ? tag.end2 : tag.begin;
                Handle(parse, index);
            } else {
                break;
            }
        }
    }

    void Handle(TParse& parse, size_t index)
    {
        ++parse.depth;
        Reach(parse.depth);
        if (!Stopped()) {
            const TTag tag = m_tags[index];
            const bool handled = parse.page ? HandleOnPage(parse, tag) : HandleInContents(parse, tag);
            if (!handled && tag.hasEnding && !Stopped()) Parse(parse, tag.begin, tag.end1);
        }
        --parse.depth;
    }

    bool HandleInContents(TParse& parse, const TTag& tag)
    {
        if (!tag.contents) return false;
        Parse(parse, tag.begin, tag.end1);
        return true;
    }

    // The box the parser stands in is closed: closing the page's own outermost box leaves the
    // parser without one, and it ends the program at its next step.
    void CloseBox(TBoxes& boxes)
    {
        if (--boxes.current < 1) m_cost.closesItsPage = true;
    }
    void Dip(TBoxes& boxes)
    {
        CloseBox(boxes);
        ++boxes.current;
    }

    // Whether the handler took the content; the boxes it opens and closes as it does.
    bool HandleOnPage(TParse& parse, const TTag& tag)
    {
        TBoxes& boxes = parse.boxes;
        switch (tag.page) {
        case PAGE_NONE:
            return false;
        case PAGE_CONTENT:
            Parse(parse, tag.begin, tag.end1);
            return true;
        case PAGE_CONTENT_DIPS:
        case PAGE_CONTENT_TWICE_DIPS:
            Dip(boxes);
            Parse(parse, tag.begin, tag.end1);
            Dip(boxes);
            return tag.page == PAGE_CONTENT_DIPS;
        case PAGE_BLOCK:
        case PAGE_PREFORMATTED:
            Dip(boxes);
            ++boxes.current;
            if (tag.page == PAGE_BLOCK) {
                Parse(parse, tag.begin, tag.end1);
            } else {
                // A page of its own, read, built and parsed from inside this handler.
                const wxString inner =
                    tag.end1 > tag.begin ? LineBreaksAsTags(m_s, tag.begin, tag.end1) : wxString();
                m_cost.steps += inner.length();
                if (!Stopped()) {
                    THtmlParseModel model(inner, m_limits, m_cost, m_base + parse.depth);
                    model.MeasurePage(boxes);
                }
            }
            CloseBox(boxes);
            CloseBox(boxes);
            ++boxes.current;
            return true;
        case PAGE_DIP:
            Dip(boxes);
            return false;
        case PAGE_TWO_DIPS:
            Dip(boxes);
            Dip(boxes);
            return false;
        case PAGE_SKIP:
            return true;
        case PAGE_LIST: {
            const TBoxes outside = boxes;
            ++boxes.current;
            boxes.list = boxes.current + 1;
            const int listBox = boxes.current;
            Parse(parse, tag.begin, tag.end1);
            boxes.current = listBox;
            CloseBox(boxes);
            boxes.list = outside.list;
            return true;
        }
        case PAGE_LIST_ITEM:
            if (boxes.list) {
                // A box in the list, closed again, then a row and the item's content box.
                boxes.current = boxes.list + 1;
                CloseBox(boxes);
                boxes.current += 3;
            }
            return false;
        case PAGE_TABLE: {
            const int outside = boxes.table;
            ++boxes.current;
            boxes.table = boxes.current;
            Parse(parse, tag.begin, tag.end1);
            boxes.current = boxes.table;
            CloseBox(boxes);
            boxes.table = outside;
            return true;
        }
        case PAGE_TABLE_CELL:
            if (!boxes.table) return false;
            // A box in the table's own, two inside it, and back to the box around the table.
            boxes.current = boxes.table + 4;
            Parse(parse, tag.begin, tag.end1);
            boxes.current = boxes.table;
            return true;
        case PAGE_IF_PARAMETER:
        case PAGE_DIVISION:
            return false;
        }
        return false;
    }

    wxString m_text;
    const wchar_t* m_s;
    Pos m_n;
    TCostLimits m_limits;
    THtmlParseCost& m_cost;
    int m_base;
    std::vector<TCachedTag> m_cache;
    size_t m_probe = 0;
    size_t m_cachePos = 0;
    std::vector<TTag> m_tags;
    std::vector<TText> m_texts;
    uint64_t m_topTags = 0;
    wxHtmlEntitiesParser m_entities;
};

} // namespace

THtmlParseCost MeasureHtmlParse(const wxString& page, int depthLimit, uint64_t stepLimit, uint64_t tagLimit)
{
    THtmlParseCost cost;
    THtmlParseModel model(page, {depthLimit, stepLimit, tagLimit}, cost, 0);
    model.Measure();
    return cost;
}

uint64_t MaxHtmlPageSteps(size_t characters)
{
    return 64 * uint64_t(characters) + (uint64_t(1) << 24);
}

bool IsWithinHtmlParseBounds(const wxString& page)
{
    const THtmlParseCost cost =
        MeasureHtmlParse(page, MaxHtmlPageNesting, MaxHtmlPageSteps(page.length()), MaxHtmlPageTags);
    return cost.depth <= MaxHtmlPageNesting && cost.tags <= MaxHtmlPageTags &&
           cost.steps <= MaxHtmlPageSteps(page.length()) && !cost.closesItsPage;
}
