#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/common/utilities/SharedInstance.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallLine.h"

namespace {

constexpr const char* kSource = "HistCall";

// The record is what the call's line holds, or will hold once the disk takes it.
bool IsLineOfCall(const HCStore::HCall& held, const HistLineOfCall& line)
{
    return held.id == line.id && held.start == line.start && StoredHistText(held.number) == StoredHistText(line.number);
}

std::vector<std::string>::iterator FindLineOfCall(std::vector<std::string>& lines, const HistLineOfCall& line)
{
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
        const auto held = ParseHistCallLine(text);
        return held && IsLineOfCall(*held, line);
    });
}

}  // namespace

HistCallsStoreIF* HistCallsStore_impl::GetInstance()
{
    return SharedInstance<HistCallsStore_impl>::Acquire([] {
        std::string folder;
        AppDataDir::Get().GetPath(folder);
        return std::make_unique<HistCallsStore_impl>(folder);
    });
}

void HistCallsStore_impl::ReleaseInstance() { SharedInstance<HistCallsStore_impl>::Release(); }

HistCallsStore_impl::HistCallsStore_impl(const std::string& folder)
    : folder_(folder), storePath_(folder + "/" + kStoreFileName), tempPath_(folder + "/" + kTempFileName)
{
    // The data folder is made by its first writer.
    makeDirPath(folder_);
    file_ = OpenStoreFile(storePath_);
    if (!file_) {
        log_.Error(kSource, "HistCallsStore_impl::HistCallsStore_impl(): Unable to open call history store file (%s)\n",
                   storePath_.c_str());
        THROW_APP_ERROR("Unable to open call history store file");
    }
    // A temporary file left by a cut that stopped before its rename is older than the store.
    unlink(tempPath_.c_str());
    if (CountRecords() && !CutOversizedStore()) {
        log_.Error(kSource, "HistCallsStore_impl::HistCallsStore_impl(): the oversized store could not be cut\n");
    }
}

HistCallsStore_impl::~HistCallsStore_impl()
{
    AutoLock lock(lock_);
    if (!WriteUnsavedLocked()) {
        log_.Error(kSource, "HistCallsStore_impl::~HistCallsStore_impl(): %zu record(s) could not be saved\n",
                   unsaved_.size());
    }
    file_.reset();
}

void HistCallsStore_impl::SetCallback(HistCallsStoreCallback* callback)
{
    AutoLock lock(lock_);
    if (callback != nullptr)
        callback_ = callback;
}

void HistCallsStore_impl::ClearCallback()
{
    AutoLock lock(lock_);
    callback_ = nullptr;
}

std::int32_t HistCallsStore_impl::GetNextID()
{
    const std::int32_t id = nextId_;
    if (nextId_ < INT32_MAX)
        ++nextId_;
    return id;
}

bool HistCallsStore_impl::CountRecords()
{
    std::vector<std::string> lines;
    std::string partial;
    bool earlierLines = false;
    ReadLastCompleteLines(file_.get(), kMaxRecords, lines, &partial, earlierLines);
    // Beyond the newest lines only "more than the store keeps" matters: the next add cuts.
    count_ = static_cast<std::int32_t>(lines.size()) + (earlierLines ? 1 : 0);
    // A line cut short by a crash becomes a line of its own with the next Add, so its id is
    // taken too: the ids of the file stay unique, and a cut never reports a stored record's id
    // for that fragment.
    if (!partial.empty())
        lines.push_back(std::move(partial));
    std::int32_t next = 1;
    for (const auto& line : lines) {
        if (const auto id = HistCallLineId(line))
            next = std::max(next, *id + 1);
    }
    // A store written anew (a cut, a replacement) holds no id above those given out before, while
    // records given higher ids may still wait for the disk: the next id never goes back.
    nextId_ = std::max(nextId_, next);
    return earlierLines;
}

