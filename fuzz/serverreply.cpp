// Arbitrary reply bytes through the server poster's reply readers: both unscrambling forms and
// the reading of the tell-a-friend check reply. What they accept must round trip, and a host
// taken from a reply is always a plain name under the domain.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/QelFormText.h"
#include "online/QelScrambler.h"
#include "online/QelTellAFriend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CQelScrambler s_Scrambler;
  if (!s_Scrambler.IsReady()) s_Scrambler.SetKey("vendaro-post-1");
  const char* p = reinterpret_cast<const char*>(data);
  std::string plain;
  if (s_Scrambler.UnscrambleText(p, size, &plain) && plain.find('\0') == std::string::npos) {
    const std::string again = CQelScrambler::kTextPrefix + s_Scrambler.ScrambleText(plain.data(), plain.size());
    std::string back;
    if (!s_Scrambler.UnscrambleText(again.data(), again.size(), &back) || back != plain) abort();
  }
  s_Scrambler.UnscrambleBinary(p, size, &plain);
  const std::string reply(p, size);
  const std::string host = CQelTellAFriend::TakeInviteHost(reply.c_str(), "friends.example");
  if (!host.empty() && !QelIsHostUnderDomain(host.c_str(), "friends.example")) abort();
  return 0;
}
