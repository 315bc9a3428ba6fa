#pragma once
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "pc_clients/common/localization/TextExpander.h"
#include "pc_clients/common/localization/TextRepository.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"

class TextEntryParser;
namespace platform {
class Event;
}

// The body of the "text translator" thread: reads the substitution file, then the language file,
// in 256-byte pieces, fills the repository and signals the done event once, whatever happened.
// The repository is valid only when both files were opened and parsed without failure.
//
// Process runs on the translator thread; TakeRepository on the owner's thread after the done
// event was signalled. The done event is shared so that a translator that outlives its owner
// never signals a freed event.
class TextTranslator : public ThreadExecuter {
public:
    static constexpr std::size_t kPieceBytes = 256;

    TextTranslator(std::shared_ptr<platform::Event> done, const std::string& folder, const std::string& languageFile,
                   const std::string& substitutionFile);
    ~TextTranslator() override;
    TextTranslator(const TextTranslator&) = delete;
    TextTranslator& operator=(const TextTranslator&) = delete;

    void Process() override;

    // Hands the repository over; null when it was taken already or never made.
    std::unique_ptr<TextRepository> TakeRepository();

private:
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using FilePtr = std::unique_ptr<std::FILE, FileClose>;

    void Translate();
    // Feeds the whole file to the parser. False on a read error or when the last piece failed.
    static bool ParseFile(std::FILE* file, TextEntryParser& parser);

    std::shared_ptr<platform::Event> done_;
    std::string languagePath_;
    std::string substitutionPath_;
    std::mutex mutex_;  // held while translating and while handing the repository over
    std::unique_ptr<TextRepository> repository_;
    // Both files stay open until the translator is destroyed.
    FilePtr languageFile_;
    FilePtr substitutionFile_;
    SubstitutionMap substitutions_;
};
