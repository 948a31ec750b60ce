#pragma once
// The player's command line, as the main program writes it:
//   /CLASS="Winamp v1.x" "C:\MP3\a.mp3"        play that file
//   /CLASS="Winamp v1.x" /ADD "C:\MP3\a.mp3"   append it to the playlist
// and the block in which a second start hands it to the running instance.
#include <string>
#include <string_view>
#include <vector>

namespace player {

// The class a player gets without /CLASS=: the one the mixer's player 1
// has by default, so plays before any mixer action reach that instance.
inline constexpr std::string_view kDefaultClass = "Winamp v1.x";

struct PlayerCommand {
    std::string className{kDefaultClass};
    bool add = false;                 // /ADD: append instead of play
    std::vector<std::string> paths;   // as written (CP1252)
};

// `args` are the arguments after the program name, in CP1252. An argument
// that still holds double quotes (a caller that did not split the line by
// Windows rules) is split again by those rules.
PlayerCommand parseCommandLine(const std::vector<std::string>& args);

// The playlist's form of a path: a Windows path (drive letter and colon, or
// a leading backslash) stays as written; a host path becomes its Windows
// path, a relative one taken against `cwd` (a host folder) first.
std::string playlistPath(const std::string& arg, const std::string& cwd);

// The command a second start hands over, and its reading on the other side.
std::string encodeCommand(const PlayerCommand& c);
PlayerCommand decodeCommand(std::string_view block);

// Name of the single-instance lock of a class: equal for class names that
// differ in letter case only, as the window look-up treats them.
std::string instanceMutexName(std::string_view className);

} // namespace player
