/*
 * Before WEB_init, routes the C web client's log lines to AppLogger and installs its RPC body key
 * and cnonce constant, each read from the settings with a built-in default.
 */
#include "pc_clients/common/cfg/WebClientSetup.h"

#include "clientlib/web/web.h"
#include "clientlib/web/webLog.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"

namespace {

// The C code cannot take exceptions, so a logger that cannot be had loses the line instead.
__attribute__((format(printf, 3, 0))) void LogToAppLogger(unsigned level, const char* source, const char* format,
                                                          va_list args)
{
    // Exceptions must not cross into the C caller, so a failure anywhere in this block drops the
    // log line.
    try {
        AppLoggerIF* logger = AppLogger_impl::GetInstance();
        logger->Log(level, source, format, args);
        AppLogger_impl::ReleaseInstance();
    } catch (...) {
    }
}

}  // namespace

void InitWebClient()
{
    // The sink and both values are set before WEB_init.
    WEB_setLogSink(&LogToAppLogger);
    const builtin::Bytes32 bodyKey = GetBuiltInBytes(builtin::kRpcBodyKeySetting, builtin::kRpcBodyKey);
    WEB_setRpcBodyKey(bodyKey.data(), static_cast<int>(bodyKey.size()));
    WEB_setCnonceConstant(GetBuiltInU32(builtin::kCnonceConstantSetting, builtin::kCnonceConstant));
    WEB_init();
}
