#pragma once
// The simulator's own log: one line per event on standard error, off unless turned on (the
// executable's --verbose). Never given a password, key or body.
//
// Threads: any.
namespace dvsim {

void SetSimLogEnabled(bool enabled);

// printf-style; the message carries its own line end.
void SimLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dvsim
