// The window of one open document: the canvas with its document, undo stack and file. It reads
// and saves the document file, asks before unsaved changes are lost, and keeps the status panes.
#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/string.h>

#include "canvas/client.h"

class DModuleUndo;
class TDataManager;
class TDocumentFrame;

// Answers of the file operations (5101: the toolkit's Cancel id).
enum : int
{
    SAVE_NOTHING = 0,
    SAVE_DONE = 1,
    SAVE_NEW_NAME = 2,
    SAVE_CANCELLED = 5101,
};

class MyClient : public TClient
{
public:
    static constexpr int kUndoCapacity = 32;

    // owner: the frame holding the tab; when null, the parent if it is one.
    MyClient(wxWindow* parent, int pageWidth, int pageHeight, TDocumentFrame* owner = nullptr);
    ~MyClient() override;

    int CanClose() override;
    wxString GetFileName() const override { return m_fileName; }
    void SetModified(int flag) override;
    int OpenModel() override { return OpenModelFile(wxString()) ? 1 : 0; }
    // Adds the window's own commands (the symbol import) to the canvas's.
    int DoCommand(int id, int value, int extra, TData* object) override;

    // SAVE_DONE under the document's name, SAVE_NEW_NAME under a name chosen now, SAVE_CANCELLED
    // when cancelled or not written (the file on disk and the document's state unchanged),
    // SAVE_NOTHING without owner, when ask is set and nothing changed, or when the user said No.
    int Save(bool ask, bool saveAs, bool asModel);
    int SaveAs() { return Save(false, true, false); }
    int SaveAsModel() { return Save(false, true, true); }
    // Asks to save a modified document, then empties it: 1; SAVE_CANCELLED refused; 0 without owner.
    int AskSaveAndReset();
    // 1 read (or the reload question answered No); 0 not read, the document unchanged.
    int Open(const wxString& path);
    // 1 read; 0 not read. replace: the current content goes first (asking to save it).
    int Read(const wxString& path, bool replace, bool setName);
    bool OpenModelFile(const wxString& path);
    // Takes the symbol definitions of another document or model: 1 after the report, 0 cancelled.
    int ImportSymbols(bool replaceAll);

    TDataManager* GetDocument() const { return m_manager.get(); }
    TDocumentFrame* GetOwner() const { return m_owner; }
    // False after a read that stopped early: saving over that file asks first.
    bool IsCleanCopy() const { return m_cleanCopy; }

    void UpdateGridPane();
    void UpdateSnapPane();
    void UpdateZoomPane();
    void UpdateUnitsPane();
    void UpdateStatusPanes();
    void ClearStatusPanes();
    void ToggleSnap();
    void ToggleGrid();

protected:
    void OnKeyUp(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);

private:
    int ReadFile(const wxString& path, bool replace, bool setName, bool askToSave);
    // Writes the document file through a temporary; false with the reason.
    bool WriteFile(const wxString& path, wxString& error) const;
    bool ConfirmOverwriteOfPartialCopy(wxString& path, bool& newName);

    wxString m_fileName;
    TDocumentFrame* m_owner = nullptr;
    std::unique_ptr<DModuleUndo> m_undo;
    std::unique_ptr<TDataManager> m_manager;
    bool m_cleanCopy = true;
};
