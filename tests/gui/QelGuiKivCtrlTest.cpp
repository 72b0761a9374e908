// The Kiv kinds of controls on a headless engine: rectangles from the image set, frames that
// follow the input, fades on the engine clock, the alpha hit test, sounds, the knob sprite and
// the sprite's lifetime on both sides.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/DynamicMgr.h"
#include "tests/gui/GuiFixture.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/LogicMgr.h"
#include "platform/QelClock.h"
#include "render/QelD3DTexture.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "gui/QelGuiKivRadioCtrl.h"
#include "gui/QelGuiKivSliderCtrl.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "engine/kiv/Sprite.h"

namespace {

// Runs the Kiv controls against a real engine started for each test, with input scripted by the
// base fixture and time taken from a fake clock. The clock is constructed with the fixture at 1000
// ms, before SetUp starts the engine, and is declared before the engine pointer so that it also
// outlives it. Fade times in the tests count from that 1000.
class KivCtrls : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    m_pKiv = kivfix::StartEngine(KIVFLAG_WINDOWED, 1024, 768);
    ASSERT_TRUE(m_pKiv && m_pKiv->IsValid());
    // Four 40 x 20 frames; the first is opaque inside a 4-pixel transparent border.
    for (int f = 1; f <= 4; ++f) {
      ASSERT_TRUE(m_pKiv->m_pImageMgr->CreateFrameBlank(40, 20, "GAME_TESTBUTTON", f, 1));
      CImage* p = m_pKiv->m_pImageMgr->GetImage("GAME_TESTBUTTON", f);
      // The rectangle includes its right and bottom edges, so columns 4..35 and rows 4..15 are
      // filled. Every frame gets this fill with its own colour, f x 0x40, which makes frame 1 read
      // back as 0x40.
      RECT inner{4, 4, 35, 15};
      ASSERT_TRUE(p->m_pTexture->FillRegion(0xFF000000u | DWORD(f * 0x40), 0xFFFFFFFFu, &inner));
    }
    ASSERT_TRUE(m_pKiv->m_pImageMgr->CreateFrameBlank(11, 11, "GAME_TESTKNOB", 1, 1));
  }
  void TearDown() override {
    // Controls go while the engine and their sprites still exist; then the engine goes, and the
    // base fixture last.
    m_Mgr.RemoveAll();
    m_pKiv.reset();
    GuiFixture::TearDown();
  }
  // One frame: the clock, the sprite logics, then the controls.
  void Frame(DWORD nMs = 20) {
    // The order matters: the logics must see the new time, and a control flagged by its sprite's
    // logic is then dealt with by the container in the same frame. A sprite made by a control's
    // update gets its first logic call one frame later.
    m_Clock->Advance(nMs);
    m_pKiv->m_pDynamicMgr->Update(1);
    m_Mgr.Update();
  }
  CQelGuiKivButtonCtrl* NewButton(DWORD nFlags, int nId = 7) {
    auto* p = new CQelGuiKivButtonCtrl;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed
    // creation is therefore reported, but the pointer is still returned.
    EXPECT_TRUE(p->CreateByImageSetName(nId, 200, 100, 1000507, 31001, m_pKiv.get(), "GAME_TESTBUTTON", nFlags));
    // With true the container takes over the control made with new, so no test deletes it.
    EXPECT_TRUE(m_Mgr.Add(p, true));
    return p;
  }

  CQelScopedFakeClock m_Clock{1000};
  std::unique_ptr<CKiv> m_pKiv;
};

