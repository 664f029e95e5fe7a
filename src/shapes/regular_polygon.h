// The regular polygon: a polygon whose points are generated from a centre, a radius and a number
// of sides (3 to 20); it turns about its centre.
#pragma once

#include "shapes/polygon.h"

// The number of sides the next creation offers; 3 at start, not saved.
extern int LastNumberOfSides;

// Asks for a number of sides from 3 to 20, offering sides; changes it only when confirmed.
bool AskNumberOfSides(int& sides);

class TDataPolygoneReg : public TDataPolygone
{
public:
    static constexpr int32_t kVersion = 2;
    static constexpr int kMinSides = 3;
    static constexpr int kMaxSides = 20;

    TDataPolygoneReg(const wxPoint& centre, int radius, int sides);
    TDataPolygoneReg();

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool CanMoveBy(const TRect* limit, int dx, int dy) const override;
    bool CanResizeBy(const TRect* limit, int dx, int dy) const override;
    bool MoveBy(int dx, int dy) override;
    bool ResizeBy(int dx, int dy) override;
    void MoveTo(int x, int y) override;
    wxPoint GetPivot() const override;
    void GetBounds(TRect* out, int mode) const override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    TData* Clone(TData* target, int flag) const override;
    int PlaceAt(const TRect& target, int mode) override;
    // A radius change always shows in the bounds.
    bool ChangeShowsInBounds(int /*command*/) const override { return true; }

    // keep: only the bounds anew. Otherwise the points anew with that many sides (0: as many as
    // now); a count outside 3 to 20 changes nothing.
    void UpdatePoints(bool keep, int sides);
    // The radius change of a drag step; 0 refuses the step.
    int GetRadiusDelta(int dx, int dy) const;
    wxPoint GetCentre() const { return centre; }
    int GetRadius() const { return radius; }

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

private:
    wxPoint centre{0, 0};
    int32_t radius = 0;
};
