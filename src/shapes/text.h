// The text block: a text in one font and one colour, wrapped into its frame or kept on one line,
// each line aligned left, centred or right, with a line spacing, turned about its top-left corner.
#pragma once

#include <cstdint>

#include "model/data.h"
#include "model/font.h"
#include "model/text_layout.h"
#include "model/tstring.h"

// Layout modes; only the first two are stored.
enum : int
{
    TEXT_LAYOUT_WRAP = 0,
    TEXT_LAYOUT_SINGLE_LINE = 1,
    TEXT_LAYOUT_REMEASURE = 2, // the kept words measured again, line breaks kept
};

// The alignment in the low two bits of the alignment flags; 3 draws as left.
enum : int
{
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_CENTRE = 1,
    TEXT_ALIGN_RIGHT = 2,
};
constexpr uint16_t TEXT_ALIGN_MASK = 3;

// SetBounds mode of a text: the frame is copied and the text wrapped again into its width.
constexpr int PLACE_REWRAP = 4;

class TDataTexte : public TData
{
public:
    static constexpr int32_t kVersion = 8;
    static constexpr int kInitialWidth = 200;
    static constexpr int kInitialHeight = 20;
    static constexpr int kMinLineSpacing = 50;
    static constexpr int kMaxLineSpacing = 200;

    // A 200 x 20 frame at (x, y), transparent brush, the default text colour and font, no text.
    TDataTexte(int x = 0, int y = 0);
    ~TDataTexte() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    void SetBounds(const TRect& target, int mode) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    // Its share and its glyphs.
    uint64_t GetDrawWork() const override;
    int HandleMessage(int code, int a, int b, void* data) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    TData* Clone(TData* target, int flag) const override;
    int ShowInformation(TClient* view) override;
    // The common status text, and the angle when there is room for it.
    bool ShowStatus(TClient* view, TData* reference, int command) override;

    // Lays the text out in the mode and makes the frame fit the lines.
    void UpdateLayout(int mode);
    int SetText(const wxString& newText);
    int SetFont(const TFont& newFont);
    void SetLayoutMode(uint16_t mode) { layoutMode = mode; }
    int SetAlignment(uint16_t value);
    int GetAlignment() const { return alignFlags & TEXT_ALIGN_MASK; }
    void SetLineSpacing(uint16_t percent) { lineSpacing = percent; }
    // 0 when the text equals the string.
    int CompareText(const wxString& other) const { return text == other ? 0 : 1; }

    const TString& GetText() const { return text; }
    const TFont& GetFont() const { return font; }
    const TTextLayout& GetLayout() const { return layout; }
    uint16_t GetLayoutMode() const { return layoutMode; }
    uint16_t GetAlignFlags() const { return alignFlags; }
    uint16_t GetLineSpacing() const { return lineSpacing; }
    // Distance between line tops: the line height times the spacing, in whole pixels.
    int GetLineStep() const;

    // The line spacing asked in percent; false when cancelled.
    bool RunLineSpacingDialog(TClient* view);

protected:
    // Position, Size (the font scaled), Angle and Frame Text (wrapped anew) by dragging a frame.
    int EditFrame(TClient* view, int command);
    // Copies the text's fields into target (a text) and lays the copy out.
    void CloneText(TDataTexte* target) const;

    TTextLayout layout;
    TFont font;
    TString text;
    uint16_t layoutMode = TEXT_LAYOUT_WRAP;
    uint16_t lineSpacing = 100;
    uint16_t alignFlags = 0;
};
