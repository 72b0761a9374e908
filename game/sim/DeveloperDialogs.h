// The developer's dialogs in play: "GOTO_LEVEL" sets the population bounds, the money, the level
// and the area; "SHOP_VALUES" sets one shop's decor, stock and rating. They are modal dialogs of
// the platform's dialog layer, made from the templates kept here.
#pragma once

#include "platform/QelDialog.h"

class CShop;

// The dialog over the current picture; true on OK. After OK a changed area restarts the area
// (command 43034 with 1), else a changed player level sets up the level's goals (45279).
bool ShowGotoLevelDialog();
bool ShowShopValuesDialog(CShop* pShop);

// The population bounds as typed, made consistent: a minimum above the maximum goes to one below
// it, a maximum below the new minimum to one above it, then both to 0..168.
void CutPopulationBounds(int* pMinimum, int* pMaximum);

// The dialog procedures (for tests that drive them headless).
INT_PTR GotoLevelDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// lParam of WM_INITDIALOG is the shop.
INT_PTR ShopValuesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