bool HistCallsStore_impl::CutOversizedStore()
{
    // A file copied in, or grown while cuts failed, is cut before anyone reads it; ids are in the
    // order of writing, so its newest lines are its newest records.
    std::vector<std::string> kept;
    bool earlierLines = false;
    if (!ReadLastCompleteLines(file_.get(), kRecordsKeptByCut, kept, nullptr, earlierLines))
        return false;
    log_.Warn(kSource,
              "HistCallsStore_impl::HistCallsStore_impl(): more than %d records stored, cut to the newest %d\n",
              kMaxRecords, kRecordsKeptByCut);
    return ReplaceStoreFile(kept, "HistCallsStore_impl") && ReopenStoreFile("HistCallsStore_impl");
}

void HistCallsStore_impl::Add(const HCStore::HCall& call)
{
    AutoLock lock(lock_);
    if (!file_) {
        log_.Error(kSource, "HistCallsStore_impl::Add(): store file is not open\n");
        return;
    }
    // The record is kept even when the disk is full: the missed calls must not vanish.
    unsaved_.push_back({call, std::nullopt});
    WriteAndReport(call, std::nullopt, "Add");
}

std::int32_t HistCallsStore_impl::Replace(const HCStore::HCall& call, const HistLineOfCall& line)
{
    AutoLock lock(lock_);
    if (!file_) {
        log_.Error(kSource, "HistCallsStore_impl::Replace(): store file is not open\n");
        return line.id;
    }
    HCStore::HCall record = call;
    record.id = line.id;
    std::optional<std::int32_t> replacedId = line.id;
    // The call's record still waiting for the disk is changed where it waits.
    const auto waiting = std::find_if(unsaved_.begin(), unsaved_.end(), [&](const UnsavedRecord& held) {
        return IsLineOfCall(held.call, line) || held.replaces == line;
    });
    if (waiting != unsaved_.end()) {
        waiting->call = record;
    } else if (const char* missing = MissingLineOfCall(line)) {
        // Another caller's line is never overwritten, and the id of one is never given twice.
        record.id = GetNextID();
        replacedId.reset();
        log_.Warn(kSource, "HistCallsStore_impl::Replace(): record %d %s, the call's record is added as %d\n",
                  static_cast<int>(line.id), missing, static_cast<int>(record.id));
        unsaved_.push_back({record, std::nullopt});
    } else {
        unsaved_.push_back({record, line});
    }
    WriteAndReport(record, replacedId, "Replace");
    return record.id;
}

const char* HistCallsStore_impl::MissingLineOfCall(const HistLineOfCall& line)
{
    std::vector<std::string> lines;
    if (!ReadCompleteLines(file_.get(), lines))
        return "cannot be read";
    if (FindLineOfCall(lines, line) != lines.end())
        return nullptr;
    const bool idStored = std::any_of(lines.begin(), lines.end(),
                                      [&](const std::string& text) { return HistCallLineId(text) == line.id; });
    return idStored ? "holds another call" : "is not in the file";
}

void HistCallsStore_impl::WriteAndReport(const HCStore::HCall& record, std::optional<std::int32_t> replacedId,
                                         const char* operation)
{
    WriteUnsavedLocked();
    if (callback_) {
        if (replacedId)
            callback_->DeleteHistCall(*replacedId);
        callback_->AddHistCall(StoredHistCall(record));
    }
    if (count_ > kMaxRecords && !ShrinkStoreFile(kRecordsKeptByCut)) {
        log_.Error(kSource, "HistCallsStore_impl::%s(): shrinkStoreFile() failed\n", operation);
    }
}

bool HistCallsStore_impl::WriteUnsaved()
{
    AutoLock lock(lock_);
    return WriteUnsavedLocked();
}

HistUnsaved HistCallsStore_impl::Unsaved()
{
    AutoLock lock(lock_);
    return {unsaved_.size(), unsaved_.empty() ? std::string() : lastFailure_};
}

