#pragma once
// The tag editor and the status window it reports to, with the tag objects
// they read into, made for one test and taken down in the reverse order.
#include "app/statusframe_unit.h"
#include "common/windows.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"

inline void macheEditor(OwnedWindows& windows) {
    newtagobjects();
    windows.make(statusframe, Tageditor);
}
inline void schliesseEditor(OwnedWindows& windows) {
    windows.clear();
    freetagobjects();
}
