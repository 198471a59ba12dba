// Vesk: the terminal's transport library. Plain C exports over opaque session handles.
// Texts are NUL-terminated GBK byte strings.
#ifndef VESK_H
#define VESK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VESK_API __attribute__((visibility("default")))

typedef void* HTTPHANDLE;
typedef void (*HttpCallback)(HTTPHANDLE handle);

/* Codes of our own beside the ones the library has always produced (see errors.h). */
enum {
  VESK_OK = 0,
  VESK_ERR_OPEN = -1003,          /* "internet open type direct error" */
  VESK_ERR_URL = -1004,           /* "connect error!" (HttpGetFile) */
  VESK_ERR_FILE = -1005,          /* "file open error!" */
  VESK_ERR_CONNECT = -1008,       /* "connect error!", certificate choice */
  VESK_ERR_REQUEST = -1009,       /* "request error!" */
  VESK_ERR_BUFFER = -1011,        /* "receive buf is too small!" */
  VESK_ERR_PARAM_SIZE = -1012,    /* a parameter name or value beyond its field */
  VESK_ERR_URL_SIZE = -1013,      /* a path of 400 characters or more */
  VESK_ERR_BODY_SIZE = -1014,     /* the encoded body does not fit the send buffer */
  VESK_ERR_INTERNAL = -1099       /* any other failure inside a send */
};

/* Session, options and parameters */
VESK_API HTTPHANDLE CreateHttp(HTTPHANDLE* handle);
VESK_API void FreeHttp(HTTPHANDLE handle);
VESK_API void HttpInit(HTTPHANDLE handle, const char* server, int port, unsigned char ssl);
VESK_API int HttpSetArg(HTTPHANDLE handle, const char* name, intptr_t value);
VESK_API intptr_t HttpGetArg(HTTPHANDLE handle, const char* name);
VESK_API int HttpSetParameter(HTTPHANDLE handle, const char* name, const char* value);
VESK_API int HttpSetVarParameter(HTTPHANDLE handle, const char* name, char** text, int length);
VESK_API const char* HttpGetParameter(HTTPHANDLE handle, const char* name);
VESK_API const char* HttpGetVarParameter(HTTPHANDLE handle, const char* name, int* length);
VESK_API const char* HttpGetResult(HTTPHANDLE handle);
VESK_API int HttpGetResultLen(HTTPHANDLE handle);
VESK_API void URLEncode(const char* input, char* output, int* length);

/* Requests */
VESK_API int HttpSend(HTTPHANDLE handle, const char* path);
VESK_API int HttpGetFile(HTTPHANDLE handle, const char* url, const char* file);
VESK_API int HttpsGetFile(HTTPHANDLE handle, const char* path, const char* file);
VESK_API int HttpPull(HTTPHANDLE handle, const char* path);
VESK_API int HttpStop(HTTPHANDLE handle);

/* Compression and digest */
VESK_API int Zip(unsigned char* out, unsigned long* length, const unsigned char* input, unsigned long inputLength);
VESK_API int Unzip(unsigned char* out, unsigned long* length, const unsigned char* input, unsigned long inputLength);
VESK_API int ToMD5(const unsigned char* data, int length, char* out, int* outLength);

/* Error texts */
VESK_API int LoadErrorFile(const char* path);
VESK_API const char* GetErrorMessage(int code);
VESK_API const char* DLLGetErrorDesc(int code);
VESK_API int CheckResult(int code);

/* File, cab-archive and library services */
typedef struct DLLRecord {
  int32_t count;  /* in: the room of data, in elements; out: the elements read */
  void* data;
} DLLRecord;

VESK_API int DLLReadFile(const char* path, int elementSize, DLLRecord* record);
VESK_API int DLLWriteFile(const char* path, const DLLRecord* record, int elementSize);
VESK_API int DLLWriteBuf(const char* path, const void* data, int length);
VESK_API int DLLReadBuf(const char* path, void* buffer, int* length);
VESK_API int LoadFromFile(const char* path, char* buffer, int* length);
VESK_API int WriteToFile(const char* path, const void* data, int length);
VESK_API int DLLRemoveFile(const char* path);
VESK_API int UnCab(const char* cabFile, const char* folder);
VESK_API const char* GetLastErrorMessage(void);
VESK_API int Alert(const char* text);
VESK_API void* LoadDLL(const char* name, const char* folder);
VESK_API int CallDLLMethod(const char* path, const char* function, intptr_t argument);
VESK_API int RegisterServer(const char* path);
VESK_API int UnRegisterServer(const char* path);
VESK_API void Set(int32_t key, int32_t value);
VESK_API int32_t Get(int32_t key);
VESK_API void GetMacAddress(void);

#ifdef __cplusplus
}
#endif

#endif
