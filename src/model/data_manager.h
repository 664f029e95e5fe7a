// The document: the ordered list of drawing objects, its observers, the undo entries of its
// changes, the copy buffer and the symbol definitions.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/datalist.h"
#include "model/draw_work.h"
#include "model/spatial_index.h"
#include "model/streamable.h"

class DModuleUndo;
class DStreamIn;
class DStreamOut;
class TClient;
class TData;
class TDataGroup;
class TDataGroupSymbol;
class TDataManaged;
class TDataSymbol;
class TUndoData;

class TDataManager : public TStreamable
{
public:
    TDataManager();
    // Deletes the objects, definitions and copy buffer it still holds; not the undo stack.
    ~TDataManager() override;
    TDataManager(const TDataManager&) = delete;
    TDataManager& operator=(const TDataManager&) = delete;

    // Store. A plain group stands for its members: it is never an entry of the list.
    int GetCount() const { return m_objects.GetCount(); }
    TData* GetObject(int index) const { return m_objects.Get(index); }
    const TDataList& GetObjectList() const { return m_objects; }
    // Appends the object, or the members of a plain group; refuses null and symbol definitions
    // (which live in the symbol list only). No notice, no undo entry.
    bool AddToList(TData* object);
    // Removes the object, or the members of a plain group, in one pass. Nothing is deleted.
    bool RemoveFromList(TData* object);
    // For a plain group: whether every member is in the list (true when it has none).
    bool Contains(const TData* object) const;
    void ClearList();
    int RemoveGroupMembers(TDataGroup* group);

    void AddObserver(TDataManaged* observer);
    void RemoveObserver(TDataManaged* observer);
    void NotifyObservers(TData* object, int code);
    void SetUndoModule(DModuleUndo* stack, int moduleId);
    DModuleUndo* GetUndoModule() const { return m_undo; }
    int GetModuleId() const { return m_moduleId; }
    // Clears the undo stack, deletes the copy buffer and every object. Symbols and observers stay.
    int DeleteAll();

    // Changes: 1 when they ran, 0 for a null object (or one the list refuses).
    int AddObject(TData* object, int notifyCode, bool notify, bool undoable);
    int DeleteObject(TData* object);
    bool EditObject(TData* object, TDataManaged* observer, int command);

    // Z-order moves of one object or of the members of a plain group. Everything not moved keeps
    // its relative order, and so do the moved objects among themselves. 1 when the order
    // changed; 0, with no entry and no notice, when nothing moved.
    int BringToTop(TData* object, bool noUndo);
    int Raise(TData* object, bool noUndo);
    int Lower(TData* object, bool noUndo);
    int BringToBottom(TData* object, bool noUndo);
    bool RecordOrderUndo(TData* object, TDataGroup* plainGroup, int type);

    // The object under the point on the layers of the mask with the smallest area (truncated to
    // a whole number); the lowest one among equal areas.
    TData* FindObjectAt(const wxPoint& point, uint16_t layerMask) const;
    int CollectObjectsAt(TDataGroup* out, const wxPoint& point, uint16_t layerMask) const;
    // The objects whose drawn bounds (BOUNDS_ROTATED_WIDE) meet the area, edges included, in list
    // order: what a paint of that area must draw. out is replaced; the answer is its size.
    // Painting, picking and these queries go through an index of the drawn bounds, so they cost
    // what lies in the area. It follows every change the document makes or is told of: an object
    // of the document changed in any other way must be announced with NotifyObservers
    // (NOTIFY_AFTER_CHANGE), as the views need anyway to redraw it.
    int FindObjectsInArea(const TRect& area, std::vector<TData*>& out) const;
    // The objects whose rotated bounds (BOUNDS_ROTATED) lie inside the band, edges included, in
    // list order: the candidates of a rubber-band selection, before its layer tests.
    int FindObjectsInside(const TRect& band, std::vector<TData*>& out) const;
    // Objects answering non-zero count 1, symbol definitions add their answer. Objects are
    // measured again afterwards. A broadcast to DATA_FIELD_TEXT alone reaches the objects that
    // carried that flag when they entered the document or were last notified.
    int BroadcastMessage(uint16_t flagMask, int code, int a, int b, void* data);

