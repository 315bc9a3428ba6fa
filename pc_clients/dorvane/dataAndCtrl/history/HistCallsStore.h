#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistStoreFile.h"

// Reports of the history store: each appended record and each record a cut removed. Called while
// the store holds its lock, on the thread that called Add.
class HistCallsStoreCallback {
public:
    virtual ~HistCallsStoreCallback() = default;
    // The record as stored; valid for the duration of the call.
    virtual void AddHistCall(const HCStore::HCall& call) = 0;
    virtual void DeleteHistCall(std::int32_t id) = 0;
    // Records can no longer be written to the file, for the reason given (the system's text). Told
    // once when writing starts failing, and again only after the store could write once more.
    virtual void HistCallsNotSaved(const std::string& reason) = 0;
};

// What a call continued from an earlier run knows of its history line: the record id, and the
// start and number written into it. A line of that id holding another start or number is some
// other call's.
struct HistLineOfCall {
    std::int32_t id = 0;
    std::int64_t start = 0;
    std::string number;

    bool operator==(const HistLineOfCall&) const = default;
};

// The records the file has not taken yet, and the system's text for its last refusal.
struct HistUnsaved {
    std::size_t count = 0;
    std::string reason;
};

class HistCallsStoreIF {
public:
    virtual ~HistCallsStoreIF() = default;
    // Not owned; null is ignored and keeps the current callback.
    virtual void SetCallback(HistCallsStoreCallback* callback) = 0;
    virtual void ClearCallback() = 0;
    // The next record id, advanced by one (it stops at the largest 32-bit id); no line of the file
    // and no record waiting for the disk holds it.
    virtual std::int32_t GetNextID() = 0;
    // Keeps the record and reports it; the file gets it as soon as the disk takes it.
    virtual void Add(const HCStore::HCall& call) = 0;
    // The record of a call whose line an earlier close wrote takes that line's place, now that the
    // call has ended, and is reported as that line's removal and the record's addition. When no
    // line (in the file or waiting for the disk) is the call's, the record is added with an id of
    // its own, and the log says why. The record's own id is not read; the one it got is returned.
    // Kept until the disk takes it, as Add keeps.
    virtual std::int32_t Replace(const HCStore::HCall& call, const HistLineOfCall& line) = 0;
    // Writes the records the file could not take yet; true when none is left unwritten.
    virtual bool WriteUnsaved() = 0;
    // The records still waiting for the disk, for whoever must say what is lost at the end.
    virtual HistUnsaved Unsaved() = 0;
    // Every record, oldest first, the unwritten ones included; out is emptied first.
    virtual void GetAll(std::vector<HCStore::HCall>& out) = 0;
    // Every stored record's line, each ended by CR LF, into a new file.
    virtual bool SaveAsCSV(const std::string& path) = 0;
};

// The call history in HistCallStore.txt, one finished call a line, oldest first. The file stays
// open for the whole run. When it holds more than 519 records it is cut to the newest 500: the
// kept lines are written to HistCallStoreTemp.txt, pushed to the disk and renamed over the store,
// so a crash at any step leaves either the old or the new store, whole. A larger file found at
// opening is read only for its newest lines and cut the same way at once.
//
// A record the file cannot take (a full disk) is kept in memory, reported like any other and
// written by the next Add, Replace or WriteUnsaved after which the disk takes it, whatever waits
// before it: an append needs only the room left in the file's last page, a replacement a whole
// new copy of the store. The destruction tries a last time. The next id stays above every id the
// store gave out, so a rewritten store never hands out an id still waiting.
//
// Threads: every operation is for the GUI thread; the lock guards the file, the count and the
// callback (GetNextID takes none). Lock order: the store's lock before the callback's.
class HistCallsStore_impl : public HistCallsStoreIF {
public:
    static constexpr const char* kStoreFileName = "HistCallStore.txt";
    static constexpr const char* kTempFileName = "HistCallStoreTemp.txt";
    static constexpr std::int32_t kMaxRecords = 519;
    static constexpr std::int32_t kRecordsKeptByCut = 500;

    // The instance over the application-data folder. Throws AppError like the constructor.
    static HistCallsStoreIF* GetInstance();
    static void ReleaseInstance();

