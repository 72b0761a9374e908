// Where a server post's next attempt goes. A rotating manager spreads attempts over a family of
// numbered hosts under one domain ("try%i.srv%i.%s": tries 1 to 3 on servers 1 to 12) and
// remembers the last host that answered and the last that failed, so later posts go straight to
// a good host and keep away from a bad one. A fixed manager always names its one host.
#pragma once

#include <cstdint>
#include <string>

class CQelNetURLMgr {
 public:
  static constexpr int kServers = 12;
  static constexpr int kTries = 3;

  virtual ~CQelNetURLMgr() = default;
  // Keeps the domain and starts on a server drawn from the manager's own generator, seeded with
  // the time (the game's random sequence is not touched).
  virtual bool Init(const char* pDomain);
  virtual void Term();
  // The host for an attempt, given the hosts of the last attempt and of the one before it (null
  // when there were none).
  virtual std::string GetURL(const char* pLatest, const char* pPrevious);
  virtual void SetGoodHost(const char* pHost);
  virtual void SetFailedHost(const char* pHost);

  // The server the rotation is on (1 to 12); for the tests, a start of their choosing.
  int GetServer() const { return m_nServer; }
  void SetServer(int nServer) { m_nServer = nServer >= 1 && nServer <= kServers ? nServer : 1; }
  const std::string& GetGoodHost() const { return m_sGoodHost; }
  const std::string& GetFailedHost() const { return m_sFailedHost; }

  // The host of a try on a server; the try and server numbers read back from a host name (its
  // first two runs of digits; 0 when missing).
  std::string MakeHost(int nTry, int nServer) const;
  static void ParseHost(const char* pHost, int* pTry, int* pServer);

 private:
  void Advance() { m_nServer = m_nServer % kServers + 1; }
  // The smallest try on the server that is none of the given tries nor the failed host's try
  // there; 0 when all are used.
  int FreeTry(int nServer, int nTryA, int nTryB) const;

  std::string m_sDomain;
  int m_nServer = 1;
  std::string m_sGoodHost;
  int m_nGoodTry = 0, m_nGoodServer = 0;
  std::string m_sFailedHost;
  int m_nFailedTry = 0, m_nFailedServer = 0;
};

class CQelNetURLMgrFixed : public CQelNetURLMgr {
 public:
  bool Init(const char* pHost) override;
  void Term() override { m_sHost.clear(); }
  std::string GetURL(const char*, const char*) override { return m_sHost; }
  void SetGoodHost(const char*) override {}
  void SetFailedHost(const char*) override {}

 private:
  std::string m_sHost;
};
