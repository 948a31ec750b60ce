#pragma once
// The warning of a shell open on this computer that failed: the play of a
// file, its folder in the file manager, the help page. Without it a failed
// open would look like success.
#include <functional>
#include <string_view>

// Shows "<was> konnte nicht geöffnet werden" with the reason when `result`
// (ShellExecute's) says the open failed; nothing for a success. A command
// that opens one file after another (all marked rows to the player) warns
// once: the same warning right after it was confirmed is not shown again.
void shellopenwarnung(int result, std::string_view was);
// The same warning for a failure that the desktop's opener reports only
// after the open has answered: pass it with the open (ShellRequest's
// lateFailure).
std::function<void(int)> spaeterewarnung(std::string_view was);
