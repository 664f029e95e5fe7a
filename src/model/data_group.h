// A drawing object made of other drawing objects: the container of a multiple selection, of the
// copy buffer and of undo states, and the base of symbol definitions. A group refers to its
// members and never deletes them itself (DeleteAll does so on request).
#pragma once

#include <cstdint>

#include "model/data.h"
#include "model/datalist.h"

class TDataGroup : public TData
{
public:
    static constexpr int32_t kVersion = 2;
    // How deep group records may nest in a file. A deeper record is refused (see Read).
    static constexpr int kMaxReadDepth = 64;

    TDataGroup();
    // The group copy: the source's kind, DATA_GROUP state, reference offset and member pointers
    // (shared, not cloned); the rectangle, pen, brush and layer are those of a new object.
    TDataGroup(const TDataGroup& source);
    TDataGroup& operator=(const TDataGroup&) = delete;
    // Frees the member list only.
    ~TDataGroup() override;

    // Enters Create as the factory of the group kind.
    static void Register();
    // A new empty group.
    static TStreamable* Create(TClient* view, const wchar_t* option);

    // Reads the members through the class registry, nested at most kMaxReadDepth groups deep.
    // A record nested deeper makes the whole outermost group record unreadable: the members
    // read so far are deleted, the stream is put back at the start of the record and
    // WasReadRefused answers true.
    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool MoveBy(int dx, int dy) override;
    // Every member by the same amounts (not scaled), then the group's own rectangle.
    bool ResizeBy(int dw, int dh) override;
    void GetBounds(TRect* out, int mode) const override;
    void SetOwner(TClient* view) override;
    // A ghost draws only the members the device shows, or the group's frame when they would cost
    // more than kMaxGhostDrawWork (model/draw_work.h): it is drawn again at every step of a drag.
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    // The members' work, as they are drawn.
    uint64_t GetDrawWork() const override;
    // Passes the message on to the members and answers 0.
    int HandleMessage(int code, int a, int b, void* data) override;
    // What at least one member offers, among the properties a selection can set.
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    // Into a group with members: member i into target member i where the kinds agree. Into an
    // empty group (or a new one): clones of every member, which the target then holds.
    TData* Clone(TData* target, int flag) const override;
    // Every member turns about centre; the group then encloses them again, its reference point
    // turned with them.
    void TurnAbout(int angle, const wxPoint& centre) override;

    // Mode PLACE_MOVE puts the reference point on target's top-left corner, moving the members;
    // other modes place the group's own rectangle only.
    virtual bool PlaceAt(const TRect& target, int mode);
    virtual void SetChildrenColour(int which, const wxColour& colour);
    // Each member keeps its own line colour and takes the width, style, join and cap.
    virtual void SetChildrenPen(const TPen& newPen);
    virtual void SetChildrenBrush(const TBrush& newBrush);
    virtual void SetChildrenLayer(uint16_t mask);
    virtual uint16_t GetChildrenLayers() const;

    // False for null, for the group itself, or when the list cannot grow.
    bool Add(TData* member);
    void Remove(TData* member)
    {
        members.Remove(member);
        OnMembersChanged();
    }
    // Empties the list; deletes nothing.
    void Clear()
    {
        members.Clear();
        OnMembersChanged();
    }
    // Deletes every member in order, then empties the list.
    void DeleteAll();
    TData* GetChild(int index) { return members.Get(index); }
    const TData* GetChild(int index) const { return members.Get(index); }
    int GetCount() const { return members.GetCount(); }

    // The object as a plain group (kind 34), null for anything else (symbol definitions too).
    static TDataGroup* AsPlainGroup(TData* object);
    // Deletes an object that owns what it holds: for a plain group, its members at every depth
    // first (a definition deletes its own members).
    static void DeleteOwned(TData* object);

    // The reference point relative to the top-left corner.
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

    // The union of the members' bounds in that mode; false for an empty group.
    bool GetChildrenBounds(TRect& out, int mode) const;
    // How many members answered the message with non-zero.
    int SendToChildren(int code, int a, int b, void* data);
    void SetChildrenFlag(uint16_t mask, bool on);

    bool WasReadRefused() const { return readRefused; }

protected:
    // After the group changed its members or moved, resized or restyled them.
    virtual void OnMembersChanged() {}

    TDataList members;
    int32_t referenceX = 0;
    int32_t referenceY = 0;

private:
    bool DrawGhost(wxGCDC& dc, int code, TPage* page);

    bool readRefused = false;
};