TEST_F(KivCtrls, AButtonIsSizedByItsFirstFrameAndShowsFramesForItsState) {
  CQelGuiKivButtonCtrl* p = NewButton(GUICTRL_HOVER_TRACK | GUICTRL_KEEP_HOVER);
  // The 40 x 20 frame is centred on (200, 100): left is 200 - 20 = 180 and right is 180 + 40 - 1 =
  // 219, because the rectangle's edges are inclusive.
  EXPECT_EQ(p->GetRect().left, 180);
  EXPECT_EQ(p->GetRect().top, 90);
  EXPECT_EQ(p->GetRect().right, 219);
  EXPECT_EQ(p->GetRect().bottom, 109);
  CSprite* pSprite = p->GetSprite();
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(pSprite->m_nId, 7);
  EXPECT_EQ(pSprite->m_nDepth, 1000507);
  EXPECT_EQ(m_pKiv->m_pDynamicMgr->GetSpriteById(7), pSprite);
  // Creating the first button also registers the shared logic that drives button sprites.
  EXPECT_NE(m_pKiv->m_pLogicMgr->GetLogic("QelGuiSpriteButtonLogic"), nullptr);

  // Frame numbers follow the state: 1 idle, 4 hovered, 2 pressed, 3 disabled. The sprite's frame
  // is set by its logic, so each input needs a Frame before it shows.
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 1);
  m_Mgr.OnMouseMove(0, 200, 100);
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 4);
  m_Mgr.OnLButtonDown(MK_LBUTTON, 200, 100);
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 2);
  m_Mgr.OnLButtonUp(0, 200, 100);
  EXPECT_EQ(Commands(), Cmds{31001});
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 4);  // the hover survives the click (flag 0x200)
  p->SetFlags(GUICTRL_DISABLED);
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 3);
  // The hover has to be cleared too, or frame 4 below could come from it and would prove nothing
  // about the blink.
  p->ClearFlags(GUICTRL_DISABLED | GUICTRL_HOVERED);
  p->StartBlink(1000, 200);
  Frame(20);
  EXPECT_EQ(pSprite->m_nFrame, 4);
  // Another 60 x 20 = 1200 ms outlasts the 1000 ms blink, so the button must be back on its idle
  // frame.
  for (int i = 0; i < 60; ++i) Frame(20);
  EXPECT_EQ(pSprite->m_nFrame, 1);

  // The sprite follows the control; the hidden flag hides it once and shows it again.
  p->SetCentre(300, 400, true);
  Frame();
  EXPECT_EQ(pSprite->m_nPosX, 300);
  EXPECT_EQ(pSprite->m_nPosY, 400);
  p->SetFlags(GUICTRL_SPRITE_HIDDEN);
  Frame();
  EXPECT_TRUE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN);
  p->ClearFlags(GUICTRL_SPRITE_HIDDEN);
  Frame();
  EXPECT_FALSE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN);
}

TEST_F(KivCtrls, CreationFailsWithoutAnEngineOrAKnownImageSet) {
  CQelGuiKivButtonCtrl button;
  EXPECT_FALSE(button.CreateByImageSetName(1, 10, 10, 0, 5, m_pKiv.get(), "GAME_NOSUCHSET", 0));
  EXPECT_FALSE(button.CreateByImageSetName(1, 10, 10, 0, 5, nullptr, "GAME_TESTBUTTON", 0));
  EXPECT_FALSE(button.CreateWithImageSet(1, 10, 10, 0, 5, m_pKiv.get(), nullptr, 0));
  // The image set is valid here, so only the unregistered logic name can make the creation fail.
  EXPECT_FALSE(button.CreateWithSprite(1, 10, 10, 0, 5, m_pKiv.get(),
                                       m_pKiv->m_pImageMgr->GetImageSet("GAME_TESTBUTTON"), 0, "NoSuchLogic"));
  EXPECT_EQ(button.GetId(), -1);  // unusable: the container refuses it
  EXPECT_FALSE(m_Mgr.Add(&button, false));
  EXPECT_EQ(button.GetSprite(), nullptr);
  // None of the failed attempts may leave a sprite behind in the engine.
  EXPECT_EQ(m_pKiv->m_pDynamicMgr->GetCount(), 0u);
  CQelGuiKivSliderCtrl slider;
  // The track starts and ends at (10, 10); a single-point track is refused as it is for the plain
  // slider.
  EXPECT_FALSE(slider.CreateByImageSetName(2, 1, 2, 3, m_pKiv.get(), "GAME_TESTKNOB", 10, 10, 10, 10, 0, 5, 0, 0,
                                           nullptr, 0, 0));
  EXPECT_EQ(slider.GetId(), -1);
}

