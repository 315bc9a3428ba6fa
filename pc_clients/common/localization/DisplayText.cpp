/*
 * Owns the one process-wide dictionary of display texts. Init builds a DisplayText_impl under
 * instanceLock, and its constructor starts the translator thread with a done event that both sides
 * share. IsRepositoryValid, called once, waits on that event, takes the repository and publishes
 * it through an atomic pointer that GetText reads without a lock. A translator that never signals
 * is not joined; it is parked with its thread for the rest of the process. Handles hold only a raw
 * pointer, so Fini must follow the last use of any handle.
 */
#include "pc_clients/common/localization/DisplayText.h"

#include <mutex>
#include <vector>

#include "pc_clients/common/localization/TextRepository.h"
#include "pc_clients/common/localization/TextTranslator.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "platform/Event.h"

namespace {

constexpr const char* kLogSource = "Localization";

// A translator stuck in a read (a file on a hung network share, a pipe) keeps running with its
// thread object; both are kept here for the rest of the process, so nothing is freed under it.
struct StuckTranslator {
    std::unique_ptr<TextTranslator> translator;
    std::unique_ptr<WindowsThread> thread;
};

void keepStuckTranslator(StuckTranslator stuckTranslator)
{
    // Both are allocated and never deleted, so no destructor at exit frees a translator or thread
    // that may still be running.
    static auto* lock = new std::mutex;
    static auto* stuck = new std::vector<StuckTranslator>;
    std::lock_guard guard(*lock);
    stuck->push_back(std::move(stuckTranslator));
}

std::mutex instanceLock;
std::unique_ptr<DisplayText_impl> instance;

bool isGiven(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

DisplayText_impl::DisplayText_impl(const std::string& folder, const std::string& languageFile,
                                   const std::string& substitutionFile, int dictionaryWaitMs)
    : dictionaryWaitMs_(dictionaryWaitMs)
{
    try {
        done_ = std::make_shared<platform::Event>(false, false);
    } catch (...) {
        return;  // without the event IsRepositoryValid reports failure
    }
    // If the translator or its thread cannot be made, the event is dropped too, so
    // IsRepositoryValid fails at once instead of waiting for a signal that never comes.
    try {
        translator_ = std::make_unique<TextTranslator>(done_, folder, languageFile, substitutionFile);
        thread_ =
            std::make_unique<WindowsThread>(translator_.get(), "text translator", WindowsThread::kJoinWithoutLimit);
    } catch (...) {
        translator_.reset();
        done_.reset();
    }
}

// After IsRepositoryValid timed out, a zero wait is used, so shut-down pays the dictionary wait at
// most once.
DisplayText_impl::~DisplayText_impl() { EndTranslator(waitTimedOut_ ? 0 : dictionaryWaitMs_); }

void DisplayText_impl::EndTranslator(int waitMs)
{
    if (!thread_) {
        return;
    }
    // The translator signals done as its last step, so the join after it is short.
    if (thread_->HasEnded() || done_->Wait(waitMs)) {
        thread_.reset();
        translator_.reset();
        return;
    }
    LogSafely([](AppLogger& log) {
        log.Warn(kLogSource,
                 "DisplayText_impl::~DisplayText_impl() the text translator is still reading -- left running\n");
    });
    keepStuckTranslator({std::move(translator_), std::move(thread_)});
}

void DisplayText_impl::Publish(std::unique_ptr<TextRepository> repository)
{
    repository_ = std::move(repository);
    published_.store(repository_.get(), std::memory_order_release);
}

bool DisplayText_impl::IsRepositoryValid()
{
    if (!done_) {
        LogSafely([](AppLogger& log) {
            log.Error(kLogSource, "DisplayText_impl::IsRepositoryValid() FAILED-- semaphore error\n");
        });
        return false;
    }
    // Later calls return the stored answer at once. After a timeout that answer comes from the
    // invalid placeholder below, so they give false even if the translator finishes later.
    if (repository_) {
        return repository_->valid;
    }
    bool valid = false;
    if (!done_->Wait(dictionaryWaitMs_)) {
        LogSafely(
            [](AppLogger& log) { log.Error(kLogSource, "DisplayText_impl::GetText() FAILED -- semaphore timeout\n"); });
        waitTimedOut_ = true;
    } else {
        std::unique_ptr<TextRepository> taken = translator_->TakeRepository();
        if (!taken || !taken->valid) {
            LogSafely([&taken](AppLogger& log) {
                log.Error(kLogSource, "DisplayText_impl::IsRepositoryValid() FAILED -- %s\n",
                          taken ? "repository invalid" : "no repository");
            });
        }
        valid = taken && taken->valid;
        if (taken) {
            Publish(std::move(taken));
        }
        // The translator has signalled: it is ending and may be joined.
        thread_.reset();
        translator_.reset();
    }
    // Reached after a timeout or when no repository came back, so the first call always leaves
    // repository_ set.
    if (!repository_) {
        // Every later lookup gives the missing-text marker.
        Publish(std::make_unique<TextRepository>());
    }
    return valid;
}

std::string DisplayText_impl::GetText(const char* key) const
{
    const TextRepository* repository = published_.load(std::memory_order_acquire);
    // Example: a null or empty key, a call before IsRepositoryValid published anything, or a
    // failed load all give kNoText.
    if (!isGiven(key) || repository == nullptr || !repository->valid) {
        return kNoText;
    }
    const auto found = repository->texts.find(key);
    return found != repository->texts.end() ? found->second : kNoText;
}

bool DisplayText::Init(const char* folder, const char* languageFile, const char* substitutionFile, int dictionaryWaitMs)
{
    std::lock_guard lock(instanceLock);
    if (instance || !isGiven(folder) || !isGiven(languageFile) || !isGiven(substitutionFile)) {
        return false;
    }
    try {
        // The impl catches its own start failures, so a translator that could not start still
        // yields true here and is reported later by IsRepositoryValid.
        instance = std::make_unique<DisplayText_impl>(folder, languageFile, substitutionFile, dictionaryWaitMs);
        return true;
    } catch (...) {
        return false;
    }
}

void DisplayText::Fini()
{
    std::lock_guard lock(instanceLock);
    // The impl destructor may wait up to the dictionary wait while instanceLock is held, and any
    // DisplayText constructor blocks for as long.
    instance.reset();
}

DisplayText::DisplayText()
{
    std::lock_guard lock(instanceLock);
    if (!instance) {
        THROW_APP_ERROR("DisplayText is not initialized");
    }
    impl_ = instance.get();
}
