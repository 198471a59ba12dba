/*
 * Wraps the certificate adapter's calls in functions that return its codes or raise them as text,
 * and keeps the server's and the user's certificates in fixed buffers. Until the exports are
 * bound, the operations return CA_ERR_UNAVAILABLE. ReadCertificate passes the server certificate
 * to Init and leaves behind the password that later Encrypt calls open their sessions with. Upload
 * text is first enciphered and then encoded, and each step's reported length is checked before the
 * next one uses it.
 */
#include "WholeFile.h"
#include "CASecurity.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DLLLoader.h"
#include "Exceptions.h"
#include "HttpParameter.h"

CASecurity CASec;

namespace {

// The server certificate passed to every Init, and the user's own certificate.
unsigned char caCert[CACertRoom + 1];
// Starts at the full room, so until a certificate is loaded Init is told the size of the whole
// buffer and not 0.
int caCertLength = CACertRoom;
unsigned char ownCert[CACertRoom + 1];
int ownCertLength = 0;

[[noreturn]] void Fail(int code, const char* text) { throw Exception(std::to_string(code) + ":" + text); }

// The password cut to its room without splitting a double-byte character.
AnsiString Remembered(const AnsiString& password) {
  // end stands on a character boundary throughout. A byte from 0x81 up takes its follower with it,
  // so 101 single bytes and then a double-byte character stop at 101, because 103 would pass the
  // room of 102. Such a byte at the very end counts as one.
  size_t end = 0;
  while (end < password.size()) {
    size_t step = static_cast<unsigned char>(password[end]) >= 0x81 && end + 1 < password.size() ? 2 : 1;
    if (end + step > static_cast<size_t>(CAPasswordRoom)) break;
    end += step;
  }
  return password.substr(0, end);
}

}  // namespace

int CASecurity::OpenCertificate(CAInitRecord& record, const AnsiString& password) {
  Password = Remembered(password);
  if (Api.Init == nullptr || Api.Close == nullptr) return CA_ERR_UNAVAILABLE;
  int code = Api.Init(&Handle, &record, Password.c_str(), caCert, caCertLength, 0);
  Initialised = code == 0;
  // Handle keeps its number after Close, so it must not be taken for an open session; Encrypt
  // opens one of its own.
  if (Initialised) Api.Close(Handle);
  return code;
}

int CASecurity::Encrypt(CABuffer& buffer) {
  if (Api.Init == nullptr || Api.Close == nullptr || Api.Encrypt == nullptr) return CA_ERR_UNAVAILABLE;
  // Init needs a record to fill, but this one is dropped; the certificate kept by ReadCertificate
  // does not change.
  CAInitRecord record;
  int code = Api.Init(&Handle, &record, Password.c_str(), caCert, caCertLength, 0);
  Initialised = code == 0;
  if (!Initialised) return code;
  code = Api.Encrypt(Handle, &buffer);
  // Close runs whatever Encrypt returned, so a failed call leaves no session open, and the code
  // handed back is still Encrypt's.
  Api.Close(Handle);
  return code;
}

int CASecurity::Encode(CABuffer& buffer) {
  return Api.Encode == nullptr ? CA_ERR_UNAVAILABLE : Api.Encode(&buffer);
}

int CASecurity::Decode(CABuffer& buffer) {
  return Api.Decode == nullptr ? CA_ERR_UNAVAILABLE : Api.Decode(&buffer);
}

int EncryptBufferSize(int n) { return n * 3 / 2 + 2048; }
// The division drops the remainder and the fixed 8 makes up for it: 10 bytes give 3 * 4 + 8 = 20,
// where four characters per started group of three need 16.
int EncodeBufferSize(int n) { return n / 3 * 4 + 8; }
int DecodeBufferSize(int n) { return n + 512; }

AnsiString CAAdapterFolder;

bool LoadCASecurity() { return CALoader.Load(CAAdapterFolder.empty() ? ProgramFolder() : CAAdapterFolder); }

// The buffer must have one byte more than length says, because the NUL goes after the last byte
// read. A longer file is cut at length and still returns true.
bool ReadWholeFile(const AnsiString& path, unsigned char* buffer, int& length) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  size_t done = 0, room = length > 0 ? static_cast<size_t>(length) : 0;
  while (done < room) {
    size_t n = std::fread(buffer + done, 1, room - done, f);
    if (n == 0) break;
    done += n;
  }
  std::fclose(f);
  buffer[done] = 0;
  length = static_cast<int>(done);
  return true;
}

bool LoadCAFile(const AnsiString& path) {
  // Every load has the whole room, whatever the certificate loaded before it measured.
  int length = CACertRoom;
  unsigned char bytes[CACertRoom + 1];
  if (!ReadWholeFile(path, bytes, length)) return false;
  // The extra byte carries over the NUL that ReadWholeFile wrote; both arrays have room for it.
  std::memcpy(caCert, bytes, static_cast<size_t>(length) + 1);
  caCertLength = length;
  return true;
}

void ReadCertificate(const AnsiString& password) {
  CAInitRecord record;
  int code = CASec.OpenCertificate(record, password);
  if (code != 0) Fail(code, "访问CA证书失败，您是否正确的使用了CA?");
  // The length comes from the adapter, so it is held within 0 to 4096 before it sizes the copy: -1
  // copies nothing, 5000 copies 4096 bytes.
  int length = record.certLength < 0 ? 0 : record.certLength > CACertRoom ? CACertRoom : record.certLength;
  std::memcpy(ownCert, record.cert, static_cast<size_t>(length));
  ownCert[length] = 0;
  ownCertLength = length;
}

