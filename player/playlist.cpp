/*
 * Keeps the entries and the current position, and drives the AudioEngine. Each start gets a track
 * number from the engine, kept in track_. follow compares the engine's report with last_ and
 * track_ to decide when to step to the next entry. snapshot takes frames and errors only from
 * reports that belong to that track.
 */
#include "player/playlist.h"

#include "platform/winpath.h"

namespace player {

// Sets the engine to full volume, matching volume_'s initial kVolumeMax.
Playlist::Playlist(AudioEngine& audio) : audio_(audio) { audio_.setVolume(1.0); }

void Playlist::open(const std::vector<std::string>& paths) {
    // An empty list changes nothing: the old playlist and what plays stay.
    if (paths.empty()) return;
    entries_ = paths;
    current_ = 0;
    startCurrent();
}

void Playlist::add(const std::vector<std::string>& paths) {
    // Neither current_ nor the state changes, so a player that has never opened anything stays at
    // -1 until play picks entry 0.
    entries_.insert(entries_.end(), paths.begin(), paths.end());
}

void Playlist::play() {
    if (state_ == State::Paused) {
        audio_.setPaused(false);
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing || entries_.empty()) return;
    // current_ is -1 only before anything has played; play after an /ADD to an empty player starts
    // the first entry.
    if (current_ < 0) current_ = 0;
    startCurrent();
}

void Playlist::pause() {
    if (state_ != State::Playing) return;
    audio_.setPaused(true);
    state_ = State::Paused;
}

void Playlist::setVolume(long long value) {
    // Clamped first, then scaled to the engine's 0..1 range: 300 becomes 255 and 1.0, 128 gives
    // about 0.502.
    volume_ = static_cast<int>(value < 0 ? 0 : value > kVolumeMax ? kVolumeMax : value);
    audio_.setVolume(static_cast<double>(volume_) / kVolumeMax);
}

void Playlist::startCurrent() {
    // The worker reads host paths; a Windows path that reaches no drive
    // becomes "", which fails like a missing file.
    track_ = audio_.start(plat::hostPath(entries_[static_cast<size_t>(current_)]));
    // Taken right after the start, so the next follow reports a change only when the new track
    // moves on.
    last_ = audio_.report();
    state_ = State::Playing;
}

bool Playlist::follow() {
    const TrackReport r = audio_.report();
    const bool changed = r.phase != last_.phase || r.frames != last_.frames || r.track != last_.track;
    last_ = r;
    // A report for an older track never steps the playlist, so the late end of a replaced track
    // cannot skip an entry.
    if (state_ == State::Stopped || r.track != track_) return changed;
    if (r.phase != TrackReport::Phase::Ended && r.phase != TrackReport::Phase::Failed) return changed;
    // Without a sound output every further entry would fail the same way:
    // the player stops on this one and shows why.
    if (r.phase == TrackReport::Phase::Failed && r.outputFailed) {
        state_ = State::Stopped;
        return true;
    }
    // With three entries and current_ at 2, the player stops and current_ stays on the last entry,
    // so the window still shows it.
    if (current_ + 1 < static_cast<int>(entries_.size())) {
        ++current_;
        startCurrent();
    } else {
        state_ = State::Stopped;
    }
    return true;
}

PlayerState Playlist::snapshot() const {
    PlayerState s;
    s.state = state_ == State::Playing ? "playing" : state_ == State::Paused ? "paused" : "stopped";
    s.volume = volume_;
    // 1-based for the reply: -1 becomes 0, meaning no entry.
    s.current = current_ + 1;
    if (current_ >= 0 && current_ < static_cast<int>(entries_.size())) {
        s.file = entries_[static_cast<size_t>(current_)];
        const TrackReport r = audio_.report();
        // A report of another track leaves frames at 0, ended false and error empty.
        if (r.track == track_) {
            s.frames = r.frames;
            s.ended = r.phase == TrackReport::Phase::Ended;
            if (r.phase == TrackReport::Phase::Failed) s.error = r.error;
        }
    }
    s.playlist = entries_;
    return s;
}

} // namespace player
