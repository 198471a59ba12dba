// The DES block routines: one process-wide engine that enciphers and deciphers 8-byte blocks in
// place, block by block. The rounds, S-boxes, P, E and key schedule are DES's; the initial and
// final permutations are left out and each 32-bit half is read little-endian, so a block's
// output is not that of standard DES for the same key. The login window keeps the proxy
// password in Config.ini with it. Main thread only; the engine checks no calling order.
#pragma once

// Sets up the engine (S-and-P table and key schedule). 0 on success and when it is set up
// already (the earlier mode stays); -1 when memory is short (nothing then stays allocated).
// Mode 2: DesSetKey takes a raw schedule of 16 x 8 bytes; any other mode an 8-byte key.
int DesInit(int mode);
// Fills the key schedule. Normally from the first 8 bytes at key (parity bits unused); in mode
// 2 the 128 bytes at key are the schedule itself.
void DesSetKey(const unsigned char* key);
// Enciphers / deciphers the 8 bytes at block in place under the current schedule.
void DesEncryptBlock(unsigned char* block);
void DesDecryptBlock(unsigned char* block);
// Frees the tables; the engine may be set up again afterwards.
void DesDone();
