/*
 * Keeps one pointer to the installed events, null until SetShopEvents stores one.
 */
#include "game/sim/ShopEvents.h"

namespace {

IShopEvents* s_pEvents = nullptr;

}  // namespace

void SetShopEvents(IShopEvents* pEvents) { s_pEvents = pEvents; }

IShopEvents* GetShopEvents() { return s_pEvents; }
