#pragma once
// The player's own sound layer: one MP3 at a time, decoded by libmpg123 and
// played through libout123 on a worker thread, so the window never waits for
// the decoder or the sound card.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace player {

// What the worker reports about the track it was last given.
struct TrackReport {
    enum class Phase { Idle, Running, Ended, Failed };
    uint64_t track = 0;     // number that start() answered, 0 before the first
    Phase phase = Phase::Idle;
    long frames = 0;        // MPEG frames decoded so far
    std::string error;      // why it failed (CP1252)
    bool outputFailed = false;  // the sound output failed, not the file
};

class AudioEngine {
public:
    // `output` chooses libout123's module, optionally with a device after a
    // colon ("pulse", "test", "wav:/tmp/out.wav"); empty tries libout123's
    // default order of modules, less OpenAL.
    // `finished` runs on the worker thread each time a track has ended or
    // failed, after its report says so.
    explicit AudioEngine(std::string output, std::function<void()> finished = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Drops whatever plays and starts the file (a host path) from its
    // beginning, not paused. Answers the new track's number.
    uint64_t start(const std::string& hostPath);
    void stop();
    void setPaused(bool paused);
    // 0.0 .. 1.0, applied from the next frame on.
    void setVolume(double factor);

    TrackReport report() const;

    // Asks the worker to end and waits for it at most `ms` milliseconds.
    // False when it is still held inside the sound output (a device that
    // never returns); the caller then ends the process without waiting.
    bool shutdown(int ms);

private:
    void run();
    // The decoding of one track; the lock is held on entry and on return.
    void playTrack(std::unique_lock<std::mutex>& lock, const std::string& path);
    bool openOutput(std::string& error);

    std::string module_;
    std::string device_;
    void* out_ = nullptr;  // out123_handle, touched by the worker only
    bool outOpen_ = false;
    bool paced_ = false;
    std::function<void()> finished_;

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    bool paused_ = false;
    double volume_ = 1.0;
    uint64_t wanted_ = 0;       // track the window asked for (0: none)
    std::string wantedPath_;
    bool stopWanted_ = false;
    TrackReport report_;
    bool workerDone_ = false;
    bool joined_ = false;
    std::thread worker_;
};

} // namespace player
