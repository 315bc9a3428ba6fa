/*
 * Runs on the translator thread. Process runs Translate under mutex_ and sets the shared done
 * event after releasing it, even when Translate returned early or threw. Translate parses the
 * substitutions, then the language file, expanding each text at commit, and marks the repository
 * valid only as its last step. TakeRepository takes the same lock, so the owner never gets a
 * half-filled map.
 */
#include "pc_clients/common/localization/TextTranslator.h"

#include "pc_clients/common/localization/TextEntryParser.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "platform/Event.h"

namespace {

constexpr const char* kLogSource = "Localization";

const char* openedText(bool opened) { return opened ? "ok" : "NOT opened"; }

}  // namespace

TextTranslator::TextTranslator(std::shared_ptr<platform::Event> done, const std::string& folder,
                               const std::string& languageFile, const std::string& substitutionFile)
    : done_(std::move(done))
{
    try {
        // Joined with "/" as given: folder "res/" and file "x" give "res//x".
        languagePath_ = folder + "/" + languageFile;
        substitutionPath_ = folder + "/" + substitutionFile;
        repository_ = std::make_unique<TextRepository>();
    } catch (...) {
        // Without a repository the translation reports failure.
    }
}

TextTranslator::~TextTranslator() = default;

void TextTranslator::Process()
{
    {
        // The lock is released before Set, so an owner woken by the event takes the repository
        // without waiting on this thread.
        std::lock_guard lock(mutex_);
        try {
            Translate();
        } catch (...) {
            // Out of memory: the repository stays invalid, which the owner reports.
        }
    }
    done_->Set();
}

std::unique_ptr<TextRepository> TextTranslator::TakeRepository()
{
    std::lock_guard lock(mutex_);
    return std::move(repository_);
}

void TextTranslator::Translate()
{
    // The log is taken only to report, so that a translator stuck in a read holds nothing of it.
    languageFile_.reset(std::fopen(languagePath_.c_str(), "rb"));
    substitutionFile_.reset(std::fopen(substitutionPath_.c_str(), "rb"));
    if (!languageFile_ || !substitutionFile_ || !repository_) {
        LogSafely([this](AppLogger& log) {
            log.Error(kLogSource,
                      "TextTranslator::Process() -- could not open all text resource files -- language[%s] -- "
                      "branding[%s] -- text record[%s]\n",
                      openedText(languageFile_ != nullptr), openedText(substitutionFile_ != nullptr),
                      openedText(repository_ != nullptr));
        });
        return;
    }
    // A substitution value sees only the names defined before it; the language file sees all.
    TextEntryParser substitutionParser(false, [this](const std::string& name, const std::string& raw) {
        // Example: with A defined as "x", a later B: "%%A%%y" stores "xy"; if B came first it
        // would store "y".
        substitutions_[name] = ExpandText(raw, substitutions_);
    });
    // A failed substitution parse stops before the language file, leaving the repository empty and
    // invalid.
    if (!ParseFile(substitutionFile_.get(), substitutionParser)) {
        LogSafely([](AppLogger& log) { log.Error(kLogSource, "Error parsing substitutions file\n"); });
        return;
    }
    substitutionParser.Finish();

    TextEntryParser languageParser(true, [this](const std::string& name, const std::string& raw) {
        // A repeated key overwrites, so the last definition wins.
        repository_->texts[name] = ExpandText(raw, substitutions_);
    });
    if (!ParseFile(languageFile_.get(), languageParser)) {
        LogSafely([](AppLogger& log) { log.Error(kLogSource, "Error parsing language file\n"); });
        return;
    }
    languageParser.Finish();
    repository_->valid = true;
}

bool TextTranslator::ParseFile(std::FILE* file, TextEntryParser& parser)
{
    char piece[kPieceBytes];
    bool lastPieceParsed = true;
    for (;;) {
        const std::size_t count = std::fread(piece, 1, sizeof piece, file);
        lastPieceParsed = parser.FeedPiece(piece, count);
        // A short read ends the loop, at end of file or on an error, and ferror below tells which.
        if (count < sizeof piece) {
            break;
        }
    }
    return std::ferror(file) == 0 && lastPieceParsed;
}
