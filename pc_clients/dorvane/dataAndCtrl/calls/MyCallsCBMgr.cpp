/*
 * Copies each recording-end report into a record that the poster stores and announces to the
 * window, so a report from a capture thread reaches the GUI thread as message 0x80F1.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCBMgr.h"

MyCallsCBMgr::MyCallsCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : poster_(window, "MyCall", "MyCallsCBMgr", firstMessageId)
{
}

void MyCallsCBMgr::RecCallHasEnded(std::uint8_t result, const std::string& callText, const std::string& filePath,
                                   std::uint32_t callId)
{
    auto params = std::make_unique<RecCallHasEndedParams>();
    params->result = result;
    params->callText = callText;
    params->filePath = filePath;
    params->callId = callId;
    poster_.Report(std::move(params));
}
