// The asynchronous WinINet calls that the HTTP form post makes, on libcurl. One network thread
// runs every transfer and delivers every status callback; a callback never arrives for a handle
// after InternetCloseHandle on it has returned, and a pending read writes into the caller's
// record only while its handle is open. Connections speak plain HTTP.
#pragma once

#include <cstddef>

#include "platform/QelTypes.h"

typedef void* HINTERNET;
typedef uintptr_t DWORD_PTR;
typedef WORD INTERNET_PORT;
typedef void (*INTERNET_STATUS_CALLBACK)(HINTERNET hInternet, DWORD_PTR dwContext,
                                         DWORD dwInternetStatus, void* lpvStatusInformation,
                                         DWORD dwStatusInformationLength);
#define INTERNET_INVALID_STATUS_CALLBACK ((INTERNET_STATUS_CALLBACK)(intptr_t)-1)

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_FLAG_ASYNC 0x10000000
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_SERVICE_HTTP 3
#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define HSR_INITIATE 0x00000008
#define IRF_ASYNC 0x00000001

#define INTERNET_STATUS_RECEIVING_RESPONSE 40
#define INTERNET_STATUS_RESPONSE_RECEIVED 41
#define INTERNET_STATUS_HANDLE_CREATED 60
#define INTERNET_STATUS_REQUEST_COMPLETE 100

#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_IO_PENDING 997
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152

// What REQUEST_COMPLETE and HANDLE_CREATED carry.
struct INTERNET_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

struct INTERNET_BUFFERSA {
  DWORD dwStructSize;
  INTERNET_BUFFERSA* Next;
  const char* lpcszHeader;
  DWORD dwHeadersLength;
  DWORD dwHeadersTotal;
  void* lpvBuffer;
  DWORD dwBufferLength;
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
};

// The error of the calling thread's last failed call.
DWORD GetLastError();

// Only asynchronous sessions are supported (INTERNET_FLAG_ASYNC); the proxy comes from the
// environment as curl reads it.
HINTERNET InternetOpenA(const char* lpszAgent, DWORD dwAccessType, const char* lpszProxy,
                        const char* lpszProxyBypass, DWORD dwFlags);
// Installs the session's callback (inherited by its children); returns the previous one.
INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet,
                                                   INTERNET_STATUS_CALLBACK lpfnInternetCallback);
// Returns the handle at once and also reports HANDLE_CREATED. The server name must be a plain
// host name or IPv4 address.
HINTERNET InternetConnectA(HINTERNET hInternet, const char* lpszServerName,
                           INTERNET_PORT nServerPort, const char* lpszUserName,
                           const char* lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext);
HINTERNET HttpOpenRequestA(HINTERNET hConnect, const char* lpszVerb, const char* lpszObjectName,
                           const char* lpszVersion, const char* lpszReferrer,
                           const char** lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR dwContext);
// Sending, writing and ending report ERROR_IO_PENDING and complete with REQUEST_COMPLETE.
// The request goes out on ending, once the whole body is known.
BOOL HttpSendRequestExA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersIn,
                        INTERNET_BUFFERSA* lpBuffersOut, DWORD dwFlags, DWORD_PTR dwContext);
BOOL InternetWriteFile(HINTERNET hFile, const void* lpBuffer, DWORD dwNumberOfBytesToWrite,
                       DWORD* lpdwNumberOfBytesWritten);
BOOL HttpEndRequestA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersOut, DWORD dwFlags,
                     DWORD_PTR dwContext);
// Reads at most lpBuffersOut->dwBufferLength bytes of the body into lpvBuffer and sets
// dwBufferLength to the count (0 at the end). Completes at once when data or the end is there,
// else pends and fills the record before REQUEST_COMPLETE.
BOOL InternetReadFileExA(HINTERNET hFile, INTERNET_BUFFERSA* lpBuffersOut, DWORD dwFlags,
                         DWORD_PTR dwContext);
// Closes the handle and its children; pending operations on them are dropped.
BOOL InternetCloseHandle(HINTERNET hInternet);

// The most body bytes kept of one reply; a longer reply is cut there.
constexpr size_t kQelInternetMaxReply = 1u << 20;

// Test seams. Redirect: every connection goes to this address and port instead (the request
// still names the original host); null restores normal connections.
void QelInternetRedirect(const char* pAddress, int nPort);
// Canned reply: while set, no connection is made and every ended request gets these body bytes,
// in pieces of at most nChunk bytes; null restores the network.
void QelInternetSetCannedReply(const void* pData, size_t nSize, size_t nChunk);