TEST_F(KivCtrls, AButtonFadesOutAfterItsDelayAndIsThenRemoved) {
  CQelGuiKivButtonCtrl* p = NewButton(GUICTRL_FADE_OUT);
  CSprite* pSprite = p->GetSprite();
  Frame(0);  // the logic's first call starts the fade at 1000: it runs from 1100 to 1450
  EXPECT_EQ(pSprite->m_pLogic->m_nState, 3);
  Frame(100);
  EXPECT_EQ(pSprite->m_nTranslucency, 0);
  Frame(175);  // halfway
  // 175 of the 350 ms have passed: 175 x 255 / 350 = 127.5, cut to 127. 0 is fully opaque.
  EXPECT_EQ(pSprite->m_nTranslucency, 127);
  EXPECT_TRUE(pSprite->m_nDrawFlags & VISFLAG_TRANSLUCENT);
  Frame(170);
  EXPECT_EQ(m_Mgr.GetCount(), 1);
  // The serial is read while the sprite still exists; after the removal the pointer may dangle,
  // and a lookup by serial is the way to ask whether it is gone.
  const DWORD nSerial = pSprite->m_nSerial;
  Frame(5);  // 1450: hidden, flagged, removed by the container in the same frame
  EXPECT_EQ(m_Mgr.GetCount(), 0);
  // Removing the control does not delete its sprite at once; that takes the next sprite update.
  Frame();
  EXPECT_EQ(m_pKiv->m_pDynamicMgr->GetSpriteBySerial(nSerial), nullptr);
}

TEST_F(KivCtrls, AButtonFadesInFromHidden) {
  CQelGuiKivButtonCtrl* p = NewButton(GUICTRL_FADE_IN);
  CSprite* pSprite = p->GetSprite();
  EXPECT_TRUE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN);
  // The first logic call consumes the flag and starts the fade at once, without the 100 ms delay
  // of a fade-out.
  Frame(0);
  EXPECT_FALSE(p->HasFlag(GUICTRL_FADE_IN));
  Frame(175);
  EXPECT_EQ(pSprite->m_nTranslucency, 128);  // 255 - 175 x 255 / 350
  EXPECT_EQ(pSprite->m_nDrawFlags & (VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT), DWORD(VISFLAG_TRANSLUCENT));
  Frame(175);
  EXPECT_EQ(pSprite->m_nDrawFlags & (VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT), 0u);
  EXPECT_EQ(pSprite->m_pLogic->m_nState, 1);
}

TEST_F(KivCtrls, AnAlphaTestedButtonIgnoresItsTransparentBorder) {
  CQelGuiKivButtonCtrl* p = NewButton(GUICTRL_ALPHA_HIT);
  Frame();
  // The sprite sits on the control's centre (199, 99): the picture spans 179..218 and 89..108.
  ASSERT_EQ(p->GetSprite()->m_nPosX, 199);
  // The border is 4 pixels wide, so opacity starts at 179 + 4 = 183 across and 89 + 4 = 93 down.
  EXPECT_TRUE(p->HitTest(200, 100));
  EXPECT_TRUE(p->HitTest(183, 93));   // the first opaque pixel
  EXPECT_FALSE(p->HitTest(182, 93));  // border
  EXPECT_FALSE(p->HitTest(183, 92));
  EXPECT_FALSE(p->HitTest(180, 90));  // corner, inside the rectangle
  EXPECT_FALSE(p->HitTest(500, 500));
  EXPECT_FALSE(Click(181, 91));
  EXPECT_EQ(Commands(), Cmds{});
  EXPECT_TRUE(Click(200, 100));
  EXPECT_EQ(Commands(), Cmds{31001});
}

TEST_F(KivCtrls, TheSpriteAndTheControlLetGoOfEachOther) {
  // The control goes first: its sprite is deleted at the next sprite update.
  CQelGuiKivButtonCtrl* p = NewButton(0, 1);
  const DWORD nSerial = p->GetSprite()->m_nSerial;
  ASSERT_TRUE(m_Mgr.Remove(p));
  Frame();
  EXPECT_EQ(m_pKiv->m_pDynamicMgr->GetSpriteBySerial(nSerial), nullptr);

  // The engine's sprites go first: the controls forget them and carry on.
  CQelGuiKivButtonCtrl* pButton = NewButton(GUICTRL_HOVER_TRACK, 2);
  auto* pRadio = new CQelGuiKivRadioCtrl;
  ASSERT_TRUE(pRadio->CreateByImageSetName(3, 50, 50, 10, 40, 41, m_pKiv.get(), "GAME_TESTBUTTON", 0));
  ASSERT_TRUE(m_Mgr.Add(pRadio, true));
  auto* pSlider = new CQelGuiKivSliderCtrl;
  ASSERT_TRUE(pSlider->CreateByImageSetName(4, 1, 2, 3, m_pKiv.get(), "GAME_TESTKNOB", 100, 300, 200, 300, 0, 10, 0,
                                            5, nullptr, 0, 0));
  ASSERT_TRUE(m_Mgr.Add(pSlider, true));
  // The slider has no knob sprite until the container's first update, so a frame must pass before
  // the sprites are cleared.
  Frame();
  ASSERT_NE(pSlider->GetKnobSprite(), nullptr);
  m_pKiv->m_pDynamicMgr->Clear();
  EXPECT_EQ(pButton->GetSprite(), nullptr);
  EXPECT_EQ(pRadio->GetSprite(), nullptr);
  EXPECT_EQ(pSlider->GetKnobSprite(), nullptr);
  m_Mgr.OnMouseMove(0, 200, 100);
  Click(50, 50);
  Frame();
  // The frame is worked out from the control's own state, so a checked radio still reports 2 with
  // no sprite to show it.
  EXPECT_EQ(pRadio->GetFrame(), 2);
  EXPECT_EQ(Commands(), Cmds{41});
  // And when the whole engine goes before the controls.
  m_pKiv->Term();
  // This is the reverse of TearDown's order: the controls are destroyed after the engine has shut
  // down and must not reach for its sprites. TearDown then finds an empty container.
  m_Mgr.RemoveAll();
}