    // Opens (creating when missing) the store in the folder. Throws AppError "Unable to open
    // call history store file" when it cannot.
    explicit HistCallsStore_impl(const std::string& folder);
    ~HistCallsStore_impl() override;
    HistCallsStore_impl(const HistCallsStore_impl&) = delete;
    HistCallsStore_impl& operator=(const HistCallsStore_impl&) = delete;

    void SetCallback(HistCallsStoreCallback* callback) override;
    void ClearCallback() override;
    std::int32_t GetNextID() override;
    void Add(const HCStore::HCall& call) override;
    std::int32_t Replace(const HCStore::HCall& call, const HistLineOfCall& line) override;
    bool WriteUnsaved() override;
    HistUnsaved Unsaved() override;
    void GetAll(std::vector<HCStore::HCall>& out) override;
    bool SaveAsCSV(const std::string& path) override;

    // The steps of a cut after which a test may stop it, as a crash would: false from the hook
    // leaves the files exactly as they are at that step.
    enum class CutStep { kTempWritten, kRenamed };
    void SetCutStepHook(std::function<bool(CutStep)> hook) { cutStepHook_ = std::move(hook); }

private:
    // Counts the records and sets the next id from the newest lines; true when the file holds
    // more records than the store keeps.
    bool CountRecords();
    bool CutOversizedStore();
    // The steps of a cut: the kept lines replace the store file, which is then opened again.
    bool ReplaceStoreFile(const std::vector<std::string>& kept, const char* operation);
    // Null when the file holds the call's line; otherwise why the call needs a line of its own.
    const char* MissingLineOfCall(const HistLineOfCall& line);
    // Writes what the disk takes of the records still unsaved, then reports the record, and the
    // removal of the line it replaced, and cuts the file when it is too long.
    void WriteAndReport(const HCStore::HCall& record, std::optional<std::int32_t> replacedId, const char* operation);
    // Writes one unsaved record: appended, or in place of the call's line. 0 or the errno.
    int AppendRecord(const HCStore::HCall& call);
    int ReplaceLine(const HCStore::HCall& call, const HistLineOfCall& line);
    // Opens the new store after a cut or a replacement; operation names the step in the log.
    bool ReopenStoreFile(const char* operation);
    bool WriteUnsavedLocked();
    bool ShrinkStoreFile(std::int32_t keep);
    bool CopyStoreFileKeeps(const std::vector<std::string>& kept);
    // The log line of each way WriteLinesSynced can fail.
    struct WriteFailureTexts {
        const char* open;
        const char* write;
        const char* close;
    };
    bool WriteLinesLogged(const std::string& path, const std::vector<std::string>& lines,
                          const WriteFailureTexts& texts);
    bool ContinueAfter(CutStep step) const { return !cutStepHook_ || cutStepHook_(step); }

    AppLogger log_;
    CriticalSection lock_;
    HistCallsStoreCallback* callback_ = nullptr;
    std::string folder_;
    std::string storePath_;
    std::string tempPath_;
    std::int32_t nextId_ = 1;
    std::int32_t count_ = 0;
    UniqueFile file_;
    // Records reported but not yet in the file, oldest first; some replace their call's line.
    struct UnsavedRecord {
        HCStore::HCall call;
        std::optional<HistLineOfCall> replaces;
    };
    std::deque<UnsavedRecord> unsaved_;
    // The errno of the last failed write of WriteLinesLogged or of a rename.
    int lastWriteError_ = 0;
    bool failureReported_ = false;
    std::string lastFailure_;
    std::function<bool(CutStep)> cutStepHook_;
};

// Handle that keeps the history store alive. Throws AppError like HistCallsStore_impl::GetInstance.
class HistCallsStore {
public:
    HistCallsStore() : store_(HistCallsStore_impl::GetInstance()) {}
    ~HistCallsStore() { HistCallsStore_impl::ReleaseInstance(); }
    HistCallsStore(const HistCallsStore&) = delete;
    HistCallsStore& operator=(const HistCallsStore&) = delete;

    HistCallsStoreIF* operator->() const { return store_; }

private:
    HistCallsStoreIF* store_;
};