bool HistCallsStore_impl::WriteUnsavedLocked()
{
    // Each record is tried, whatever waits before it: a full disk that refuses a replacement's new
    // copy of the store may still take an append into the room left in the file's last page.
    int refusal = 0;
    for (auto record = unsaved_.begin(); record != unsaved_.end();) {
        // A replacement whose new store could not be opened again leaves no file to write to.
        if (!file_)
            return false;
        const int error = record->replaces ? ReplaceLine(record->call, *record->replaces) : AppendRecord(record->call);
        if (error == 0) {
            record = unsaved_.erase(record);
            continue;
        }
        if (refusal == 0)
            refusal = error;
        ++record;
    }
    if (refusal != 0) {
        const std::string reason = std::strerror(refusal);
        lastFailure_ = reason;
        log_.Error(kSource, "HistCallsStore_impl::Add(): appendToStoreFile() failed (%s), %zu record(s) kept unsaved\n",
                   reason.c_str(), unsaved_.size());
        if (!failureReported_ && callback_)
            callback_->HistCallsNotSaved(reason);
        failureReported_ = true;
        return false;
    }
    if (failureReported_) {
        log_.Info(kSource, "HistCallsStore_impl::Add(): the unsaved records are written\n");
        failureReported_ = false;
    }
    return true;
}

int HistCallsStore_impl::AppendRecord(const HCStore::HCall& call)
{
    // A line cut short (a crash in an earlier append) is ended first, so the new record stays a
    // line of its own; the fragment then counts as a line too.
    const bool completeFragment = EndsWithPartialLine(file_.get());
    const std::string text = (completeFragment ? "\n" : "") + FormatHistCallLine(call) + "\n";
    const int error = AppendWhole(file_.get(), text);
    if (error == 0)
        count_ += completeFragment ? 2 : 1;
    return error;
}

int HistCallsStore_impl::ReplaceLine(const HCStore::HCall& call, const HistLineOfCall& line)
{
    std::vector<std::string> lines;
    std::string partial;
    if (!ReadCompleteLines(file_.get(), lines, &partial))
        return EIO;
    const auto found = FindLineOfCall(lines, line);
    // A line cut away while the record waited leaves the record to be added; its id went with the
    // line and is given to no other record.
    if (found == lines.end())
        return AppendRecord(call);
    *found = FormatHistCallLine(call);
    // A line cut short by a crash stays, as a line of its own, as an append would leave it.
    if (!partial.empty())
        lines.push_back(std::move(partial));
    lastWriteError_ = 0;
    if (!ReplaceStoreFile(lines, "Replace"))
        return lastWriteError_ != 0 ? lastWriteError_ : EIO;
    // The line is in the new store; a failure to open it again is logged, and later adds say so.
    ReopenStoreFile("Replace");
    return 0;
}

bool HistCallsStore_impl::ShrinkStoreFile(std::int32_t keep)
{
    std::vector<std::string> lines;
    if (!ReadCompleteLines(file_.get(), lines))
        return false;
    const std::size_t removed = lines.size() - std::min(lines.size(), static_cast<std::size_t>(std::max(keep, 0)));
    std::vector<std::int32_t> removedIds;
    for (std::size_t i = 0; i < removed; ++i) {
        if (const auto id = HistCallLineId(lines[i]))
            removedIds.push_back(*id);
    }
    if (removedIds.empty())
        return false;

    const std::vector<std::string> kept(lines.begin() + static_cast<std::ptrdiff_t>(removed), lines.end());
    if (!ReplaceStoreFile(kept, "shrinkStoreFile") || !ContinueAfter(CutStep::kRenamed))
        return false;

    if (std::fclose(file_.release()) != 0) {
        log_.Error(kSource, "HistCallsStore_impl::shrinkStoreFile(): fclose(store) failed\n");
    }
    if (callback_) {
        for (const std::int32_t id : removedIds)
            callback_->DeleteHistCall(id);
    }
    return ReopenStoreFile("shrinkStoreFile");
}

bool HistCallsStore_impl::ReplaceStoreFile(const std::vector<std::string>& kept, const char* operation)
{
    if (!CopyStoreFileKeeps(kept)) {
        log_.Error(kSource, "HistCallsStore_impl::%s(): copyStoreFileKeeps() failed\n", operation);
        return false;
    }
    if (!ContinueAfter(CutStep::kTempWritten))
        return false;

    if (const int error = RenameOverSynced(tempPath_, storePath_, folder_); error != 0) {
        lastWriteError_ = error;
        log_.Error(kSource, "HistCallsStore_impl::%s(): rename failed\n", operation);
        return false;
    }
    return true;
}

