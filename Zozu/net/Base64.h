// Base64 with the standard alphabet and "=" padding, no line breaks.
#pragma once

// Encodes length bytes of in (NUL bytes allowed) into out, writes a NUL after the text and
// returns its length, 4 * ceil(length / 3). out holds at least that plus one.
int Base64Encode(char* out, const unsigned char* in, int length);
// Decodes the NUL-terminated text in into out and returns the number of bytes written (no NUL
// after them). Characters outside the alphabet are skipped; decoding ends at the end of the
// text or at an "=" where a character is expected. out needs 3 bytes per 4 characters.
int Base64Decode(unsigned char* out, const char* in);
