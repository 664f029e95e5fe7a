// Symbols: a named drawing kept once in a document (the definition, kept in the document's
// symbol list) and placed any number of times (the instances, ordinary document objects that
// refer to their definition by name).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/data.h"
#include "model/data_group.h"
#include "model/tstring.h"

class TDataManager;

// How deep instances may nest inside definitions when drawn, measured or exploded. Files can
// hold deeper (or cyclic) nestings; past this depth an instance draws as its outline.
constexpr int kMaxSymbolDepth = 32;
// Most objects one definition may draw, its instances expanded at every depth. A definition that
// would draw more is refused on adding and on reading, so that a small file cannot make a paint
// run for hours.
constexpr uint64_t kMaxSymbolExpansion = 1000000;
// The definition: a group that owns its members, stored relative to its origin.
class TDataGroupSymbol : public TDataGroup
{
public:
    static constexpr int32_t kVersion = 1;

    TDataGroupSymbol();
    // Deletes the members.
    ~TDataGroupSymbol() override;

    // Enters Create as the factory of the definition kind, then registers the group.
    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    // The rotated bounds of the members are measured once and kept until a definition changes.
    void GetBounds(TRect* out, int mode) const override;
    // Drops the kept bounds of every definition. The definition's own changes and the manager's
    // symbol operations call it; so does whoever edits a member of a definition in place.
    static void NoteChange();
    struct TDrawnMeasure
    {
        uint64_t objects = 0;
        uint64_t work = 0;
    };
    // How many objects drawing the definition draws, its instances expanded (an instance past
    // the depth guard or without definition counts as its outline), and what drawing them costs;
    // kept like the bounds.
    TDrawnMeasure GetDrawnMeasure() const;
    uint64_t GetDrawnCount() const { return GetDrawnMeasure().objects; }
    // What drawing them costs (model/draw_work.h), measured and kept with their count.
    uint64_t GetDrawWork() const override { return GetDrawnMeasure().work; }

    const TString& GetName() const { return name; }
    // False and unchanged for an empty text.
    bool SetName(const wxString& text);
    bool HasName(const wxString& text) const { return name == text; }
    // Changes with every rename of any definition, so that name indexes know when to rebuild.
    static uint64_t GetNameVersion();

    // The instance members (nested plain groups included), all of them for an empty name.
    int CountInstances(const wxString& instanceName) const;
    // The names the instance members use (members of nested groups and definitions included),
    // in member order; with drawn, the number of the other objects drawn among them.
    void CollectUsedNames(std::vector<wxString>& out, uint64_t* drawn = nullptr) const;
    bool RenameSymbol(const wxString& oldName, const wxString& newName);
    bool UpdateInstances(const wxString& changedName);
    // Clones of the selection's members, moved to the definition's origin; the number appended.
    int BuildFrom(const TDataGroup* selection);

protected:
    void OnMembersChanged() override;

private:
    TString name;
    // The kept members' bounds, for BOUNDS_ROTATED_WIDE and BOUNDS_ROTATED.
    mutable uint64_t m_boundsGeneration = 0;
    mutable TRect m_keptBounds[2];
    mutable bool m_kept[2] = {false, false};
    mutable uint64_t m_countGeneration = 0;
    mutable TDrawnMeasure m_drawn;
    // What was measured where the depth guard cut the nesting short depends on the depth it was
    // measured at: it is kept for that depth, so that each definition is measured once a depth
    // however often the levels above use it.
    struct TKeptAtDepth
    {
        uint64_t countGeneration = 0;
        TDrawnMeasure drawn;
        uint64_t boundsGeneration[2] = {0, 0};
        TRect bounds[2];
    };
    mutable std::unique_ptr<TKeptAtDepth[]> m_keptAtDepth;
    TKeptAtDepth& KeptAtDepth() const;
};

// An instance: draws its definition's members moved to its rectangle and turned by its angle
// about its reference point.
class TDataSymbol : public TData
{
public:
    static constexpr int32_t kVersion = 1;

    // A blank instance for the record reader.
    TDataSymbol();
    // At (x, y), refitted to the definition of that name when the manager knows it.
    TDataSymbol(TDataManager* manager, int x, int y, const wxString& symbolName);
    ~TDataSymbol() override;
    // How many instances exist, in every document: with none, no page draws through one and the
    // count of what a page draws need not look at its objects.
    static int GetLiveCount();

    // Enters the instance factory, then registers the definition and the group.
    static void Register();
    // Without a view a blank instance; with one, the user chooses a symbol and places it.
    static TStreamable* Create(TClient* view, const wchar_t* option);

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    bool IsKindOf(int kind) const override;
    // Also a step that brings a centre lying off the limit nearer to it.
    bool CanMoveBy(const TRect* limit, int dx, int dy) const override;
    wxPoint GetPivot() const override;
    void GetBounds(TRect* out, int mode) const override;
    void SetOwner(TClient* view) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    int HandleMessage(int code, int a, int b, void* data) override;
    void SetLayer(uint16_t newLayer) override;
    uint16_t GetLayer() const override;
    TData* Clone(TData* target, int flag) const override;
    uint64_t GetCommandMask() const override;
    // Explode is answered for the document to carry out; Reference Point changes the definition
    // and records its own undo entry, so it answers 0.
    int DoCommand(TClient* view, int command) override;

    // PLACE_MOVE puts the reference point on target's top-left corner.
    virtual void PlaceAt(const TRect& target, int mode);

    const TString& GetName() const { return name; }
    bool SetName(const wxString& text);
    // False when the instance has no name.
    bool HasName(const wxString& text) const { return !name.empty() && name == text; }
    void Rename(const wxString& oldName, const wxString& newName);

    void SetManager(TDataManager* newManager) { manager = newManager; }
    TDataManager* GetManager() const { return manager; }
    TDataGroupSymbol* GetDefinition() const;
    void GetReference(int& x, int& y) const
    {
        x = referenceX;
        y = referenceY;
    }
    void SetReference(int x, int y)
    {
        referenceX = x;
        referenceY = y;
    }

    // The objects drawing the instance draws (see TDataGroupSymbol::GetDrawnMeasure) and what
    // drawing them costs, with the instance's own share; an instance without definition draws its
    // outline.
    TDataGroupSymbol::TDrawnMeasure GetDrawnMeasure() const;
    uint64_t GetDrawnCount() const { return GetDrawnMeasure().objects; }
    uint64_t GetDrawWork() const override { return GetDrawnMeasure().work; }
    // Draws the frame and the name whatever the definition, as a paint that would draw too much
    // otherwise decides (TDataManager::BoundPageDrawing).
    bool DrawFrame(wxGCDC* dc, int mode, TPage* page);
    // Takes the definition's size and reference offset, keeping the reference point in place.
    void Refit();
    // Appends clones of the definition's members placed and turned as the instance draws them;
    // the number appended.
    int Explode(TDataGroup* out);

private:
    void DrawOutline(wxGCDC* dc, bool withName);
    bool DrawAs(wxGCDC* dc, int mode, int code, TPage* page, bool asFrame);

    TString name;
    int32_t referenceX = 0;
    int32_t referenceY = 0;
    TDataManager* manager = nullptr; // not owned
};
