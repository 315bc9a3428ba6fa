#pragma once
#include <cstdint>
#include <mutex>
#include <string>

class CommandParam;

// Watches the objects on the phone commander's stack. The commander is the only viewer: it
// attaches itself when it pushes an object and detaches when the object leaves its stack.
// GUI thread only. Objects are never deleted through this interface.
class CmdParamViewer {
public:
    // A change of the object's state may have changed the answers of its predicates.
    virtual void CmdParamChanged(CommandParam& param) = 0;
    // The object is being destroyed: the viewer forgets it before this returns. Only the pointer
    // may be compared; the object's own operations must not be called any more.
    virtual void CmdParamDestroyed(CommandParam& param) = 0;

protected:
    ~CmdParamViewer() = default;
};

// Hands out the parameter ids: 1, 2, ... 0xFFFFFFFF, then 1 again, so 0 is never an id.
// Any thread: the counter has its own lock.
class CmdParamIdCounter {
public:
    static constexpr std::uint32_t kFirstId = 1;

    // first lets tests start near the end of the range; 0 starts at 1.
    explicit CmdParamIdCounter(std::uint32_t first = kFirstId) : next_(first == 0 ? kFirstId : first) {}
    CmdParamIdCounter(const CmdParamIdCounter&) = delete;
    CmdParamIdCounter& operator=(const CmdParamIdCounter&) = delete;

    std::uint32_t Next();

private:
    std::mutex mutex_;
    std::uint32_t next_;
};

// Everything the user can select and act on: an own call, a history call, a call appearance,
// dialled digits, a directory element. The phone commander runs the operations and asks the
// predicates; every default is false (or an empty text), and each kind overrides what it can do.
//
// Operations return true when the request was handed to the phone; predicates say whether the
// operation is possible now. Construction may happen on any thread (the id counter is locked);
// the operations, predicates and viewer calls are for the GUI thread.
class CommandParam {
public:
    CommandParam();
    // The copy answers to the same id. It starts without a viewer: it is not the object on the
    // commander's stack, so the commander must never hear from it.
    CommandParam(const CommandParam& other);
    CommandParam& operator=(const CommandParam&) = delete;
    // Tells the viewer, so that the commander never keeps a deleted object.
    virtual ~CommandParam();

    virtual bool Answer();
    virtual bool End();
    virtual bool Ignore();
    virtual bool Hold();
    virtual bool Resume();
    virtual bool HoldOrResume();
    virtual bool Transfer(CommandParam& destination);
    virtual bool TransferToVoicemail(CommandParam& destination);
    // The text a blind transfer to this object dials.
    virtual std::string GetBlindXfrDialString() const;
    virtual bool Intercom();
    virtual bool Park();
    // Dials this object on the call appearance (a StationCallApp).
    virtual bool DialNumber(CommandParam& callAppearance);
    // True with the number the main window shows for this object.
    virtual bool GetDialNumber(std::string& number) const;
    virtual bool CreateCall();
    // Sends the digits (a DialString) on this call.
    virtual bool SpeedDial(CommandParam& digits);
    virtual bool PerformDefaultAction();
    virtual bool Seize();
    virtual bool RecordOn();
    virtual bool RecordOff();
    virtual bool RecordOnOff();

    virtual bool CanAnswer() const;
    virtual bool CanEnd() const;
    virtual bool CanIgnore() const;
    virtual bool CanHold() const;
    virtual bool CanResume() const;
    virtual bool CanHoldOrResume() const;
    virtual bool CanTransfer() const;
    virtual bool CanTransferToVoicemail() const;
    // True when this object can be the destination of a blind transfer.
    virtual bool SupportsBlindXfr() const;
    virtual bool CanPark() const;
    virtual bool CanIntercom() const;
    virtual bool CanDialNumber() const;
    virtual bool CanCreateCall() const;
    virtual bool CanPerformDefaultAction() const;
    virtual bool CanSpeedDial() const;
    virtual bool CanSeize() const;
    virtual bool CanRecordOn() const;
    virtual bool CanRecordOff() const;
    virtual bool CanRecordOnOff() const;

    std::uint32_t GetID() const { return id_; }
    CmdParamViewer* GetViewer() const { return viewer_; }
    // Attaches a viewer, or detaches with null. Only the commander calls it.
    void SetViewer(CmdParamViewer* viewer) { viewer_ = viewer; }

    // Draws the next id of the process-wide counter.
    static std::uint32_t NextID();

protected:
    // Derived kinds call it whenever a change of their state can change a predicate's answer.
    void NotifyViewer();

private:
    CmdParamViewer* viewer_ = nullptr;
    std::uint32_t id_;
};
