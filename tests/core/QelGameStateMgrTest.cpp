#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/QelGameStateMgr.h"

namespace {

// States that log every life-cycle call as "<id>:<call>(<arg>)"; ids in g_failInit fail Init,
// ids of 90 and up are unknown to the factory.
std::vector<std::string> g_calls;
std::set<int> g_failInit;
int g_nAlive = 0;
int g_nMade = 0;

class RecState : public CQelGameState {
 public:
  explicit RecState(int nFactoryId) : m_nFactoryId(nFactoryId) {
    ++g_nAlive;
    ++g_nMade;
  }
  ~RecState() override { --g_nAlive; }
  bool Init(int nId, int p1, int p2, int p3) override {
    CQelGameState::Init(nId, p1, p2, p3);
    Note("Init", p1);
    return !g_failInit.count(nId);
  }
  void Term() override {
    Note("Term", 0);
    CQelGameState::Term();
  }
  bool OnEnter(int n) override { return Note("OnEnter", n); }
  bool OnLeave(int n) override { return Note("OnLeave", n); }
  bool OnPause(int n) override { return Note("OnPause", n); }
  bool OnResume(int n) override { return Note("OnResume", n); }
  bool Update() override {
    Note("Update", 0);
    if (m_pOnUpdate) m_pOnUpdate(this);
    // Touches the object after the manager may have replaced it from inside this call.
    return Note("UpdateEnd", 0);
  }
  void (*m_pOnUpdate)(RecState*) = nullptr;
  int m_nFactoryId;

 private:
  bool Note(const char* pCall, int n) {
    g_calls.push_back(std::to_string(m_nFactoryId) + ":" + pCall + "(" + std::to_string(n) + ")");
    return true;
  }
};

CQelGameState* Factory(int nId, int, int, int) { return nId >= 90 ? nullptr : new RecState(nId); }

CQelGameStateMgr* g_pMgr = nullptr;

class StateMgr : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_failInit.clear();
    g_nAlive = g_nMade = 0;
    m_mgr.Init(&Factory);
    g_pMgr = &m_mgr;
  }
  void TearDown() override {
    m_mgr.Term();
    EXPECT_EQ(g_nAlive, 0) << "every state made is destroyed once";
  }
  std::vector<std::string> Calls() {
    auto c = g_calls;
    g_calls.clear();
    return c;
  }
  int CurrentId() const { return m_mgr.GetCurrentState() ? m_mgr.GetCurrentState()->GetId() : -1; }
  int PushedId() const { return m_mgr.GetPushedState() ? m_mgr.GetPushedState()->GetId() : -1; }
  CQelGameStateMgr m_mgr;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(StateMgr, ChangeStateOrderAndRefusals) {
  EXPECT_TRUE(m_mgr.ChangeState(1, 7));
  EXPECT_EQ(Calls(), (V{"1:Init(7)", "1:OnEnter(-1)"}));
  EXPECT_EQ(m_mgr.GetCurrentState()->GetParam1(), 7);
  EXPECT_TRUE(m_mgr.ChangeState(3));
  EXPECT_EQ(Calls(), (V{"1:OnLeave(3)", "1:Term(0)", "3:Init(0)", "3:OnEnter(1)"}));
  EXPECT_EQ(m_mgr.GetPrevStateId(), 1);
  // An unknown id and -1 leave the current state running.
  EXPECT_FALSE(m_mgr.ChangeState(95));
  EXPECT_FALSE(m_mgr.ChangeState(-1));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(CurrentId(), 3);
  // Without a factory nothing is made.
  CQelGameStateMgr bare;
  EXPECT_FALSE(bare.ChangeState(1));
  EXPECT_FALSE(bare.PopState());
}

TEST_F(StateMgr, PushAndPop) {
  ASSERT_TRUE(m_mgr.ChangeState(3));
  ASSERT_TRUE(m_mgr.ChangeState(4));
  Calls();
  EXPECT_TRUE(m_mgr.PushState(54, 2));
  EXPECT_EQ(Calls(), (V{"4:OnPause(54)", "54:Init(2)", "54:OnEnter(-1)"}));
  EXPECT_EQ(PushedId(), 4);
  // Only one level: a second push is refused until the pop.
  EXPECT_FALSE(m_mgr.PushState(55));
  // A change while pushed replaces only the dialog.
  EXPECT_TRUE(m_mgr.ChangeState(60));
  EXPECT_EQ(Calls(), (V{"54:OnLeave(60)", "54:Term(0)", "60:Init(0)", "60:OnEnter(54)"}));
  EXPECT_EQ(PushedId(), 4);
  EXPECT_TRUE(m_mgr.PopState());
  EXPECT_EQ(Calls(), (V{"60:OnLeave(4)", "60:Term(0)", "4:OnResume(60)", "4:OnEnter(60)"}));
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(PushedId(), -1);
  EXPECT_EQ(m_mgr.GetPrevStateId(), 54);  // set by the last change, not by push or pop
  EXPECT_FALSE(m_mgr.PopState());
}

