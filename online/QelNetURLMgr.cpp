/*
 * Chooses which numbered host to try next, from the hosts the caller has just used and the last
 * ones reported good and failed. A good host is preferred unless the caller has just tried it;
 * otherwise GetURL builds a name from a free try number and a server number. Reporting one host as
 * both good and failed keeps only the later report. Init must run first, as it sets the domain and
 * picks the starting server.
 */
#include "online/QelNetURLMgr.h"

#include <cstdio>
#include <random>

#include "engine/core/QelUtil.h"
#include "online/QelFormText.h"

bool CQelNetURLMgr::Init(const char* pDomain) {
  m_sDomain = pDomain ? pDomain : "";
  std::mt19937 generator{uint32_t(GetUtcSeconds())};
  m_nServer = int(generator() % kServers) + 1;
  m_sGoodHost.clear();
  m_sFailedHost.clear();
  m_nGoodTry = m_nGoodServer = m_nFailedTry = m_nFailedServer = 0;
  return true;
}

// The try and server numbers can stay: they are consulted only while their host string is not
// empty.
void CQelNetURLMgr::Term() {
  m_sDomain.clear();
  m_sGoodHost.clear();
  m_sFailedHost.clear();
}

std::string CQelNetURLMgr::MakeHost(int nTry, int nServer) const {
  char s[32];
  std::snprintf(s, sizeof s, "try%i.srv%i.", nTry, nServer);
  return s + m_sDomain;
}

// Takes the first two runs of digits, so "try2.srv3.x" gives 2 and 3; a missing run gives 0. A run
// stops growing at six digits, which prevents overflow: "1234567" becomes 123456.
void CQelNetURLMgr::ParseHost(const char* pHost, int* pTry, int* pServer) {
  int n[2] = {0, 0};
  int nRun = 0;
  for (const char* p = pHost ? pHost : ""; *p && nRun < 2;) {
    if (*p >= '0' && *p <= '9') {
      int v = 0;
      for (; *p >= '0' && *p <= '9'; ++p) v = v < 100000 ? v * 10 + (*p - '0') : v;
      n[nRun++] = v;
    } else {
      ++p;
    }
  }
  *pTry = n[0];
  *pServer = n[1];
}

void CQelNetURLMgr::SetGoodHost(const char* pHost) {
  if (!pHost) return;
  m_sGoodHost = pHost;
  ParseHost(pHost, &m_nGoodTry, &m_nGoodServer);
  if (!m_sFailedHost.empty() && m_nGoodTry == m_nFailedTry && m_nGoodServer == m_nFailedServer) {
    m_sFailedHost.clear();
    m_nFailedTry = m_nFailedServer = 0;
  }
}

void CQelNetURLMgr::SetFailedHost(const char* pHost) {
  if (!pHost) return;
  m_sFailedHost = pHost;
  ParseHost(pHost, &m_nFailedTry, &m_nFailedServer);
  if (!m_sGoodHost.empty() && m_nGoodTry == m_nFailedTry && m_nGoodServer == m_nFailedServer) {
    m_sGoodHost.clear();
    m_nGoodTry = m_nGoodServer = 0;
  }
}

// Returns the lowest try not excluded, or 0 when none is left. Tries start at 1, so an argument of
// 0 excludes nothing.
int CQelNetURLMgr::FreeTry(int nServer, int nTryA, int nTryB) const {
  const int nFailed = !m_sFailedHost.empty() && m_nFailedServer == nServer ? m_nFailedTry : 0;
  for (int t = 1; t <= kTries; ++t)
    if (t != nTryA && t != nTryB && t != nFailed) return t;
  return 0;
}

std::string CQelNetURLMgr::GetURL(const char* pLatest, const char* pPrevious) {
  const bool bGood = !m_sGoodHost.empty();
  if (pLatest && pPrevious) {
    if (bGood && !QelEqualsNoCase(m_sGoodHost.c_str(), pLatest) && !QelEqualsNoCase(m_sGoodHost.c_str(), pPrevious)) return m_sGoodHost;
    int nLatestTry, nLatestServer, nPrevTry, nPrevServer;
    ParseHost(pLatest, &nLatestTry, &nLatestServer);
    ParseHost(pPrevious, &nPrevTry, &nPrevServer);
    const int nServer = nPrevServer ? nPrevServer : m_nServer;
    if (int t = FreeTry(nServer, nLatestTry, nPrevTry)) return MakeHost(t, nServer);
    // When the previous host was on another server, m_nServer already names a different one and is
    // used as it stands.
    if (nServer == m_nServer) Advance();
    return MakeHost(1, m_nServer);
  }
  if (pLatest) {
    if (bGood && !QelEqualsNoCase(m_sGoodHost.c_str(), pLatest)) return m_sGoodHost;
    int nTry, nServer;
    ParseHost(pLatest, &nTry, &nServer);
    if (!nServer) nServer = m_nServer;
    if (int t = FreeTry(nServer, nTry, 0)) return MakeHost(t, nServer);
    return MakeHost(1, nServer);  // cannot happen: two tries at most are taken
  }
  if (bGood) return m_sGoodHost;
  // The failed host is on the current server when its name from the sixth character on is the
  // current server's.
  const std::string sFirst = MakeHost(1, m_nServer);
  // Skipping five characters drops "try1.", so "try2.srv3.x" and "try1.srv3.x" both compare as
  // "srv3.x".
  if (m_sFailedHost.size() > 5 && QelEqualsNoCase(sFirst.c_str() + 5, m_sFailedHost.c_str() + 5)) {
    Advance();
    return MakeHost(1, m_nServer);
  }
  return sFirst;
}

bool CQelNetURLMgrFixed::Init(const char* pHost) {
  m_sHost = pHost ? pHost : "";
  return true;
}
