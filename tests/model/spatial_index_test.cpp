// The document's area and point queries go through its index of drawn bounds; whatever the
// changes, they must answer exactly what a scan of the whole list answers.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "base/command_ids.h"
#include "manager_test_util.h"
#include "model/geometry.h"
#include "model/pen.h"

namespace {

// Drawn bounds in the given mode, normalized so the corners are ordered; the area scan and the
// edge probes use these.
TRect Drawn(const TData* object, int mode = BOUNDS_ROTATED_WIDE)
{
    TRect bounds;
    object->GetBounds(&bounds, mode);
    bounds.Normalize();
    return bounds;
}

// The answers of a scan of the whole list, as the document gave them before it had an index.
std::vector<TData*> ScanArea(const TDataManager& document, const TRect& area)
{
    // Objects are collected in list order, so the index must match that order, not only the same
    // set.
    std::vector<TData*> out;
    for (int i = 0; i < document.GetCount(); ++i)
        if (Drawn(document.GetObject(i)).Intersects(area)) out.push_back(document.GetObject(i));
    return out;
}

std::vector<TData*> ScanInside(const TDataManager& document, const TRect& band)
{
    std::vector<TData*> out;
    for (int i = 0; i < document.GetCount(); ++i) {
        TRect bounds;
        // Containment uses BOUNDS_ROTATED without normalizing, unlike the wide mode ScanArea
        // intersects with.
        document.GetObject(i)->GetBounds(&bounds, BOUNDS_ROTATED);
        if (bounds.IsInside(band)) out.push_back(document.GetObject(i));
    }
    return out;
}

std::vector<TData*> ScanHits(const TDataManager& document, const wxPoint& p, uint16_t mask)
{
    std::vector<TData*> out;
    for (int i = 0; i < document.GetCount(); ++i) {
        TData* object = document.GetObject(i);
        // An object counts only if HitTest accepts the point and its layer shares a bit with the
        // mask.
        if (object->HitTest(p.x, p.y) && (object->GetLayer() & mask)) out.push_back(object);
    }
    return out;
}

TData* ScanSmallest(const TDataManager& document, const wxPoint& p, uint16_t mask)
{
    TData* best = nullptr;
    int32_t bestArea = 0;
    for (TData* object : ScanHits(document, p, mask)) {
        // Areas are compared after truncation to int, and only a strictly smaller one replaces the
        // best, so on a tie the earliest object in the list wins.
        const int32_t area = TruncateToInt(object->GetArea());
        if (!best || area < bestArea) {
            best = object;
            bestArea = area;
        }
    }
    return best;
}

class IndexAgreesWithScan : public ::testing::Test
{
protected:
    Document doc;
    // A fixed seed makes every run create the same objects and changes, so a failing step repeats.
    std::mt19937 random{20261215};

    // Both ends are included.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    TData* NewObject()
    {
        TData* object;
        // Kind 0 (one draw in 20) makes a large box, kind 1 a box far out near the int limits, and
        // the other 18 make small boxes around the query range.
        const int kind = Uniform(0, 19);
        if (kind == 0) {
            object = MakeBox(Uniform(-3000, 3000), Uniform(-3000, 3000), Uniform(2000, 9000),
                             Uniform(2000, 9000)); // spans many fine cells
        } else if (kind == 1) {
            // Bounds far from the queried range must be excluded or included exactly as the scan
            // decides, even at these magnitudes.
            object = MakeBox(INT32_MIN / 2 + Uniform(0, 10), INT32_MAX / 4, INT32_MAX / 2, 5); // far out
        } else {
            object = MakeBox(Uniform(-200, 1200), Uniform(-200, 900), Uniform(0, 120), Uniform(0, 80));
        }
        // Only small boxes are turned, about one in four, which changes the rotated bounds both
        // scans use.
        if (kind > 1 && Uniform(0, 3) == 0) object->angle = Uniform(1, 359);
        object->SetPen(TPen(*wxBLACK, Uniform(0, 6), wxPENSTYLE_SOLID));
        // Each object sits on one layer bit from 1 to 8, so the point-query masks pick out
        // subsets.
        object->SetLayer(static_cast<uint16_t>(1 << Uniform(0, 3)));
        return object;
    }
    // Needs a non-empty list; RandomChange calls it only once the list holds at least five
    // objects.
    TData* AnyObject() { return doc.manager->GetObject(Uniform(0, doc.manager->GetCount() - 1)); }
    std::unique_ptr<TDataGroup> AnySelection()
    {
        auto group = std::make_unique<TDataGroup>();
        const int n = Uniform(2, 6);
        for (int i = 0; i < n; ++i) {
            TData* object = AnyObject();
            bool taken = false;
            // Repeated picks are skipped, so the group holds each object once and ends with one to
            // six members.
            for (int j = 0; j < group->GetCount(); ++j)
                taken = taken || group->GetChild(j) == object;
            if (!taken) group->Add(object);
        }
        return group;
    }

