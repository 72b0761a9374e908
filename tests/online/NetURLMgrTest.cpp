// Host rotation as a table of calls: which host each attempt gets from the hosts of the two
// attempts before it and the memory of the last good and failed hosts.
#include <gtest/gtest.h>

#include <string>

#include "online/QelNetURLMgr.h"

namespace {

std::string H(int nTry, int nServer) { return "try" + std::to_string(nTry) + ".srv" + std::to_string(nServer) + ".svc.example"; }

class NetURLMgr : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr.Init("svc.example");
    mgr.SetServer(5);
  }
  std::string Get(const std::string& latest = "", const std::string& previous = "") {
    return mgr.GetURL(latest.empty() ? nullptr : latest.c_str(), previous.empty() ? nullptr : previous.c_str());
  }
  CQelNetURLMgr mgr;
};

TEST_F(NetURLMgr, ParsesTryAndServerFromTheFirstTwoNumbers) {
  int t, s;
  CQelNetURLMgr::ParseHost("try2.srv11.a9.example", &t, &s);
  EXPECT_EQ(2, t);
  EXPECT_EQ(11, s);
  CQelNetURLMgr::ParseHost("plain.example", &t, &s);
  EXPECT_EQ(0, t);
  EXPECT_EQ(0, s);
}

TEST_F(NetURLMgr, WithoutGoodHostTheTriesRotateOverTheServers) {
  EXPECT_EQ(H(1, 5), Get());
  EXPECT_EQ(H(2, 5), Get(H(1, 5)));
  EXPECT_EQ(H(3, 5), Get(H(2, 5), H(1, 5)));
  EXPECT_EQ(H(1, 5), Get(H(3, 5), H(2, 5)));
  // All three tries of server 5 used (two just tried, one failed): on to server 6.
  mgr.SetFailedHost(H(1, 5).c_str());
  EXPECT_EQ(H(1, 6), Get(H(3, 5), H(2, 5)));
  EXPECT_EQ(6, mgr.GetServer());
  // The server comes from the host before the latest one.
  EXPECT_EQ(H(2, 9), Get(H(1, 4), H(3, 9)));
  // After 12 comes 1.
  mgr.SetServer(12);
  mgr.SetFailedHost(H(1, 12).c_str());
  EXPECT_EQ(H(1, 1), Get(H(2, 12), H(3, 12)));
}

TEST_F(NetURLMgr, FailedHostIsAvoided) {
  mgr.SetFailedHost(H(1, 5).c_str());
  EXPECT_EQ(H(1, 6), Get()) << "the failed host is on the current server: move on";
  EXPECT_EQ(6, mgr.GetServer());
  mgr.SetFailedHost(H(2, 6).c_str());
  EXPECT_EQ(H(3, 6), Get(H(1, 6)));
  EXPECT_EQ(H(1, 7), Get(H(1, 6), H(3, 6))) << "try 2 failed there, 1 and 3 used";
}

TEST_F(NetURLMgr, GoodHostIsUsedUntilItFails) {
  mgr.SetGoodHost(H(2, 8).c_str());
  EXPECT_EQ(H(2, 8), Get());
  EXPECT_EQ(H(2, 8), Get(H(1, 5)));
  EXPECT_EQ(H(2, 8), Get(H(1, 5), H(3, 5)));
  // Not when it is one of the two hosts just tried.
  EXPECT_EQ(H(1, 8), Get(H(2, 8)));
  EXPECT_EQ(H(3, 8), Get(H(1, 4), H(2, 8)));
  // A failure of the same try and server forgets it, and a later success forgets the failure.
  mgr.SetFailedHost("TRY2.SRV8.svc.example");
  EXPECT_TRUE(mgr.GetGoodHost().empty());
  EXPECT_EQ(H(1, 5), Get());
  mgr.SetGoodHost(H(2, 8).c_str());
  EXPECT_TRUE(mgr.GetFailedHost().empty());
}

TEST_F(NetURLMgr, FixedManagerAlwaysNamesItsHost) {
  CQelNetURLMgrFixed fixed;
  fixed.Init("mail.example");
  fixed.SetFailedHost("mail.example");
  EXPECT_EQ("mail.example", fixed.GetURL(nullptr, nullptr));
  EXPECT_EQ("mail.example", fixed.GetURL("mail.example", "mail.example"));
}

}  // namespace