    // Stores a clone of the object (null empties the buffer).
    int SetClipObject(const TData* object);
    TData* GetClipObject() const { return m_clip; }

    // Applying an entry: false, with nothing changed, for an entry of another module or one
    // whose objects are not where it needs them.
    bool Undo(TUndoData* entry);
    bool Redo(TUndoData* entry);
    // Undoes (redoes) the next entry of the stack; the stack index moves only when it was applied.
    bool UndoLast();
    bool RedoNext();

    // The document file's object sections: symbol definitions, data version and objects.
    // Definitions and objects flagged DATA_NOT_SAVED are neither counted nor written. 0 when a
    // write to the stream failed (the caller still checks the stream's Close).
    int WriteDocument(DStreamOut& out) const;
    int WriteSymbolsSection(DStreamOut& out) const;
    // The number of definitions written.
    int WriteSymbolRecords(DStreamOut& out) const;
    // The number of objects written.
    int WriteObjects(DStreamOut& out) const;
    // The file's data version: 0 for a file without objects section (no document).
    static int ReadDataVersion(DStreamIn& in);
    static int GetDataVersion();
    // Reads the symbols, then the objects; the number of objects taken. What was left out of a
    // damaged or hostile file is told in GetReadMessages.
    int ReadDocument(DStreamIn& in);
    // How many objects a paint of the whole document draws, instances expanded.
    uint64_t CountDrawnObjects() const;
    // Bounds what one paint of the page draws: in list order, each object counted with the work it
    // draws (an instance with its definition's objects, model/draw_work.h) once per visible layer
    // it is drawn on, the instances that would take the work past most (kMaxPageDrawWork for a
    // paint) are to be drawn as their frames. framed is given them, in the order of their
    // addresses, for that paint alone: two paints of the document decide each for itself. Other
    // objects that would take it past most and draw within a bound of their own
    // (TData::DrawsWithinItsBound) are given in bounded, in the same order, each with the work
    // left for it, kMinObjectDrawWork at least.
    void BoundPageDrawing(uint16_t visibleLayers, uint64_t most, std::vector<const TData*>& framed,
                          std::vector<TObjectDrawBound>* bounded = nullptr) const;
    // Why definitions read since the last ReadDocument were left out, one text each.
    const wxArrayString& GetReadMessages() const { return m_readMessages; }
    // False when the last ReadDocument stopped before the end: a record that could not be created,
    // one cut short by the end of the file, or fewer definitions or object records than the
    // sections count, with the records after it lost.
    bool WasReadWhole() const { return !m_readIncomplete; }
    int ReadSymbolsSection(DStreamIn& in);
    int ReadSymbolRecords(DStreamIn& in, int count);
    // The next record when it is a symbol definition, else null.
    static TStreamable* ReadSymbolRecord(DStreamIn& in);
    // The number of objects taken; records (when given) the number of records read.
    int ReadObjects(DStreamIn& in, int* records = nullptr);

    // Symbols.
    int GetSymbolCount() const { return m_symbols.GetCount(); }
    TDataGroupSymbol* GetSymbol(int index) const { return m_symbols.Get(index); }
    // The first definition of that name, case-sensitive; looked up in an index.
    TDataGroupSymbol* FindSymbol(const wxString& name) const;
    bool GetSymbolNames(wxArrayString& names) const;
    // Appends the definition after notifying NOTIFY_SYMBOL_ADDED. Refuses null, a definition
    // already in the list, one that would contain itself through its instances (at any depth of
    // its members) and one that would draw more than kMaxSymbolExpansion objects; the caller
    // keeps a refused definition. reason tells the user why it was refused.
    bool AddSymbol(TDataGroupSymbol* definition, wxString* reason = nullptr);
    // AddSymbol for many definitions at once, checked together in time linear in the definitions
    // and their members. Answers the refused ones, which the caller keeps, with one reason each.
    std::vector<TDataGroupSymbol*> AddSymbols(const std::vector<TDataGroupSymbol*>& definitions,
                                              wxArrayString* reasons = nullptr);
    // Takes the definition out of the list without deleting it.
    bool RemoveSymbol(TDataGroupSymbol* definition);
    // Takes every definition out of the list, in its order, without deleting them.
    std::vector<TDataGroupSymbol*> TakeSymbols();
    int DeleteAllSymbols();
    // Puts every definition after the definitions its instances use, keeping the list order
    // otherwise. False for an empty list.
    bool SortSymbols();
    int UpdateSymbolUsers(const wxString& name);
    // Renames definitions and instances; 0 and nothing changed when the new name would make a
    // definition contain itself or the new name is empty.
    int ApplySymbolRename(const wxString& oldName, const wxString& newName);
    // Whether the definitions, with the names as they would be after renaming oldName to
    // newName (none when oldName is empty), would use themselves.
    bool WouldHaveSymbolCycle(const TDataGroupSymbol* extra, const wxString& oldName,
                              const wxString& newName) const;