    // One change of any kind the document makes, or an undo or redo of one.
    void RandomChange()
    {
        TDataManager& m = *doc.manager;
        const int count = m.GetCount();
        // With fewer than five objects only additions happen, so deletions, edits and reorders
        // always have objects to choose from.
        const int step = count < 5 ? 0 : Uniform(0, 11);
        switch (step) {
        case 0:
        case 1:
            m.AddObject(NewObject(), NOTIFY_ADDED, true, true);
            break;
        case 2: {
            auto pair = std::make_unique<TDataGroup>();
            pair->Add(NewObject());
            pair->Add(NewObject());
            m.AddObject(pair.get(), NOTIFY_ADDED, true, true);
            pair->Clear();
            break;
        }
        case 3:
            m.DeleteObject(AnyObject());
            break;
        case 4:
            // The selection is a temporary group of objects already in the document.
            m.DeleteObject(AnySelection().get());
            break;
        case 5:
        case 6: {
            // Move, resize, turn or widen the pen through the edit path, as the canvas does.
            const int how = Uniform(0, 3), d = Uniform(-300, 300);
            // The lambda is stored in doc.observer and runs later inside EditObject, so it
            // captures how and d by value; it returns 1.
            doc.observer.edit = [how, d](TData* object, int) {
                auto one = [how, d](TData* o) {
                    if (how == 0) o->MoveBy(d, -d / 2);
                    if (how == 1) o->ResizeBy(d / 3, d / 4);
                    // Adding 360 keeps the sum positive for d down to -300: angle 10 and d = -300
                    // give 70.
                    if (how == 2) o->angle = (o->angle + d + 360) % 360;
                    // The pen width becomes |d| % 9, from 0 to 8.
                    if (how == 3) o->SetPen(TPen(*wxBLACK, std::abs(d) % 9, wxPENSTYLE_SOLID));
                };
                if (TDataGroup* group = TDataGroup::AsPlainGroup(object))
                    for (int i = 0; i < group->GetCount(); ++i)
                        one(group->GetChild(i));
                else
                    one(object);
                return 1;
            };
            if (step == 5)
                m.EditObject(AnyObject(), &doc.observer, 1);
            else
                m.EditObject(AnySelection().get(), &doc.observer, 1);
            break;
        }
        case 7: {
            auto selection = AnySelection();
            // Half the reorders act on a selection group, half on a single object.
            TData* target = Uniform(0, 1) ? static_cast<TData*>(selection.get()) : AnyObject();
            switch (Uniform(0, 3)) {
            case 0:
                m.BringToTop(target, false);
                break;
            case 1:
                m.Raise(target, false);
                break;
            case 2:
                m.Lower(target, false);
                break;
            default:
                m.BringToBottom(target, false);
            }
            break;
        }
        case 8:
        case 9:
            // Steps 8 and 9 undo and step 10 redoes, so undo is twice as likely and undo stacks
            // grow and shrink.
            m.UndoLast();
            break;
        case 10:
            m.RedoNext();
            break;
        default:
            // An object changed outside the edit path and announced.
            AnyObject()->MoveBy(Uniform(-50, 50), Uniform(-50, 50));
            // The last object, the first one and then every object are announced, so some notices
            // are repeated and many name objects that did not move.
            m.NotifyObservers(m.GetObject(count - 1), NOTIFY_AFTER_CHANGE);
            m.NotifyObservers(m.GetObject(0), NOTIFY_AFTER_CHANGE);
            for (int i = 0; i < m.GetCount(); ++i)
                m.NotifyObservers(m.GetObject(i), NOTIFY_AFTER_CHANGE);
        }
    }

