// The CA adapter as the terminal sees it, and the login's message protection over it: load the
// adapter, load the server's certificate file, open the user's certificate with its password,
// encode the user's certificate as text, encipher and encode the login text, decode and save a
// server certificate sent as text, make the client random number, and forget the chosen client
// certificate at logout. Main thread only.
#pragma once

#include <cstdint>

#include "AnsiString.h"

// The adapter's data record: input and its length; output and its room on entry, the number of
// bytes produced on return.
struct CABuffer {
  unsigned char* input = nullptr;
  int32_t inputLength = 0;
  unsigned char* output = nullptr;
  int32_t outputLength = 0;
};

// The record Init fills with the user's own certificate.
struct CAInitRecord {
  int32_t kind = 1;
  int32_t usage = 1;
  unsigned char cert[4096] = {};
  int32_t certLength = 0;
};

// The adapter's exports, empty until bound.
struct CAExports {
  int (*Init)(int32_t* handle, CAInitRecord* record, const char* password, const unsigned char* caCert,
              int32_t caLength, int32_t reserved) = nullptr;
  int (*Close)(int32_t handle) = nullptr;
  int (*Encrypt)(int32_t handle, CABuffer* buffer) = nullptr;
  int (*DESEncrypt)(int32_t handle, const char* key, CABuffer* buffer) = nullptr;
  int (*Decrypt)(int32_t handle, CABuffer* buffer) = nullptr;
  int (*DESDecrypt)(int32_t handle, const char* key, CABuffer* buffer) = nullptr;
  int (*Encode)(CABuffer* buffer) = nullptr;
  int (*Decode)(CABuffer* buffer) = nullptr;
  int (*ChangePassword)(int32_t handle, const char* oldPassword, const char* newPassword) = nullptr;
  int (*Sign)(int32_t handle, CABuffer* buffer) = nullptr;
  int (*VerifySign)(int32_t handle, const unsigned char* data, int32_t dataLength,
                    const unsigned char* signature, int32_t signatureLength) = nullptr;
  int (*GetCertInfo)(int32_t handle, int32_t item, char* text, int32_t* length) = nullptr;
};

// Codes of the terminal's own beside the adapter's (-999 to -976).
constexpr int CA_ERR_UNAVAILABLE = -980;   // the adapter, or an export an operation needs, is missing
constexpr int CA_ERR_CERT_TOO_LONG = -981; // a decoded server certificate beyond 4096 bytes
constexpr int CA_ERR_OUTPUT = -982;        // the adapter reported more output than the room

constexpr int CACertRoom = 4096;
constexpr int CAPasswordRoom = 102;  // bytes of the certificate password kept

// The terminal's only way to the adapter. Each operation opens a CA session, makes its call and
// closes the session again.
class CASecurity {
 public:
  CAExports Api;
  int32_t Handle = 0;        // of the last CA session
  bool Initialised = false;  // the last Init succeeded
  AnsiString Password;       // remembered for later sessions

  // Init with the CA certificate buffer; remembers the password whatever the result and closes
  // the session again when Init succeeded. Returns Init's code.
  int OpenCertificate(CAInitRecord& record, const AnsiString& password);
  // Init with the remembered password, Encrypt, Close; returns the first failing code.
  int Encrypt(CABuffer& buffer);
  int Encode(CABuffer& buffer);
  int Decode(CABuffer& buffer);
};

extern CASecurity CASec;

// Output room of the adapter operations for an input of n bytes (the caller adds one for a NUL).
int EncryptBufferSize(int n);  // n * 3 / 2 + 2048
int EncodeBufferSize(int n);   // n / 3 * 4 + 8
int DecodeBufferSize(int n);   // n + 512

// The folder the adapter is loaded from; empty: the program folder (see DLLLoader).
extern AnsiString CAAdapterFolder;
// Loads the adapter; false (after the loader's alert) when it cannot be loaded.
bool LoadCASecurity();
// Reads at most 4096 bytes of the file into the CA certificate buffer; false when the file
// cannot be opened, the buffer then keeping what it held.
bool LoadCAFile(const AnsiString& path);
// Reads up to `length` bytes, writes a NUL after them and sets `length` to the count read;
// false when the file cannot be opened.
bool ReadWholeFile(const AnsiString& path, unsigned char* buffer, int& length);
// Opens the user's certificate; keeps it for CAEncodeText. Raises
// "<code>:访问CA证书失败，您是否正确的使用了CA?".
void ReadCertificate(const AnsiString& password);
// Raises "<code>:编码失败".
AnsiString CAEncodeText(const unsigned char* data, int length);
// Enciphers for the server and encodes; raises "<code>:上传数据加密失败".
AnsiString EncryptUploadText(const AnsiString& text);
// Encrypt then Encode of the buffer's input into its output (length set, NUL after); the first
// code other than 0, or 0.
int EncryptAndEncode(CABuffer& buffer);
// Decodes a server certificate sent as text into the CA certificate buffer and writes it to the
// file. Raises "<code>:服务器证书解码失败" when it does not decode or is longer than 4096 bytes;
// the buffer and the file then stay as they were.
void SaveServerCert(const AnsiString& path, const unsigned char* data, int length);
// Writes the bytes as the file's whole content, replacing it in one step; raises "保存文件失败"
// when that fails, leaving the file as it was.
void SaveBufferToFile(const AnsiString& path, const void* data, int length);
// Decimal text of a random number below 100000000 from the cryptographic generator.
AnsiString MakeClientRandom();
// In certificate mode forgets the transport's client certificate context, so that the next
// login chooses a certificate again.
void CloseCASecurity();

// The CA certificate buffer and the user's own certificate as ReadCertificate kept it.
const unsigned char* CACertData();
int CACertLength();
const unsigned char* OwnCertData();
int OwnCertLength();
// Puts the buffers and the remembered password back as at program start (tests).
void ResetCABuffers();
