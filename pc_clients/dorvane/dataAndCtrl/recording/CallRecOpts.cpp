/*
 * Keeps the three recording settings in an AppKeyValStore, where each get stores the default back
 * when its key is absent. The process shares one instance through SharedInstance, and
 * EnsureRecordingFolder checks or makes the target folder.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"

#include <sys/stat.h>

#include <memory>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/common/utilities/SharedInstance.h"
#include "platform/XdgFolders.h"

bool EnsureRecordingFolder(const std::string& folder)
{
    struct stat info {};
    // An existing entry that is not a folder gives false, with no attempt to create anything.
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Any stat failure, not only a missing entry, is passed on to makeDirPath.
    return makeDirPath(folder);
}

CallRecOptsIF* CallRecOpts_impl::GetInstance()
{
    return SharedInstance<CallRecOpts_impl>::Acquire([] { return std::make_unique<CallRecOpts_impl>(); });
}

void CallRecOpts_impl::ReleaseInstance() { SharedInstance<CallRecOpts_impl>::Release(); }

std::string CallRecOpts_impl::GetAudioFileFolderPath()
{
    std::string folder;
    if (store_.GetString(kFolderKey, folder))
        return folder;
    if (!platform::DocumentsDir(folder)) {
        AppLogger().Debug("AudioCapture",
                          "CallRecOpts_impl::GetAudioFileFolderPath(): unable to get MyDocuments folder\n");
        // The file-system root stands in for the drive root.
        folder.clear();
    }
    // When DocumentsDir fails the folder is empty, so the result is "/RecordedCalls".
    folder += "/";
    folder += kDefaultSubfolder;
    // The default is stored, so later gets return it from the store.
    SetAudioFileFolderPath(folder);
    return folder;
}

void CallRecOpts_impl::SetAudioFileFolderPath(const std::string& folder) { store_.SetString(kFolderKey, folder); }

std::uint8_t CallRecOpts_impl::GetAudioFileFormat()
{
    std::int32_t format = 0;
    if (store_.GetLong(kFormatKey, format))
        return static_cast<std::uint8_t>(format & 0xFF);
    SetAudioFileFormat(kDefaultFormat);
    return kDefaultFormat;
}

void CallRecOpts_impl::SetAudioFileFormat(std::uint8_t format) { store_.SetLong(kFormatKey, format); }

std::int32_t CallRecOpts_impl::GetVolPercentChg()
{
    std::int32_t percent = 0;
    if (store_.GetLong(kVolumeKey, percent))
        return percent;
    SetVolPercentChg(kDefaultVolPercentChg);
    return kDefaultVolPercentChg;
}

void CallRecOpts_impl::SetVolPercentChg(std::int32_t percent) { store_.SetLong(kVolumeKey, percent); }