    void ExpectAgreement(int step)
    {
        const TDataManager& m = *doc.manager;
        std::vector<TData*> found;
        // Six area queries: the first covers everything, the rest are random rectangles around the
        // small boxes.
        for (int q = 0; q < 6; ++q) {
            TRect area(Uniform(-400, 1300), Uniform(-400, 1000), Uniform(0, 500), Uniform(0, 400));
            if (q == 0) area = TRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX); // covers all
            // found is reused across queries, so each query must replace its contents for the
            // comparison to hold.
            m.FindObjectsInArea(area, found);
            ASSERT_EQ(found, ScanArea(m, area)) << "area query, step " << step;
            m.FindObjectsInside(area, found);
            ASSERT_EQ(found, ScanInside(m, area)) << "inside query, step " << step;
        }
        for (int q = 0; q < 12; ++q) {
            wxPoint p(Uniform(-300, 1300), Uniform(-300, 1000));
            // On odd queries, if objects exist, the point lies within a few units of the left or
            // right edge of a drawn box.
            if (m.GetCount() > 0 && q % 2) {
                // On and just around the edges of an object, where rounding decides.
                const TRect d = Drawn(m.GetObject(Uniform(0, m.GetCount() - 1)));
                p = wxPoint(Uniform(0, 1) ? d.x1 + Uniform(-3, 1) : d.x2 + Uniform(-1, 3),
                            Uniform(d.y1 - 3, d.y2 + 3));
            }
            // Masks 1 to 15 cover every non-empty mix of the four layer bits.
            const uint16_t mask = static_cast<uint16_t>(Uniform(1, 15));
            // The pick must be the smallest hit by truncated area, with ties going to the earliest
            // in list order.
            ASSERT_EQ(m.FindObjectAt(p, mask), ScanSmallest(m, p, mask)) << "pick, step " << step;
            TDataGroup hits;
            // All hits come back as children of the group, expected in list order.
            m.CollectObjectsAt(&hits, p, mask);
            std::vector<TData*> collected;
            for (int i = 0; i < hits.GetCount(); ++i)
                collected.push_back(hits.GetChild(i));
            ASSERT_EQ(collected, ScanHits(m, p, mask)) << "all hits, step " << step;
        }
    }
};

TEST_F(IndexAgreesWithScan, AfterEveryChangeAndItsUndo)
{
    // Sixty objects to start; even and odd indices give the last AddObject argument both values.
    for (int i = 0; i < 60; ++i)
        doc.manager->AddObject(NewObject(), NOTIFY_ADDED, true, i % 2 == 0);
    for (int step = 0; step < 600; ++step) {
        RandomChange();
        ExpectAgreement(step);
        // Stops at the first failed assertion so later steps do not add follow-on failures.
        if (HasFatalFailure()) return;
    }
}

TEST_F(IndexAgreesWithScan, AfterTheListIsClearedAndFilledAgain)
{
    TDataManager& m = *doc.manager;
    std::vector<TData*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(NewObject());
        m.AddToList(objects.back());
    }
    ExpectAgreement(0); // builds the index
    m.ClearList();
    std::vector<TData*> found;
    // After ClearList a query counts nothing; the objects stay alive in the vector for refilling.
    EXPECT_EQ(m.FindObjectsInArea(TRect(-500, -500, 3000, 3000), found), 0);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        m.AddToList(*it);
    // The list is refilled in reverse, so the answers must follow the new order.
    ExpectAgreement(1);
    m.RemoveFromList(objects[3]);
    // The removed object is deleted here, so no later query may return it.
    delete objects[3];
    ExpectAgreement(2);
}

TEST(SpatialIndex, AutomaticTextsAloneGetTheFieldBroadcastInListOrder)
{
    struct TCounting : TData
    {
        std::vector<int>* log;
        int id;
        TCounting(std::vector<int>* l, int i) : log(l), id(i) {}
        int HandleMessage(int code, int, int, void*) override
        {
            log->push_back(id);
            // The text grew: it must be found where it is drawn now.
            x2 += code == ID_UPDATE_FIELDS ? 500 : 0;
            return 1;
        }
    };
    Document doc;
    std::vector<int> log;
    std::vector<TCounting*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(new TCounting(&log, i));
        objects.back()->MoveBy(i * 30, 0);
        // Objects 1, 3 and 5 are marked as field texts.
        if (i % 2) objects.back()->SetFlag(DATA_FIELD_TEXT, true);
        doc.manager->AddObject(objects.back(), NOTIFY_ADDED, true, false);
    }
    // Moving object 5 to the bottom puts it first in list order, hence 5, 1, 3 in the log.
    doc.manager->BringToBottom(objects[5], true);
    // Only the three flagged objects get the message, and the call returns that count.
    EXPECT_EQ(doc.manager->BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr), 3);
    EXPECT_EQ(log, (std::vector<int>{5, 1, 3}));
    std::vector<TData*> found;
    // Each handled text grew 500 to the right, so a small area at x 400 finds only those three, in
    // list order.
    doc.manager->FindObjectsInArea(TRect(400, 0, 10, 10), found);
    EXPECT_EQ(found, (std::vector<TData*>{objects[5], objects[1], objects[3]}));
}

} // namespace
