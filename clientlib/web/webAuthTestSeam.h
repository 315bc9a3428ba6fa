/*
 * Test seam of the digest code: replaces the nonce count "1" that every prepared request
 * carries. Real servers such as Apache insist on eight hex digits, so tests that talk to one
 * set "00000001"; null restores "1". Tests only, before any request runs.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void webAuthOverrideNonceCount(const char *nc);

#ifdef __cplusplus
}
#endif