AnsiString CAEncodeText(const unsigned char* data, int length) {
  int room = EncodeBufferSize(length);
  // The text is read up to its first NUL, not by the reported length; the zero fill and the spare
  // byte provide that NUL.
  std::vector<unsigned char> out(static_cast<size_t>(room) + 1, 0);
  CABuffer b{const_cast<unsigned char*>(data), length, out.data(), room};
  int code = CASec.Encode(b);
  if (code != 0) Fail(code, "编码失败");
  return AnsiString(reinterpret_cast<const char*>(out.data()));
}

int EncryptAndEncode(CABuffer& buffer) {
  int room = EncryptBufferSize(buffer.inputLength);
  std::vector<unsigned char> cipher(static_cast<size_t>(room) + 1, 0);
  CABuffer e{buffer.input, buffer.inputLength, cipher.data(), room};
  int code = CASec.Encrypt(e);
  if (code != 0) return code;
  // This length sizes the next buffer and is the next step's input length, so it must lie within
  // the room first.
  if (e.outputLength < 0 || e.outputLength > room) return CA_ERR_OUTPUT;
  int textRoom = EncodeBufferSize(e.outputLength);
  std::vector<unsigned char> text(static_cast<size_t>(textRoom) + 1, 0);
  CABuffer t{cipher.data(), e.outputLength, text.data(), textRoom};
  code = CASec.Encode(t);
  if (code != 0) return code;
  // buffer.outputLength is still the caller's room here, so the text has to fit that as well. The
  // caller's buffer is untouched until this passes, and needs one byte beyond its stated room for
  // the NUL.
  if (t.outputLength < 0 || t.outputLength > textRoom || t.outputLength > buffer.outputLength)
    return CA_ERR_OUTPUT;
  std::memcpy(buffer.output, text.data(), static_cast<size_t>(t.outputLength));
  buffer.output[t.outputLength] = 0;
  buffer.outputLength = t.outputLength;
  return 0;
}

AnsiString EncryptUploadText(const AnsiString& text) {
  int length = static_cast<int>(text.size());
  // Room for the largest cipher text, encoded: 100 bytes of text allow 2198 enciphered, which
  // allow 732 * 4 + 8 = 2936 characters.
  int room = EncodeBufferSize(EncryptBufferSize(length));
  std::vector<unsigned char> out(static_cast<size_t>(room) + 1, 0);
  CABuffer b{reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), length, out.data(), room};
  int code = EncryptAndEncode(b);
  if (code != 0) Fail(code, "上传数据加密失败");
  return AnsiString(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(b.outputLength));
}

void SaveServerCert(const AnsiString& path, const unsigned char* data, int length) {
  int room = DecodeBufferSize(length);
  std::vector<unsigned char> out(static_cast<size_t>(room > 0 ? room : 0) + 1, 0);
  CABuffer b{const_cast<unsigned char*>(data), length, out.data(), room};
  int code = CASec.Decode(b);
  if (code != 0) Fail(code, "服务器证书解码失败");
  if (b.outputLength < 0 || b.outputLength > room) Fail(CA_ERR_OUTPUT, "服务器证书解码失败");
  if (b.outputLength > CACertRoom) Fail(CA_ERR_CERT_TOO_LONG, "服务器证书解码失败");
  // The buffer changes before the file is written, so if saving raises, the new certificate is in
  // memory while the file still has the old one.
  std::memcpy(caCert, out.data(), static_cast<size_t>(b.outputLength));
  caCert[b.outputLength] = 0;
  caCertLength = b.outputLength;
  SaveBufferToFile(path, caCert, caCertLength);
}

void SaveBufferToFile(const AnsiString& path, const void* data, int length) {
  // A new file beside the old one, renamed over it once it holds every byte.
  const size_t total = length > 0 ? static_cast<size_t>(length) : 0;
  if (!ReplaceFileWhole(path, std::string_view(static_cast<const char*>(data), total))) throw Exception("保存文件失败");
}

AnsiString MakeClientRandom() {
  // Values from the top of the 32-bit range are drawn again, so that every number below
  // 100000000 is equally likely.
  constexpr uint32_t kRange = 100000000u, kLimit = 4200000000u;
  uint32_t value = 0;
  // The limit is 42 times the range, so each result has exactly 42 draws behind it. Without the
  // limit, the 94967296 values above it would favour the low numbers.
  do {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw Exception("-983:生成key失败");
    value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  } while (value >= kLimit);
  // No zeros are put in front: a draw of 300000042 gives "42", so the text has one to eight
  // digits.
  return std::to_string(value % kRange);
}

void CloseCASecurity() {
  if (CertMode) SharedCertContext = 0;
}

const unsigned char* CACertData() { return caCert; }
int CACertLength() { return caCertLength; }
const unsigned char* OwnCertData() { return ownCert; }
int OwnCertLength() { return ownCertLength; }

void ResetCABuffers() {
  std::memset(caCert, 0, sizeof caCert);
  caCertLength = CACertRoom;
  std::memset(ownCert, 0, sizeof ownCert);
  ownCertLength = 0;
  // Api is left alone, so the adapter stays bound.
  CASec.Password.clear();
  CASec.Handle = 0;
  CASec.Initialised = false;
}