bool HistCallsStore_impl::ReopenStoreFile(const char* operation)
{
    file_ = OpenStoreFile(storePath_);
    if (!file_) {
        log_.Error(kSource, "HistCallsStore_impl::%s(): Unable to open call history store file (%s)\n", operation,
                   storePath_.c_str());
        return false;
    }
    CountRecords();
    return true;
}

bool HistCallsStore_impl::CopyStoreFileKeeps(const std::vector<std::string>& kept)
{
    return WriteLinesLogged(tempPath_, kept,
                            {"HistCallsStore_impl::copyStoreFileKeeps(): fopen(tempStore) failed\n",
                             "HistCallsStore_impl::copyStoreFileKeeps(): appendToStoreFile(tempStore) failed\n",
                             "HistCallsStore_impl::copyStoreFileKeeps(): fclose(tempStore) failed\n"});
}

bool HistCallsStore_impl::WriteLinesLogged(const std::string& path, const std::vector<std::string>& lines,
                                           const WriteFailureTexts& texts)
{
    const WriteLinesResult result = WriteLinesSynced(path, lines);
    if (result != WriteLinesResult::kOk)
        lastWriteError_ = errno;
    const char* failure = result == WriteLinesResult::kOpenFailed    ? texts.open
                          : result == WriteLinesResult::kWriteFailed ? texts.write
                          : result == WriteLinesResult::kCloseFailed ? texts.close
                                                                     : nullptr;
    if (failure)
        log_.Error(kSource, "%s", failure);
    return result == WriteLinesResult::kOk;
}

void HistCallsStore_impl::GetAll(std::vector<HCStore::HCall>& out)
{
    AutoLock lock(lock_);
    if (!file_) {
        log_.Error(kSource, "HistCallsStore_impl::GetAll(): store file is not open\n");
        return;
    }
    out.clear();
    // A file the store could not cut yet is listed only for the records the store keeps.
    std::vector<std::string> lines;
    bool earlierLines = false;
    ReadLastCompleteLines(file_.get(), kMaxRecords, lines, nullptr, earlierLines);
    // A record waiting to replace its call's line is listed in that line's place.
    std::vector<const UnsavedRecord*> replacing;
    for (const auto& record : unsaved_) {
        if (record.replaces)
            replacing.push_back(&record);
    }
    for (const auto& line : lines) {
        auto call = ParseHistCallLine(line);
        if (!call) {
            log_.Error(kSource, "HistCallsStore_impl::GetAll(): CSVToHistCall() failed\n");
            continue;
        }
        const auto replaced = std::find_if(replacing.begin(), replacing.end(), [&](const UnsavedRecord* record) {
            return IsLineOfCall(*call, *record->replaces);
        });
        if (replaced != replacing.end()) {
            *call = StoredHistCall((*replaced)->call);
            replacing.erase(replaced);
        }
        out.push_back(std::move(*call));
    }
    for (const auto& record : unsaved_) {
        if (!record.replaces || std::find(replacing.begin(), replacing.end(), &record) != replacing.end())
            out.push_back(StoredHistCall(record.call));
    }
}

bool HistCallsStore_impl::SaveAsCSV(const std::string& path)
{
    AutoLock lock(lock_);
    std::vector<std::string> lines;
    if (file_)
        ReadCompleteLines(file_.get(), lines);
    // The copy is written the same way as the temporary file of a cut, with CR LF line ends.
    for (auto& line : lines)
        line.push_back('\r');
    return WriteLinesLogged(path, lines,
                            {"HistCallsStore_impl::SaveAsCSV(): fopen(saveFile) failed\n",
                             "HistCallsStore_impl::SaveAsCSV(): fwrite(saveFile) failed\n",
                             "HistCallsStore_impl::SaveAsCSV(): fclose(saveFile) failed\n"});
}
