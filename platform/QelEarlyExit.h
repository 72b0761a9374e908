// A process ended from inside a frame (Xlib ends it when the window is destroyed under the
// program) never reaches the program's shut-down. The handler set here runs at that exit, with
// the exit status kept: when it reports that it did the emergency work (saved what must not be
// lost), the process ends at once with that status, because the destructors of the globals that
// would run next tear down objects in an order nobody chose and reach into ones already gone.
// When it reports nothing done (the normal shut-down already ran), the exit goes on as usual.
#pragma once

using QelEarlyExitHandler = bool (*)();

void QelSetEarlyExitHandler(QelEarlyExitHandler pfnHandler);