TEST_F(StateMgr, PushWithNothingCurrentAndTermWithADialog) {
  EXPECT_TRUE(m_mgr.PushState(55));
  EXPECT_EQ(PushedId(), -1);
  EXPECT_FALSE(m_mgr.PopState());
  ASSERT_TRUE(m_mgr.ChangeState(4));
  ASSERT_TRUE(m_mgr.PushState(54));
  Calls();
  m_mgr.Term();
  EXPECT_EQ(Calls(), (V{"54:Term(0)", "4:Term(0)"}));  // current first, no OnLeave
  EXPECT_EQ(g_nAlive, 0);
  EXPECT_EQ(m_mgr.GetCurrentState(), nullptr);
}

TEST_F(StateMgr, FailingInitKeepsThePreviousState) {
  ASSERT_TRUE(m_mgr.ChangeState(3, 1, 2, 3));
  Calls();
  g_failInit = {66};
  // Change: the failed state goes and the replaced state starts again with its parameters.
  EXPECT_FALSE(m_mgr.ChangeState(66));
  EXPECT_EQ(Calls(), (V{"3:OnLeave(66)", "3:Term(0)", "66:Init(0)", "66:Term(0)", "3:Init(1)", "3:OnEnter(-1)"}));
  ASSERT_EQ(CurrentId(), 3);
  EXPECT_EQ(m_mgr.GetCurrentState()->GetParam3(), 3);
  EXPECT_EQ(m_mgr.GetPrevStateId(), -1);  // as before the failed change
  // Push: the paused state is current again, as after a pop.
  EXPECT_FALSE(m_mgr.PushState(66));
  EXPECT_EQ(Calls(), (V{"3:OnPause(66)", "66:Init(0)", "66:Term(0)", "3:OnResume(66)", "3:OnEnter(66)"}));
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(PushedId(), -1);
  EXPECT_TRUE(m_mgr.PushState(54));  // and pushing works again
  // Without a state to fall back on, a failed change leaves none.
  m_mgr.Term();
  m_mgr.Init(&Factory);
  EXPECT_FALSE(m_mgr.ChangeState(66));
  EXPECT_EQ(m_mgr.GetCurrentState(), nullptr);
  CQelGameStateMgr::DeleteDeferredStates();
  EXPECT_EQ(g_nAlive, 0);
}

TEST_F(StateMgr, AStateThatReplacesItselfIsDestroyedOnlyAfterItsCall) {
  ASSERT_TRUE(m_mgr.ChangeState(55));
  ASSERT_TRUE(m_mgr.PushState(60));
  auto* pDialog = static_cast<RecState*>(m_mgr.GetCurrentState());
  pDialog->m_pOnUpdate = [](RecState*) { g_pMgr->PopState(); };
  int nAliveBefore = g_nAlive;
  Calls();
  pDialog->Update();  // pops itself: ended at once, destroyed later
  EXPECT_EQ(Calls(), (V{"60:Update(0)", "60:OnLeave(55)", "60:Term(0)", "55:OnResume(60)", "55:OnEnter(60)",
                    "60:UpdateEnd(0)"}));
  EXPECT_EQ(g_nAlive, nAliveBefore);
  CQelGameStateMgr::DeleteDeferredStates();
  EXPECT_EQ(g_nAlive, nAliveBefore - 1);
  // Deleting a state twice is harmless.
  auto* pCur = m_mgr.GetCurrentState();
  m_mgr.DeleteState(pCur);
  m_mgr.DeleteState(pCur);
  m_mgr.DeleteState(nullptr);
  CQelGameStateMgr::DeleteDeferredStates();
  EXPECT_EQ(g_nAlive, 0);
  EXPECT_EQ(g_nMade, 2);
}
