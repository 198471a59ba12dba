// Mardis: the CA adapter library. Plain C functions; every result is 0 for success or one of
// the codes below. A session (Init .. Close) holds the user's certificate and key, opened from
// the personal certificate store with the certificate password, and the server's certificate.
//
// Formats:
//   Encrypt/Decrypt   CMS AuthEnvelopedData (RFC 5083), AES-256-GCM content encryption; the
//                     content key goes to the recipient's certificate by RSAES-OAEP with SHA-256
//                     (RSA keys) or ephemeral-static ECDH with the X9.63 KDF over SHA-256 and
//                     AES key wrap (EC keys). Encrypt is for the server's certificate, Decrypt
//                     opens data enciphered for the user's certificate. DER bytes.
//   Sign/VerifySign   CMS SignedData (RFC 5652), detached, SHA-256; Sign with the user's key,
//                     VerifySign accepts only a signature by the server's certificate.
//   DESEncrypt/...    symmetric protection under a caller's key: AES-256-GCM with a key drawn
//                     from the key text by HKDF-SHA256 over a fresh salt;
//                     salt (16) | nonce (12) | cipher text | tag (16).
//   Encode/Decode     Base64 (RFC 4648), no line breaks; Decode skips white space.
#ifndef MARDIS_H
#define MARDIS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MARDIS_API __attribute__((visibility("default")))

/* In: input and its length, output and its room. Out: output length = bytes produced. */
typedef struct CABuffer {
  unsigned char* input;
  int32_t inputLength;
  unsigned char* output;
  int32_t outputLength;
} CABuffer;

/* Init record: two integers set to 1 by the caller (not read); the user's certificate (DER). */
typedef struct CAInitRecord {
  int32_t kind;
  int32_t usage;
  unsigned char cert[4096];
  int32_t certLength;
} CAInitRecord;

enum {
  MARDIS_OK = 0,
  MARDIS_ERR_STORE = -999,         /* the personal store cannot be opened */
  MARDIS_ERR_ARGUMENT = -995,      /* missing argument, bad length or unknown session */
  MARDIS_ERR_STORE_WRITE = -992,   /* the certificate file cannot be rewritten */
  MARDIS_ERR_PASSWORD = -990,      /* no certificate of the store opens with the password */
  MARDIS_ERR_CHANGE = -989,        /* the password cannot be changed */
  MARDIS_ERR_CERT_CONTENT = -988,  /* the user's certificate cannot be read out */
  MARDIS_ERR_ENCRYPT = -986,
  MARDIS_ERR_DECRYPT = -985,
  MARDIS_ERR_SERVER_CERT = -984,   /* the server's certificate is missing or unreadable */
  MARDIS_ERR_RANDOM = -983,        /* no random salt, nonce or key */
  MARDIS_ERR_ROOM = -979,          /* the output does not fit its room */
  MARDIS_ERR_TEXT = -978,          /* Decode: not a Base64 text */
  MARDIS_ERR_SIGNATURE = -977,     /* VerifySign: the signature does not hold */
  MARDIS_ERR_SIGN = -976           /* Sign failed */
};

/* Items of GetCertInfo (the user's certificate), texts in GBK. */
enum {
  MARDIS_INFO_SUBJECT = 1,     /* "CN=x, O=y, C=z" */
  MARDIS_INFO_ISSUER = 2,
  MARDIS_INFO_SERIAL = 3,      /* upper-case hexadecimal */
  MARDIS_INFO_NOT_BEFORE = 4,  /* yyyyMMddhhmmss, UTC */
  MARDIS_INFO_NOT_AFTER = 5
};

/* Opens the user's certificate with the password and takes the server's certificate (DER);
 * fills the record with the user's certificate and hands out the session. `reserved` is 0. */
MARDIS_API int Init(int32_t* handle, CAInitRecord* record, const char* password,
                    const unsigned char* serverCert, int32_t serverCertLength, int32_t reserved);
MARDIS_API int Close(int32_t handle);
MARDIS_API int Encrypt(int32_t handle, CABuffer* buffer);
MARDIS_API int Decrypt(int32_t handle, CABuffer* buffer);
MARDIS_API int DESEncrypt(int32_t handle, const char* key, CABuffer* buffer);
MARDIS_API int DESDecrypt(int32_t handle, const char* key, CABuffer* buffer);
/* The output text is followed by a NUL, which the room must hold too; needs no session. */
MARDIS_API int Encode(CABuffer* buffer);
MARDIS_API int Decode(CABuffer* buffer);
/* Rewrites the session's PKCS#12 store file under the new password. */
MARDIS_API int ChangePassword(int32_t handle, const char* oldPassword, const char* newPassword);
MARDIS_API int Sign(int32_t handle, CABuffer* buffer);
MARDIS_API int VerifySign(int32_t handle, const unsigned char* data, int32_t dataLength,
                          const unsigned char* signature, int32_t signatureLength);
/* length: in the room of text, out the text's length; a NUL follows the text. */
MARDIS_API int GetCertInfo(int32_t handle, int32_t item, char* text, int32_t* length);

#ifdef __cplusplus
}
#endif

#endif
