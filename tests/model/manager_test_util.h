// A document with its undo stack and a recording observer, shared by the manager tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/data.h"
#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/undo.h"

// Records every Notify as an (object, code) pair in arrival order, and answers Edit through edit
// when a test sets it, else with 0.
class RecordingObserver : public TDataManaged
{
public:
    void Notify(TData* object, int code) override { notices.emplace_back(object, code); }
    int Edit(TData* object, int command) override { return edit ? edit(object, command) : 0; }

    std::vector<std::pair<TData*, int>> notices;
    std::function<int(TData*, int)> edit;
};

// The box spans x to x + width and y to y + height, on layer 8 unless another layer is given.
inline TData* MakeBox(int x, int y, int width, int height, uint16_t layer = 8)
{
    auto* box = new TData();
    box->x1 = x;
    box->y1 = y;
    box->x2 = x + width;
    box->y2 = y + height;
    box->SetLayer(layer);
    return box;
}

// The members are built in declaration order, so the stack, the manager and the observer all exist
// before the constructor links them.
struct Document
{
    DModuleUndo stack{32};
    std::unique_ptr<TDataManager> manager = std::make_unique<TDataManager>();
    RecordingObserver observer;

    Document()
    {
        manager->SetUndoModule(&stack, UNDO_MODULE_MANAGER);
        manager->AddObserver(&observer);
        observer.SetManager(manager.get());
    }
    ~Document()
    {
        // DeleteAll runs in the body, while the observer and the undo stack are still alive. It is
        // skipped when a test has reset manager.
        if (manager) manager->DeleteAll();
    }

    // Lists the objects in the manager's index order, from 0 up to GetCount.
    std::vector<TData*> Order() const
    {
        std::vector<TData*> out;
        for (int i = 0; i < manager->GetCount(); ++i)
            out.push_back(manager->GetObject(i));
        return out;
    }
};

// A selection group of document objects (shares them).
inline std::unique_ptr<TDataGroup> Selection(std::initializer_list<TData*> members)
{
    auto group = std::make_unique<TDataGroup>();
    for (TData* member : members)
        group->Add(member);
    return group;
}