    // The interactive symbol operations. Each asks its questions with modal dialogs and records
    // one undo entry when it changes anything.
    TDataGroupSymbol* ChooseSymbol();
    // A name no definition has, asked from the user starting from name; false when cancelled.
    bool AskSymbolName(wxString& name);
    bool DeleteSymbol();
    bool RenameSymbol();
    // Asks before moving the reference point of every instance of the instance's symbol, then
    // for the new point on the view: true with the offset from the instance's top-left in dx, dy.
    bool AskSymbolReference(TDataSymbol* instance, TClient* view, int& dx, int& dy);
    // Moves the reference point of the instance's definition, every instance keeping its point.
    bool ChangeSymbolReference(TDataSymbol* instance, TClient* view);
    // A new definition in the list made from objects the user selects on the view; null when
    // nothing was chosen or cancelled. selection holds the chosen objects (still the document's).
    TDataGroupSymbol* MakeSymbolDefinition(TDataGroup* selection, TClient* view);
    // Replaces objects the user selects by an instance of a new symbol made from them.
    bool CreateSymbol(TClient* view);
    // Imports the definitions of another document or model file; the number added. A damaged
    // file adds nothing and failure (when given) says what went wrong.
    int ImportSymbols(DStreamIn& in, bool replaceAll, wxString* failure = nullptr);
    // Undo and redo of the symbol entries; false and nothing changed when an entry cannot apply.
    bool UndoSymbolRecord(TUndoData* entry);
    bool RedoSymbolRecord(TUndoData* entry);

private:
    bool ExchangeImported(TUndoData& entry, int notice);
    bool ExchangeReference(TUndoData& entry);
    bool UndoMakeSymbol(TUndoData& entry);
    bool RedoMakeSymbol(TUndoData& entry);
    using ObjectMarks = std::unordered_map<const TData*, int>;
    // The document objects an operation on object stands for: itself, or the members of a plain
    // group (nested plain groups are flattened).
    static void CollectTargets(TData* object, std::vector<TData*>& out);
    int MoveObjects(TData* object, bool noUndo, int type);
    // Computes the moved order into out; false when it equals the current order.
    bool MovedOrder(const std::vector<TData*>& targets, int type, std::vector<TData*>& out) const;
    bool RestoreOrder(TUndoData& entry);
    bool OrderMatchesList(TDataGroup* order) const;
    static bool OrderFits(const TDataManager& manager, TDataGroup* order, TData* entering, TData* leaving);
    void AttachInstances(TData* object);
    TData* GroupCopy(TData* object) const;
    static void DeleteOwned(TData* object);
    // The list's entries are the targets of object; no notice, no undo entry.
    bool AppendTargets(TData* object, bool indexed);
    // The index is built from the list on its first use.
    const TSpatialIndex& Index() const;
    void UpdateIndex(TData* object);
    void InvalidateSymbolIndex();
    void RebuildSymbolIndex() const;

    TDataList m_objects;
    TObjectList<TDataManaged> m_observers;
    DModuleUndo* m_undo = nullptr; // not owned
    int32_t m_moduleId = 0;
    TData* m_clip = nullptr;
    TObjectList<TDataGroupSymbol> m_symbols;
    mutable TSpatialIndex m_index;

    // Name index of the symbol list: first definition of each name, rebuilt on demand.
    mutable std::unordered_map<wxString, TDataGroupSymbol*> m_symbolIndex;
    uint64_t m_symbolListVersion = 1;
    mutable uint64_t m_indexedListVersion = 0;
    mutable uint64_t m_indexedNameVersion = 0;
    wxArrayString m_readMessages;
    bool m_readIncomplete = false;
};
