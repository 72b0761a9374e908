// The darkening over the mall: around the plot whose menus are open, and over the whole strip
// between the bars while the mall stands still for any other reason (a call, the end of the
// level, the retry dialog). The sim manager makes its sprite; this is its logic.
#pragma once

class CDynamic;

constexpr int kDarkenTransparency = 48;
constexpr int kDarkenFadeMs = 200;
constexpr int kDarkenSlowFadeMs = 1200;

int SimDarkenLogic(CDynamic* pDynamic);
// The darkening's next fade-out takes this long (a feature page closing lets it fade slowly).
void SetNextDarkenFadeOut(int nMs);
