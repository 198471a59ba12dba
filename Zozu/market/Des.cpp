/*
 * Runs the sixteen DES rounds on 8-byte blocks, using tables held in one engine for the process.
 * DesInit has to come first: it allocates the engine and has BuildSP fold the S-boxes and P into a
 * single lookup. DesSetKey then fills the subkeys, and DesEncryptBlock and DesDecryptBlock read
 * both through F. DesDone drops the subkeys along with the tables, so after a new DesInit the key
 * must be set again.
 */
#include "Des.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

const unsigned char kSBox[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7, 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11,
     9, 5, 3, 8, 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0, 15, 12, 8, 2, 4, 9, 1, 7, 5, 11,
     3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10, 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10,
     6, 9, 11, 5, 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15, 13, 8, 10, 1, 3, 15, 4, 2, 11,
     6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8, 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12,
     11, 15, 1, 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7, 1, 10, 13, 0, 6, 9, 8, 7, 4, 15,
     14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15, 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1,
     10, 14, 9, 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4, 3, 15, 0, 6, 10, 1, 13, 8, 9, 4,
     5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9, 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10,
     3, 9, 8, 6, 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14, 11, 8, 12, 7, 1, 14, 2, 13, 6,
     15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11, 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14,
     0, 11, 3, 8, 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6, 4, 3, 2, 12, 9, 5, 15, 10, 11,
     14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1, 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2,
     15, 8, 6, 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2, 6, 11, 13, 8, 1, 4, 10, 7, 9, 5,
     0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0,
     14, 9, 2, 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8, 2, 1, 14, 7, 4, 10, 8, 13, 15, 12,
     9, 0, 3, 5, 6, 11},
};
// P: output bit j (1-based) is input bit kP[j-1].
const unsigned char kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
                              2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25};
// Picks 56 of the 64 key bits, counted from 1 at the top bit of the first byte. Positions 8, 16 up
// to 64 do not occur; they are the parity bits. The first 28 entries form one half, the rest the
// other.
const unsigned char kPC1[56] = {57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43,
                                35, 27, 19, 11, 3, 60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7, 62, 54,
                                46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};
