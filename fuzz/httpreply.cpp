// Arbitrary reply bytes through the post's read path, without a network: the first two bytes
// pick the reply buffer size and the transport's piece size, the rest is the reply body.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "online/QelHTTPPost.h"
#include "platform/QelWinINet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t nBuffer = 1u + data[0] * 16u;
  size_t nChunk = 1u + data[1] * 8u;
  QelInternetSetCannedReply(data + 2, size - 2, nChunk);
  {
    CQelHTTPPost post;
    if (post.Init("fuzz.example", "/reply", 2, 30) != CQelHTTPPost::kReady) abort();
    std::vector<char> area(nBuffer + 16, '#');
    int nState = post.PostString("a=1", area.data(), nBuffer);
    while (CQelHTTPPost::IsInProgress(nState) || nState == CQelHTTPPost::kPosted) {
      std::this_thread::yield();
      nState = post.Update();
    }
    if (nState != CQelHTTPPost::kDone) {
      fprintf(stderr, "state %x\n", nState);
      abort();
    }
    // The reply is the body's start, cut to the buffer and terminated, with nothing beyond.
    size_t nBody = size - 2;
    size_t nKept = nBody < nBuffer - 1 ? nBody : nBuffer - 1;
    if (std::memcmp(area.data(), data + 2, nKept) != 0 || area[nKept] != 0) abort();
    for (size_t i = nBuffer; i < area.size(); ++i)
      if (area[i] != '#') abort();
  }
  QelInternetSetCannedReply(nullptr, 0, 0);
  return 0;
}
