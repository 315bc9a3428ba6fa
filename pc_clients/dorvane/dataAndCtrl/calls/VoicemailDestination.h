#pragma once
#include <string>

// What an own call needs of the destination of a transfer to voice mail: the number that reaches
// the destination's voice mail. Only the directory's extension element (PhoneExt) is one, so a
// run-time type test for this interface tells an extension from every other selected object
// without the calls depending on the directory. GUI thread.
class VoicemailDestination {
public:
    // The voice-mail dial string, or an empty text when the element takes no voice-mail transfer.
    virtual std::string GetVoicemailDialString() const = 0;

protected:
    ~VoicemailDestination() = default;
};
