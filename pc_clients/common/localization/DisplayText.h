#pragma once
#include <atomic>
#include <memory>
#include <string>

struct TextRepository;
class TextTranslator;
class WindowsThread;
namespace platform {
class Event;
}

// The one dictionary of display texts, read from the language and substitution files by the
// "text translator" thread while start-up goes on.
//
// Made by DisplayText::Init and deleted by DisplayText::Fini (GUI thread). IsRepositoryValid is
// called once, by start-up, on the GUI thread; after it the dictionary is read-only and GetText
// may be called from any thread.
class DisplayText_impl {
public:
    static constexpr int kDictionaryWaitMs = 60000;
    static constexpr const char* kNoText = "NO TEXT STRING FOUND";

    // Starts the translator; never throws (a dictionary that could not start reports failure
    // from IsRepositoryValid). dictionaryWaitMs bounds IsRepositoryValid.
    DisplayText_impl(const std::string& folder, const std::string& languageFile, const std::string& substitutionFile,
                     int dictionaryWaitMs);
    // Waits for a translator that still runs, up to the dictionary wait (none after a wait that
    // already timed out); a translator still stuck after that is left to finish on its own.
    ~DisplayText_impl();
    DisplayText_impl(const DisplayText_impl&) = delete;
    DisplayText_impl& operator=(const DisplayText_impl&) = delete;

    // Waits up to the dictionary wait for the translator, takes its repository and tells whether
    // the dictionary is valid. A translator that does not finish in time does not hold the
    // caller any longer.
    bool IsRepositoryValid();
    // The text of the key; "NO TEXT STRING FOUND" for a null, empty or absent key or when there
    // is no valid dictionary. Never fails, takes no lock.
    std::string GetText(const char* key) const;

private:
    // Ends the translator: joins it when it has finished, or leaves a stuck one running with
    // everything it uses kept alive.
    void EndTranslator(int waitMs);
    void Publish(std::unique_ptr<TextRepository> repository);

    const int dictionaryWaitMs_;
    bool waitTimedOut_ = false;
    std::shared_ptr<platform::Event> done_;
    std::unique_ptr<TextTranslator> translator_;
    std::unique_ptr<WindowsThread> thread_;  // declared after the translator: joined before it is freed
    std::unique_ptr<TextRepository> repository_;
    std::atomic<const TextRepository*> published_{nullptr};
};

// Handle to the dictionary. Init and Fini run on the GUI thread at start-up and shut-down;
// handles may be made and used on any thread in between.
class DisplayText {
public:
    // Creates the dictionary and starts the translator, once. False when it already exists, when
    // any argument is null or empty, or when it cannot be created.
    static bool Init(const char* folder, const char* languageFile, const char* substitutionFile,
                     int dictionaryWaitMs = DisplayText_impl::kDictionaryWaitMs);
    // Deletes the dictionary (none is fine).
    static void Fini();

    // Throws AppError "DisplayText is not initialized" before Init.
    DisplayText();

    bool IsRepositoryValid() { return impl_->IsRepositoryValid(); }
    std::string GetText(const char* key) const { return impl_->GetText(key); }

private:
    DisplayText_impl* impl_;
};
