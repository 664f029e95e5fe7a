// The base of the texts whose content the program computes (date, time, document file name):
// a text that updates itself and redraws the area it covers.
#pragma once

#include <memory>

#include <wx/timer.h>

#include "shapes/text.h"

// A repeating timer that tells its owner object on every tick.
class TTimer : public wxTimer
{
public:
    explicit TTimer(TData* owner = nullptr) : m_owner(owner) {}
    void SetOwner(TData* owner) { m_owner = owner; }
    // Sends MSG_TIMER_TICK with the timer as data to the owner.
    void Notify() override;

private:
    TData* m_owner; // not owned
};

class TDataTexteRpt : public TDataTexte
{
public:
    static constexpr int32_t kVersion = 0;

    TDataTexteRpt(TClient* view = nullptr, int x = 0, int y = 0);
    ~TDataTexteRpt() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    int HandleMessage(int code, int a, int b, void* data) override;
    TData* Clone(TData* target, int flag) const override;

    // Updates the content and, when it changed, refreshes the old and the new area on the owner
    // view; 1 when it changed.
    int RefreshText();
    // Above 0 starts a repeating timer of that period; 0 or less stops and deletes it.
    int SetTimerPeriod(int milliseconds);
    bool HasTimer() const { return timer != nullptr; }

protected:
    // A field text's content was computed anew: lays it out when it differs; 1 when it did.
    int ShowContent(const wxString& content);
    // The field texts' records: the style on the head line, then this record.
    DStreamIn& ReadField(DStreamIn& in, int kind, uint16_t& style);
    DStreamOut& WriteField(DStreamOut& out, int kind, uint16_t style) const;
    // Copies the report part (text, owner, timer) into target.
    void CloneReport(TDataTexteRpt* target, int flag) const;

    std::unique_ptr<TTimer> timer;
};