TEST_F(KivCtrls, ARadioShowsCheckedAndFollowsItsControl) {
  auto* p = new CQelGuiKivRadioCtrl;
  ASSERT_TRUE(p->CreateByImageSetName(3, 50, 50, 10, 40, 41, m_pKiv.get(), "GAME_TESTBUTTON", GUICTRL_HOVER_TRACK));
  ASSERT_TRUE(m_Mgr.Add(p, true));
  EXPECT_NE(m_pKiv->m_pLogicMgr->GetLogic("QelGuiSpriteRadioLogic"), nullptr);
  CSprite* pSprite = p->GetSprite();
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 1);
  m_Mgr.OnMouseMove(0, 50, 50);
  Frame();
  EXPECT_EQ(pSprite->m_nFrame, 4);
  Click(50, 50);
  Frame();
  // Checked takes the frame that a pressed button uses.
  EXPECT_EQ(pSprite->m_nFrame, 2);
  EXPECT_EQ(Commands(), Cmds{41});
  p->SetCentre(70, 80, true);
  Frame();
  EXPECT_EQ(pSprite->m_nPosX, 70);
  EXPECT_EQ(pSprite->m_nPosY, 80);
}

TEST_F(KivCtrls, ASliderKnobSpriteIsMadeAtTheFirstUpdateAndFollowsTheDrag) {
  auto* p = new CQelGuiKivSliderCtrl;
  ASSERT_TRUE(p->CreateByImageSetName(4, 60, 61, 62, m_pKiv.get(), "GAME_TESTKNOB", 100, 300, 300, 300, 0, 10, 5,
                                      1000, m_hWnd, 0, GUICTRL_HOVER_TRACK));
  ASSERT_TRUE(m_Mgr.Add(p, true));
  // The rectangle is the track widened by half a knob, 11 / 2 = 5, on every side: 100 - 5 = 95 to
  // 300 + 5 = 305.
  EXPECT_EQ(p->GetRect().left, 95);
  EXPECT_EQ(p->GetRect().top, 295);
  EXPECT_EQ(p->GetRect().right, 305);
  EXPECT_EQ(p->GetRect().bottom, 305);
  EXPECT_EQ(p->m_nKnobWidth, 11);
  EXPECT_EQ(p->GetKnobSprite(), nullptr);
  Frame();
  CSprite* pKnob = p->GetKnobSprite();
  ASSERT_NE(pKnob, nullptr);
  // Value 5 of 0..10 lies at 100 + 5 x 201 / 11 = 191.
  EXPECT_EQ(pKnob->m_nPosX, 191);
  EXPECT_EQ(pKnob->m_nDepth, 1000);
  EXPECT_EQ(pKnob->m_nFrame, 1);

  m_Mgr.OnMouseMove(0, 191, 300);  // hover does not change the knob's frame
  Frame();
  EXPECT_EQ(pKnob->m_nFrame, 1);
  // Pressing exactly on the knob's centre gives a grab offset of 0, so the knob later lands on the
  // pointer's x, 250.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 191, 300);
  m_Mgr.OnMouseMove(MK_LBUTTON, 250, 300);
  // The button state is set by hand beside the messages, so that both agree while the controls
  // update.
  SetButton(VK_LBUTTON, true);
  Frame();
  EXPECT_EQ(pKnob->m_nFrame, 4);
  EXPECT_EQ(pKnob->m_nPosX, 250);
  m_Mgr.OnLButtonUp(0, 250, 300);
  SetButton(VK_LBUTTON, false);
  // The value goes from 5 to 150 x 11 / 201 = 8 in a single move, which posts one change command
  // and not one per step.
  EXPECT_EQ(Commands(), (Cmds{60, 61, 62}));
  Frame();
  EXPECT_EQ(pKnob->m_nFrame, 1);

  // On a 1024 x 768 window the game and window points are the same.
  int x = 191, y = 300;
  p->LocalToWindow(&x, &y);
  EXPECT_EQ(x, 191);
  EXPECT_EQ(y, 300);
  p->WindowToLocal(&x, &y);
  EXPECT_EQ(x, 191);
}

