// What holds of the mall at every moment of play, read through the simulation's own queries: the
// register lines, the people and their sprites, the timed actions; and what holds once a level
// is over. The simulation soak checks them second by second, the input soak after every input.
#pragma once

#include <string>

namespace mallsim {

// Empty when every invariant of the running mall holds, else the first broken one in words.
// The figures of the moment come back through the pointers given (null: not wanted).
std::string BrokenMallInvariant(int* pPeople = nullptr, int* pLongestLine = nullptr);

// Empty when nobody is left in the mall and (with bTimedActions) no timed action is queued, else
// what is left.
std::string BrokenClearedInvariant(bool bTimedActions = true);

}  // namespace mallsim
