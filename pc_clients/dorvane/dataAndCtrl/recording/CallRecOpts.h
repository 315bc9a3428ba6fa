#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"

// The call-recording options in the settings store. A get that finds its setting absent stores
// and returns the default. Stored values are returned as they are, without range checks.
class CallRecOptsIF {
public:
    virtual ~CallRecOptsIF() = default;
    // "CallRecDir"; default the documents folder followed by "/RecordedCalls". Not created here.
    virtual std::string GetAudioFileFolderPath() = 0;
    virtual void SetAudioFileFolderPath(const std::string& folder) = 0;
    // "CallRecFmt": 1 PCM, 2 µ-law (the low byte of the stored number); default 1.
    virtual std::uint8_t GetAudioFileFormat() = 0;
    virtual void SetAudioFileFormat(std::uint8_t format) = 0;
    // "CallRecVol": the volume change in percent; default 120.
    virtual std::int32_t GetVolPercentChg() = 0;
    virtual std::int32_t GetDefaultVolPercentChg() = 0;
    virtual void SetVolPercentChg(std::int32_t percent) = 0;
};

// True when recordings can go to the folder: it is a folder, or it was missing and has been made.
// A file of that name is refused, as the options dialog refuses it.
bool EnsureRecordingFolder(const std::string& folder);

// The one options object of the process. Threads: the GUI thread (the settings store has its own
// lock); creation and release of the instance take the unit's lock.
class CallRecOpts_impl : public CallRecOptsIF {
public:
    static constexpr const char* kFolderKey = "CallRecDir";
    static constexpr const char* kFormatKey = "CallRecFmt";
    static constexpr const char* kVolumeKey = "CallRecVol";
    static constexpr const char* kDefaultSubfolder = "RecordedCalls";
    static constexpr std::uint8_t kDefaultFormat = kAudioFmtPcm;
    static constexpr std::int32_t kDefaultVolPercentChg = 120;

    // Throws AppError like AppKeyValStore.
    static CallRecOptsIF* GetInstance();
    static void ReleaseInstance();

    std::string GetAudioFileFolderPath() override;
    void SetAudioFileFolderPath(const std::string& folder) override;
    std::uint8_t GetAudioFileFormat() override;
    void SetAudioFileFormat(std::uint8_t format) override;
    std::int32_t GetVolPercentChg() override;
    std::int32_t GetDefaultVolPercentChg() override { return kDefaultVolPercentChg; }
    void SetVolPercentChg(std::int32_t percent) override;

private:
    AppKeyValStore store_;
};

// Handle that keeps the options alive. Throws AppError like AppKeyValStore.
class CallRecOpts {
public:
    CallRecOpts() : options_(CallRecOpts_impl::GetInstance()) {}
    ~CallRecOpts() { CallRecOpts_impl::ReleaseInstance(); }
    CallRecOpts(const CallRecOpts&) = delete;
    CallRecOpts& operator=(const CallRecOpts&) = delete;

    CallRecOptsIF* operator->() const { return options_; }

private:
    CallRecOptsIF* options_;
};