TEST_F(KivCtrls, DrawToBlitsTheCurrentFrameAroundItsHotSpot) {
  CQelGuiKivButtonCtrl* p = NewButton(0);
  ASSERT_TRUE(m_pKiv->m_pImageMgr->CreateFrameBlank(100, 100, "GAME_TESTCANVAS", 1, 1));
  CImage* pCanvas = m_pKiv->m_pImageMgr->GetImage("GAME_TESTCANVAS", 1);
  ASSERT_TRUE(p->DrawTo(pCanvas, 50, 50));  // hot spot (20, 10): the frame lands at 30, 40
  // Frame pixel (4, 4) lands at (34, 44) and (35, 15) at (65, 55), the two corners of the fill;
  // the pixels just outside them stay 0. The mask drops the alpha byte.
  EXPECT_EQ(pCanvas->m_pTexture->GetPixel(34, 44) & 0xFFFFFF, 0x40u);
  EXPECT_EQ(pCanvas->m_pTexture->GetPixel(65, 55) & 0xFFFFFF, 0x40u);
  EXPECT_EQ(pCanvas->m_pTexture->GetPixel(66, 56) & 0xFFFFFF, 0u);
  EXPECT_EQ(pCanvas->m_pTexture->GetPixel(33, 43) & 0xFFFFFF, 0u);
  CQelGuiCtrl plain;
  // A plain control has no picture to draw and reports false.
  EXPECT_FALSE(plain.DrawTo(pCanvas, 0, 0));
}

TEST_F(KivCtrls, ButtonsPlayTheGrowAndClickSounds) {
  CRezMgr rez;
  const char* pSource = std::getenv("VENDARO_SOURCE_DIR");
  ASSERT_TRUE(pSource && rez.Open((std::string(pSource) + "/tests/data/sound/fixture").c_str()));
  CRezItm* pWav = rez.GetRezItem("SOUNDS_BEEP", CRezMgr::StringToType("WAV"));
  ASSERT_NE(pWav, nullptr);
  CSoundMgr* pSounds = m_pKiv->m_pSoundMgr;
  // One wave is loaded under two names, so that each sound has its own buffer and can be counted
  // separately.
  CSound* pGrow = pSounds->LoadSound("GAME_BUTTONGROW", pWav);
  CSound* pClick = pSounds->LoadSound("GAME_BUTTONCLICK", pWav);
  if (!pGrow || !pClick) GTEST_SKIP() << "no sound device";
  // This counts the buffer's instances whether or not they are still playing.
  auto Plays = [](CSound* s) { return s->GetBuffer()->GetInstances().size(); };

  CQelGuiKivButtonCtrl* pKeep = NewButton(GUICTRL_HOVER_TRACK | GUICTRL_KEEP_HOVER, 1);
  m_Mgr.OnMouseMove(0, 200, 100);
  m_Mgr.OnMouseMove(0, 201, 100);  // entered once
  EXPECT_EQ(Plays(pGrow), 1u);
  Click(200, 100);
  EXPECT_EQ(Plays(pClick), 1u);
  // The second button takes the same place, so the first must be gone before it is tested.
  m_Mgr.Remove(pKeep);

  NewButton(GUICTRL_HOVER_TRACK, 2);  // no grow sound without flag 0x200
  // The pointer was last over this spot; moving it away first makes the next move a real entry.
  m_Mgr.OnMouseMove(0, 10, 10);
  m_Mgr.OnMouseMove(0, 200, 100);
  // The one instance is still that of the first button.
  EXPECT_EQ(Plays(pGrow), 1u);

  CQelGuiKivButtonCtrl loose;
  // A control that was never created has no sound manager to ask, so the notification must return
  // false.
  EXPECT_FALSE(loose.Notify(GUINOTIFY_HOVER));  // no engine
}

}  // namespace
