// The observer side of a document: told of every change, and asked to run interactive commands
// on objects. The canvas is the one observer of its document.
#pragma once

class TClient;
class TData;
class TDataManager;

// Codes of TDataManaged::Notify.
enum : int
{
    NOTIFY_ADDED = 2,
    NOTIFY_REMOVED = 3,
    NOTIFY_BEFORE_CHANGE = 4,
    NOTIFY_AFTER_CHANGE = 5,
    NOTIFY_ORDER_CHANGED = 6,
    NOTIFY_SYMBOL_ADDED = 8,
    NOTIFY_SYMBOL_REFERENCE_MOVED = 11,
    NOTIFY_SYMBOL_RENAMED = 12,
    NOTIFY_SYMBOL_CREATED = 13,
    NOTIFY_SYMBOL_CREATE_UNDONE = 14,
    NOTIFY_SYMBOL_DELETE_UNDONE = 15,
    NOTIFY_SYMBOL_IMPORT_UNDONE = 16,
    NOTIFY_SYMBOL_CREATE_REDONE = 17,
    NOTIFY_SYMBOL_DELETE_REDONE = 18,
    NOTIFY_SYMBOL_IMPORT_REDONE = 19,
    NOTIFY_SYMBOLS_IMPORTED = 20,
};

class TDataManaged
{
public:
    virtual ~TDataManaged() = default;

    // The document reports a change of the object; code is one of NOTIFY_*.
    virtual void Notify(TData* object, int code) = 0;
    // Runs an interactive command on the object; the command carried out, 0 for none.
    virtual int Edit(TData* object, int command) = 0;

    void SetManager(TDataManager* manager) { m_manager = manager; }
    TDataManager* GetManager() const { return m_manager; }

private:
    TDataManager* m_manager = nullptr; // not owned
};

// How a view is seen as an observer of a document. The canvas installs the lookup when it
// starts; until then a view has no observer side and GetViewObserver answers null.
using TViewObserverLookup = TDataManaged* (*)(TClient* view);
void SetViewObserverLookup(TViewObserverLookup lookup);
TDataManaged* GetViewObserver(TClient* view);
