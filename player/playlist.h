#pragma once
// What the player does with its playlist, apart from any window: the
// commands of the command line and of the window messages, and the step to
// the next entry when one has played to its end.
#include "player/audio.h"
#include "player/query.h"

#include <string>
#include <vector>

namespace player {

class Playlist {
public:
    enum class State { Stopped, Playing, Paused };

    explicit Playlist(AudioEngine& audio);

    // A start naming files: they replace the playlist and the first plays.
    void open(const std::vector<std::string>& paths);
    // /ADD: appended; what plays goes on.
    void add(const std::vector<std::string>& paths);
    // Play resumes a pause and starts the current entry when stopped.
    void play();
    // Pause holds what plays; a paused or stopped player stays as it is, so
    // a pause sent twice does not resume.
    void pause();
    // 0..255, proportional; values outside are clamped.
    void setVolume(long long value);

    // Follows the worker: after an entry has ended (or cannot play) the next
    // one starts; after the last, or when the sound output failed, the
    // player stops. Answers whether anything
    // that the window shows has changed.
    bool follow();

    State state() const { return state_; }
    int volume() const { return volume_; }
    // 0-based position of the current entry, -1 for none.
    int current() const { return current_; }
    const std::vector<std::string>& entries() const { return entries_; }
    PlayerState snapshot() const;

private:
    void startCurrent();

    AudioEngine& audio_;
    std::vector<std::string> entries_;
    int current_ = -1;
    State state_ = State::Stopped;
    int volume_ = kVolumeMax;
    uint64_t track_ = 0;        // the worker's number for the current entry
    TrackReport last_;          // as last followed
};

} // namespace player
