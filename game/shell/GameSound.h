// The game's sound layer: every effect and piece of music is played by name through here, at the
// game's volumes, with per-sound rate limits (the sound's minimum repeat interval on the engine's
// frame clock), numbered and random variants, stereo placement, and music cross-fades whose
// faded tracks are unloaded once silent.
#pragma once

#include <string>

class CSound;

// The sound manager's groups of music and ambient loops.
constexpr unsigned kSoundGroupMusic = 2;
constexpr unsigned kSoundGroupAmbient = 4;
// Track numbers with names of their own.
constexpr int kMusicTrackTitle = 0;
constexpr int kMusicTrackMall = 99;

// Whether any buffer of the sound (its own or one of its play instances) plays.
bool IsSoundPlaying(CSound* pSound);

// Effects. Each returns what the play returned (0 when nothing played).
int PlaySoundEffect(const char* pName);
// "%s%i" of the name and number.
int PlaySoundEffectNumbered(const char* pName, int n);
// A number drawn from 1..count.
int PlaySoundEffectRandom(const char* pName, int nCount);
int PlaySoundEffectPanned(const char* pName, int nPan);
int PlaySoundEffectNumberedPanned(const char* pName, int n, int nPan);
// Loudness 1..100 scaled into the effects (or music) volume: 0 when that volume is 0.
int ScaleEffectsVolume(int nLoudness);
int ScaleMusicVolume(int nLoudness);

int PlayGameGoalsLowPulseTick(int nLoudness);
// The phone's ring plays on the sound's own buffer, with no rate limit.
int PlayGamePhoneRingVibrate();
void StopGamePhoneRingVibrate();

// Music. The track's name: 0 "MUSIC_TITLE", 99 "MUSIC_MALL", else "MUSIC_PLAY<n>".
std::string MusicTrackName(int nTrack);
// Fades the current track out and the new one in over the time; the new track's sound, or null
// (then the current track stays as it was).
CSound* PlayMusic(int nTrack, int nFadeMs);
void FadeOutMusic(int nFadeMs);
// The current track to the loudness over the time, without stopping it.
void FadeMusicVolume(int nLoudness, int nFadeMs);
int GetMusicTrack();
void PickRandomMusicTrack();
int GetCurrentMusicTrack();

// The tracks being faded out, unloaded once their sound has stopped.
class CMusicFadeList {
 public:
  static constexpr int kSlots = 20;
  static constexpr size_t kNameMax = 99;

  // Empties the list (start-up).
  void Init();
  // The sound of that name when loaded; else the archive item of that name as WAV, else as OGG,
  // loaded under the sound name into the music group. Null when nothing loads.
  CSound* LoadMusic(const char* pItemName, const char* pSoundName);
  // False for an empty name, a full list or a name without a loaded sound.
  bool Add(const char* pName);
  // Takes the first slot holding the name (ignoring case) off; false when none does.
  bool Remove(const char* pName);
  bool Contains(const char* pName) const;
  // Unloads the named sound when it exists and nothing of it plays.
  bool FreeIfStopped(const char* pName);
  // Every frame: each listed track whose sound has stopped is unloaded and leaves the list.
  void Update();
  int GetCount() const { return m_nCount; }

 private:
  int m_nCount = 0;
  std::string m_Names[kSlots];
};

extern CMusicFadeList g_MusicFadeList;

