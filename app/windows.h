#pragma once
// All windows of the main program, created once in their fixed order (the
// main window first, with its creation step) and destroyed at the end.
void createAllWindows();
void destroyAllWindows();
