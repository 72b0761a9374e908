// What the tutorial's lessons tell the menus: until the lesson that opens the mall, the menus'
// frame buttons are held back and the decor menu offers only the item of the current step. The
// tutorial sets the step as its lessons go; the free step holds nothing back.
#pragma once

enum : int {
  TUTORIALMENU_FREE = 0,
  TUTORIALMENU_FLOORS = 1,
  TUTORIALMENU_WALLS = 2,
  TUTORIALMENU_SIGNS = 3,
};

int GetTutorialMenuStep();
void SetTutorialMenuStep(int nStep);
