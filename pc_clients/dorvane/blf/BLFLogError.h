#pragma once

// Writes the text, a whole line with its newline, to the log as one of the busy-lamp field's
// errors. A log that cannot be written is passed over: the callers are worker threads and
// set-ups that fail softly, which a missing log must not stop.
// Any thread.
void LogBLFError(const char* text) noexcept;