// Positions from 1 in the two rotated halves, six for each S-box. The first 24 entries draw on the
// first half and the last 24 on the second.
const unsigned char kPC2[48] = {14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4,
                                26, 8, 16, 7, 27, 20, 13, 2, 41, 52, 31, 37, 47, 55, 30, 40,
                                51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The steps add up to 28, a full turn of each half.
const unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

struct Engine {
  uint32_t sp[8][64];        // S-box s for input i, its output already moved by P
  unsigned char keys[16][8]; // per round: the 6 subkey bits meeting S-box g, first bit 0x20
};
// Null also means "not set up", which is what DesInit tests.
Engine* engine = nullptr;
int engineMode = 0;

// A DES bit position b (1 = most significant) as a bit of a 32-bit word.
constexpr uint32_t Bit(int b) { return uint32_t{1} << (32 - b); }

void BuildSP(Engine& e) {
  int toOutput[33] = {};  // input bit of P -> its output position
  // kP names the input bit each output takes, but the loop below needs where an input goes. So the
  // table is inverted: kP[0] is 16, hence toOutput[16] is 1.
  for (int j = 1; j <= 32; ++j) toOutput[kP[j - 1]] = j;
  for (int s = 0; s < 8; ++s) {
    for (int i = 0; i < 64; ++i) {
      // The outer two bits choose the row, the middle four the column. For the first S-box, input
      // 37 (100101) gives row 3, column 2 and the value 8; its one set bit is input 1 of P, which
      // goes to output bit 9, so the word is 0x00800000.
      int row = ((i >> 5) & 1) * 2 + (i & 1), column = (i >> 1) & 0xF;
      int v = kSBox[s][row * 16 + column];
      uint32_t word = 0;
      for (int k = 0; k < 4; ++k)
        if (v & (8 >> k)) word |= Bit(toOutput[4 * s + k + 1]);
      e.sp[s][i] = word;
    }
  }
}

// Two rotations replace the expansion to 48 bits. After the right rotation each group of six
// starts four bits below the one before, hence the shifts 26, 22 down to 2; the eighth group wraps
// round the word's end and needs the left one.
uint32_t F(uint32_t r, const unsigned char* k) {
  uint32_t right = (r >> 1) | (r << 31);  // groups 1 to 7: bits 32,1..5; 4..9; ... 24..29
  uint32_t left = (r << 1) | (r >> 31);   // group 8: bits 28..32,1
  const uint32_t(*sp)[64] = engine->sp;
  // P sends each S-box to bits of its own, so OR can merge the words. Masking after the XOR also
  // drops bits above the low six of a raw schedule byte.
  return sp[0][((right >> 26) ^ k[0]) & 0x3F] | sp[1][((right >> 22) ^ k[1]) & 0x3F] |
         sp[2][((right >> 18) ^ k[2]) & 0x3F] | sp[3][((right >> 14) ^ k[3]) & 0x3F] |
         sp[4][((right >> 10) ^ k[4]) & 0x3F] | sp[5][((right >> 6) ^ k[5]) & 0x3F] |
         sp[6][((right >> 2) ^ k[6]) & 0x3F] | sp[7][(left ^ k[7]) & 0x3F];
}

// Put together byte by byte, so the host's byte order and the alignment of p do not matter: 01 02
// 03 04 reads as 0x04030201.
uint32_t ReadHalf(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void WriteHalf(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

int DesInit(int mode) {
  if (engine != nullptr) return 0;
  engine = new (std::nothrow) Engine{};
  if (engine == nullptr) return -1;
  engineMode = mode;
  BuildSP(*engine);
  return 0;
}

void DesSetKey(const unsigned char* key) {
  if (engineMode == 2) {
    // The bytes must be laid out as in keys: round by round, one byte for each S-box.
    std::memcpy(engine->keys, key, sizeof engine->keys);
    return;
  }
  // Bit n counted from 1: n = 57 reads the top bit of key[7].
  auto keyBit = [key](int n) { return (key[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1; };
  unsigned char cd[56];
  for (int i = 0; i < 56; ++i) cd[i] = static_cast<unsigned char>(keyBit(kPC1[i]));
  int shift = 0;
  for (int r = 0; r < 16; ++r) {
    // The total so far, because cd itself is never turned: by the third round it is 4, and
    // rotated[0] is cd[4].
    shift += kShifts[r];
    unsigned char rotated[56];
    for (int i = 0; i < 28; ++i) {
      // Each half turns within its own 28 bits; none may cross over.
      rotated[i] = cd[(i + shift) % 28];
      rotated[28 + i] = cd[28 + (i + shift) % 28];
    }
    for (int g = 0; g < 8; ++g) {
      unsigned char group = 0;
      for (int k = 0; k < 6; ++k) group = static_cast<unsigned char>(group << 1 | rotated[kPC2[6 * g + k] - 1]);
      engine->keys[r][g] = group;
    }
  }
}

void DesEncryptBlock(unsigned char* block) {
  uint32_t l = ReadHalf(block), r = ReadHalf(block + 4);
  // Two rounds a pass let l and r trade roles, so no swap is needed between rounds.
  for (int round = 0; round < 16; round += 2) {
    l ^= F(r, engine->keys[round]);
    r ^= F(l, engine->keys[round + 1]);
  }
  // The halves go out crosswise, and DesDecryptBlock relies on this when it reads the first word
  // as r.
  WriteHalf(block, r);
  WriteHalf(block + 4, l);
}

void DesDecryptBlock(unsigned char* block) {
  uint32_t r = ReadHalf(block), l = ReadHalf(block + 4);
  // The subkeys run backwards from 15 to 0; each XOR cancels the one made with the same subkey.
  for (int round = 14; round >= 0; round -= 2) {
    r ^= F(l, engine->keys[round + 1]);
    l ^= F(r, engine->keys[round]);
  }
  WriteHalf(block, l);
  WriteHalf(block + 4, r);
}

void DesDone() {
  delete engine;
  // Clearing the pointer lets DesInit allocate again and makes a second DesDone delete null, which
  // does nothing.
  engine = nullptr;
  engineMode = 0;
}
