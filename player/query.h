#pragma once
// The player's data blocks (its WM_COPYDATA): the first line is the block's
// number, the rest its content. Block 1 carries a second start's command
// line; block 2 asks for the player's state, which comes back as the reply
// (format in player/README.md). Tests of the player and of the main program
// use `queryPlayer`.
#include "platform/winreg.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

inline constexpr int kBlockCommandLine = 1;
inline constexpr int kBlockQuery = 2;

// The window messages, with the main program's default numbers.
inline constexpr uint32_t WM_USER = 1024;
inline constexpr uint32_t WM_COMMAND = 273;
inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr int64_t kVolumeCommand = 122;   // lParam of WM_USER
inline constexpr int64_t kPlayCommand = 40045;
inline constexpr int64_t kPauseCommand = 40046;
inline constexpr int kVolumeMax = 255;

struct PlayerState {
    std::string className;
    std::string state;                  // "playing", "paused" or "stopped"
    int volume = 0;                     // 0..255
    int current = 0;                    // 1-based playlist position, 0 for none
    std::string file;                   // the current entry, "" for none
    long frames = 0;                    // MPEG frames of `file` decoded so far
    bool ended = false;                 // `file` was decoded to its end
    std::string error;                  // why `file` could not play, "" when it could
    std::vector<std::string> playlist;  // entries in order (CP1252 Windows paths)
};

std::string block(int number, std::string_view content);
// The block's number and content; false for a block without a number line.
bool readBlock(std::string_view data, int& number, std::string& content);

std::string formatState(const PlayerState& s);
std::optional<PlayerState> parseState(std::string_view reply);

// Asks the window for its state; nothing when it does not answer.
std::optional<PlayerState> queryPlayer(plat::HWND window, int timeoutMs = 5000);

} // namespace player