// The one-line effects: each plays one sound, named "Play" and the sound's name in CamelCase.
#define GAME_SOUND_PLAIN_EFFECTS(X)                                   \
  X(GameBadClick, "GAME_BADCLICK")                                    \
  X(GameCheat, "GAME_CHEAT")                                          \
  X(GameMallIntro, "GAME_MALLINTRO")                                  \
  X(GameLockedShopClick, "GAME_LOCKEDSHOPCLICK")                      \
  X(GameSoldOut, "GAME_SOLDOUT")                                      \
  X(GameShopsOpen, "GAME_SHOPS_OPEN")                                 \
  X(GameShopsClose, "GAME_SHOPS_CLOSE")                               \
  X(GameShopsFlairIncrease, "GAME_SHOPS_FLAIRINCREASE")               \
  X(GameShopsFlairDecrease, "GAME_SHOPS_FLAIRDECREASE")               \
  X(GameShopsAdStart, "GAME_SHOPS_ADSTART")                           \
  X(GameShopsAdEnd, "GAME_SHOPS_ADEND")                               \
  X(GameEventsPurchaseClick, "GAME_EVENTS_PURCHASECLICK")             \
  X(GameEventsPurchaseAuto, "GAME_EVENTS_PURCHASEAUTO")               \
  X(GameEventsPurchaseGiftWrapClick, "GAME_EVENTS_PURCHASEGIFTWRAPCLICK") \
  X(GameEventsPurchaseGiftWrapAuto, "GAME_EVENTS_PURCHASEGIFTWRAPAUTO")   \
  X(GameEventsPurchaseExpire, "GAME_EVENTS_PURCHASEEXPIRE")           \
  X(GameEventsConference, "GAME_EVENTS_CONFERENCE")                   \
  X(GameEventsSick, "GAME_EVENTS_SICK")                               \
  X(GameEventsSickFemale, "GAME_EVENTS_SICKFEMALE")                   \
  X(GameEventsVacation, "GAME_EVENTS_VACATION")                       \
  X(GameEventsPayrollYes, "GAME_EVENTS_PAYROLLYES")                   \
  X(GameEventsRestockYes, "GAME_EVENTS_RESTOCKYES")                   \
  X(GameMenusCancel, "GAME_MENUS_CANCEL")                             \
  X(GameMenusSelect, "GAME_MENUS_SELECT")                             \
  X(GameMenusSwatchHover, "GAME_MENUS_SWATCHHOVER")                   \
  X(GameMenusSwatchSelect, "GAME_MENUS_SWATCHSELECT")                 \
  X(GameGoalsTimerAppear, "GAME_GOALS_TIMERAPPEAR")                   \
  X(GameGoalsTimerCountUp, "GAME_GOALS_TIMERCOUNTUP")                 \
  X(GameGoalsTimerStart, "GAME_GOALS_TIMERSTART")                     \
  X(GameGoalsCheck, "GAME_GOALS_CHECK")                               \
  X(GameGoalsUncheck, "GAME_GOALS_UNCHECK")                           \
  X(GameGoalsCompleted, "GAME_GOALS_COMPLETED")                       \
  X(GameGoalsBonusHit, "GAME_GOALS_BONUSHIT")                         \
  X(GameDialogsOpen, "GAME_DIALOGS_OPEN")                             \
  X(GameDialogsClose, "GAME_DIALOGS_CLOSE")                           \
  X(GameFeaturesZoomIn, "GAME_FEATURES_ZOOMIN")                       \
  X(GameFeaturesZoomOut, "GAME_FEATURES_ZOOMOUT")                     \
  X(GamePhoneAnswer, "GAME_PHONE_ANSWER")                             \
  X(GamePhonePersonAppear, "GAME_PHONE_PERSONAPPEAR")                 \
  X(GamePhoneMessageAppear, "GAME_PHONE_MESSAGEAPPEAR")               \
  X(GamePhoneHangUp, "GAME_PHONE_HANGUP")                             \
  X(GameEndStarsStart, "GAME_END_STARSSTART")                         \
  X(GameEndFinishedHit, "GAME_END_FINISHEDHIT")                       \
  X(GameEndFinishedFadeOut, "GAME_END_FINISHEDFADEOUT")               \
  X(GameEndEarningsFadeIn, "GAME_END_EARNINGSFADEIN")                 \
  X(GameEndEarningsFadeOut, "GAME_END_EARNINGSFADEOUT")               \
  X(GameEndGoToMall, "GAME_END_GOTOMALL")                             \
  X(GameRetryDialogAppear, "GAME_RETRY_DIALOGAPPEAR")                 \
  X(TitleLogoIntro, "TITLE_LOGOINTRO")                                \
  X(TitleLogoPulse, "TITLE_LOGOPULSE")                                \
  X(MallAreaAppear, "MALL_AREAAPPEAR")                                \
  X(MallPlayButtonAppear, "MALL_PLAYBUTTONAPPEAR")                    \
  X(MallHostAppear, "MALL_HOSTAPPEAR")                                \
  X(MallBubbleAppear, "MALL_BUBBLEAPPEAR")                            \
  X(IntroHostAppear, "INTRO_HOSTAPPEAR")                              \
  X(IntroBubbleAppear, "INTRO_BUBBLEAPPEAR")

// The one-line effects placed to one side: name, sound, pan.
#define GAME_SOUND_PANNED_EFFECTS(X)                                     \
  X(GameGoalsTimerSectionChange, "GAME_GOALS_TIMERSECTIONCHANGE", 80)    \
  X(GameCornerAppear, "GAME_CORNER_APPEAR", -80)                         \
  X(GameCornerLeave, "GAME_CORNER_LEAVE", -80)                           \
  X(GameWaldoAppear, "GAME_WALDO_APPEAR", -65)                           \
  X(GameWaldoFound, "GAME_WALDO_FOUND", -80)                             \
  X(GameWaldoExpire, "GAME_WALDO_EXPIRE", -80)                           \
  X(GameWaldoClick, "GAME_WALDO_CLICK", -80)                             \
  X(GameWaldoPulse, "GAME_WALDO_PULSE", -80)                             \
  X(GameTalkerAppear, "GAME_TALKER_APPEAR", 80)                          \
  X(GameTalkerLeave, "GAME_TALKER_LEAVE", 80)                            \
  X(GameTalkerTalk, "GAME_TALKER_TALK", 80)

#define GAME_SOUND_DECLARE_PLAIN(fn, name) int Play##fn();
#define GAME_SOUND_DECLARE_PANNED(fn, name, pan) int Play##fn();
GAME_SOUND_PLAIN_EFFECTS(GAME_SOUND_DECLARE_PLAIN)
GAME_SOUND_PANNED_EFFECTS(GAME_SOUND_DECLARE_PANNED)
#undef GAME_SOUND_DECLARE_PLAIN
#undef GAME_SOUND_DECLARE_PANNED

// The effects with a variant: numbered, drawn or chosen by the caller's value.
int PlayGameShopsAdCrowd();            // 1, 2, 3, 4, 1, ... across calls
int PlayGameEventsCrowdBoo();          // one of 3 at random
int PlayGameEventsEventAppear(int nEventType);
int PlayGameEventsEventNotClicked(int nEventType);
int PlayGameMenusZoomIn(int n);
int PlayGameMenusZoomOut(int n);
int PlayGameGoalsAppear(int nIndex);   // "GAME_GOALS_APPEAR" + (index + 1)
int PlayGameGoalsBonus(int n);
int PlayGameGoalsTimerBonusAppear(int n);
int PlayTitleShopLaunch(int n);
int PlayTitleShopIntro(int n);
int PlayTitleShopOutro(int n);
// At most once per 50 ms of the multimedia clock: variant 1 seven times in ten, else 2.
int PlayGameEndCountUp();
int PlayGameEndBonusCountUp();
