#include "player/audio.h"

#include <mpg123.h>
#include <out123.h>

#include <chrono>
#include <cstring>
#include <string>

namespace player {

namespace {

using Clock = std::chrono::steady_clock;

out123_handle* ao(void* p) { return static_cast<out123_handle*>(p); }

// Outputs that take the samples as fast as they come (files, the null
// outputs) would play a whole playlist in a blink; the worker holds these to
// the music's own pace, as a sound card does.
bool needsPacing(const char* driver) {
    if (!driver) return false;
    for (const char* d : {"test", "wav", "raw", "cdr", "au", "dummy"})
        if (std::strcmp(driver, d) == 0) return true;
    return false;
}

std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

// The output library's error in the player's language (its own texts are
// English), by its error number.
std::string tonausgabeFehler(int code) {
    switch (code) {
    case OUT123_DOOM: return "Tonausgabe: Nicht genug Speicher";
    case OUT123_BAD_DRIVER_NAME: return "Tonausgabe: Unbekannter Ausgabetreiber";
    case OUT123_BAD_DRIVER: return "Tonausgabe: Kein Treibermodul konnte geladen werden";
    case OUT123_NO_DRIVER: return "Tonausgabe: Kein Treiber geladen";
    case OUT123_NOT_LIVE: return "Tonausgabe: Kein Ausgabeger\xE4t aktiv";
    case OUT123_DEV_PLAY: return "Tonausgabe: Fehler bei der Wiedergabe auf dem Ger\xE4t";
    case OUT123_DEV_OPEN: return "Tonausgabe: Das Ger\xE4t konnte nicht ge\xF6" "ffnet werden";
    case OUT123_BUFFER_ERROR: return "Tonausgabe: Fehler im Puffer";
    case OUT123_MODULE_ERROR: return "Tonausgabe: Fehler beim Laden der Module";
    case OUT123_NOT_SUPPORTED: return "Tonausgabe: Vom Ger\xE4t nicht unterst\xFCtzt";
    case OUT123_DEV_ENUMERATE: return "Tonausgabe: Die Ger\xE4te konnten nicht ermittelt werden";
    default: return "Tonausgabe: Fehler " + std::to_string(code);
    }
}

// libout123's own default order without its last module, OpenAL. OpenAL
// reaches no sound system that the modules before it do not, and on a
// machine without any it still "opens" a device that never plays a sample:
// its module then waits for a free buffer in a loop that never ends and
// spins a core, and no pause or close gets the worker out. Without it a
// machine without sound output fails the open, and the player says so.
constexpr const char* kDefaultModules = "pulse,alsa,oss,jack,portaudio,nas";

} // namespace

AudioEngine::AudioEngine(std::string output, std::function<void()> finished) : finished_(std::move(finished)) {
    const size_t colon = output.find(':');
    module_ = output.substr(0, colon);
    if (colon != std::string::npos) device_ = output.substr(colon + 1);
    mpg123_init();  // a no-op in newer libraries, required by older ones
    worker_ = std::thread([this] { run(); });
}

AudioEngine::~AudioEngine() { shutdown(-1); }

bool AudioEngine::shutdown(int ms) {
    std::unique_lock<std::mutex> lock(m_);
    if (joined_) return true;
    quit_ = true;
    cv_.notify_all();
    auto done = [&] { return workerDone_; };
    if (ms < 0) cv_.wait(lock, done);
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), done)) return false;
    lock.unlock();
    worker_.join();
    joined_ = true;
    return true;
}

uint64_t AudioEngine::start(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(m_);
    // Numbers only grow, so a report always says which request it answers.
    const uint64_t t = report_.track + 1;
    wanted_ = t;
    wantedPath_ = hostPath;
    paused_ = false;
    report_ = TrackReport{t, TrackReport::Phase::Running, 0, {}};
    cv_.notify_all();
    return t;
}

void AudioEngine::stop() {
    std::lock_guard<std::mutex> lock(m_);
    wanted_ = 0;
    paused_ = false;
    if (report_.phase == TrackReport::Phase::Running) report_.phase = TrackReport::Phase::Idle;
    cv_.notify_all();
}

void AudioEngine::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(m_);
    paused_ = paused;
    cv_.notify_all();
}

void AudioEngine::setVolume(double factor) {
    std::lock_guard<std::mutex> lock(m_);
    volume_ = factor < 0 ? 0 : factor > 1 ? 1 : factor;
}

TrackReport AudioEngine::report() const {
    std::lock_guard<std::mutex> lock(m_);
    return report_;
}

bool AudioEngine::openOutput(std::string& error) {
    if (!out_) out_ = out123_new();
    if (!out_) {
        error = "Tonausgabe nicht verf\xFC" "gbar";
        return false;
    }
    out123_param_int(ao(out_), OUT123_FLAGS, OUT123_QUIET);
    if (out123_open(ao(out_), module_.empty() ? kDefaultModules : module_.c_str(),
                    device_.empty() ? nullptr : device_.c_str()) != OUT123_OK) {
        error = tonausgabeFehler(out123_errcode(ao(out_)));
        return false;
    }
    char* driver = nullptr;
    char* device = nullptr;
    out123_driver_info(ao(out_), &driver, &device);
    paced_ = needsPacing(driver);
    outOpen_ = true;
    return true;
}

void AudioEngine::run() {
    std::unique_lock<std::mutex> lock(m_);
    uint64_t taken = 0;
    for (;;) {
        cv_.wait(lock, [&] { return quit_ || (wanted_ != 0 && wanted_ != taken); });
        if (quit_) break;
        taken = wanted_;
        const std::string path = wantedPath_;
        playTrack(lock, path);
        const bool over = report_.track == taken &&
                          (report_.phase == TrackReport::Phase::Ended || report_.phase == TrackReport::Phase::Failed);
        if (over && finished_ && !quit_) {
            lock.unlock();
            finished_();
            lock.lock();
        }
    }
    // The worker closes the device itself: a driver that hangs in its
    // close holds only this thread, and shutdown() does not wait for it.
    // A file output is complete from here on.
    lock.unlock();
    if (out_) out123_del(ao(out_));
    out_ = nullptr;
    lock.lock();
    workerDone_ = true;
    cv_.notify_all();
}

void AudioEngine::playTrack(std::unique_lock<std::mutex>& lock, const std::string& path) {
    const uint64_t t = wanted_;
    auto aborted = [&] { return quit_ || wanted_ != t; };
    bool outputError = false;
    auto finish = [&](TrackReport::Phase phase, const std::string& error) {
        if (aborted()) return;
        report_.phase = phase;
        report_.error = error;
        report_.outputFailed = outputError;
    };
    auto outputText = [&] {
        // A device that takes nothing without saying why.
        if (out123_errcode(ao(out_)) == OUT123_OK) return std::string("Tonausgabe: Das Ger\xE4t nimmt keine Daten an");
        return tonausgabeFehler(out123_errcode(ao(out_)));
    };

    lock.unlock();
    std::string error;
    if (!outOpen_ && !openOutput(error)) {
        outputError = true;
        lock.lock();
        finish(TrackReport::Phase::Failed, error);
        return;
    }
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        lock.lock();
        finish(TrackReport::Phase::Failed, "Decoder: " + textOf(mpg123_plain_strerror(err)));
        return;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Without gapless trimming every frame of the stream comes out, also the
    // encoder's padding at both ends: the frame count is the file's.
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    // A damaged stretch inside a file (a bad sector, a broken download) is
    // searched across to the next frame, however long it is, and the rest
    // plays; the library's default gives up after 1024 bytes and ends the
    // title there.
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0);
    // 16-bit samples at the file's own rate: every output takes those.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        error = "Datei nicht lesbar: " + textOf(mpg123_strerror(mh));
        mpg123_delete(mh);
        lock.lock();
        finish(TrackReport::Phase::Failed, error);
        return;
    }

    // A sound card takes the samples at the music's pace by blocking; an
    // output that does not (the null and file outputs, a null device behind
    // a sound server) would have the worker decode as fast as the processor
    // goes. So the worker never runs further ahead of the clock than this:
    // nothing for the outputs that never block, a second for live devices,
    // which keeps their buffer filled.
    const double lead = paced_ ? 0.0 : 1.0;

    long frames = 0;
    long rate = 0;
    int channels = 0, encoding = 0;
    bool started = false;
    bool ended = false;
    double applied = -1;
    Clock::time_point origin = Clock::now();
    double secondsOut = 0;  // audio handed to the output since `origin`

    lock.lock();
    while (!aborted()) {
        if (paused_) {
            // The device stays open and is simply not fed: opening and
            // closing it for every pause hangs some drivers (OpenAL's), and
            // a device that went away meanwhile fails the next write.
            cv_.wait(lock, [&] { return aborted() || !paused_; });
            if (aborted()) break;
            origin = Clock::now();
            secondsOut = 0;
            continue;
        }
        const double volume = volume_;
        lock.unlock();

        if (volume != applied) {
            mpg123_volume(mh, volume);
            applied = volume;
        }
        off_t num = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh, &num, &audio, &bytes);
        if (r == MPG123_NEW_FORMAT) {
            long nr = 0;
            int nc = 0, ne = 0;
            mpg123_getformat(mh, &nr, &nc, &ne);
            if (!started || nr != rate || nc != channels || ne != encoding) {
                if (started) out123_drain(ao(out_));
                out123_stop(ao(out_));
                started = false;
                if (out123_start(ao(out_), nr, nc, ne) != OUT123_OK) {
                    error = outputText();
                    outputError = true;
                    lock.lock();
                    break;
                }
                rate = nr;
                channels = nc;
                encoding = ne;
                started = true;
                origin = Clock::now();
                secondsOut = 0;
            }
            lock.lock();
            continue;
        }
        if (r == MPG123_DONE) {
            ended = true;
            lock.lock();
            break;
        }
        if (r != MPG123_OK) {
            error = "Decoder: " + textOf(mpg123_strerror(mh));
            lock.lock();
            break;
        }
        ++frames;
        if (started && bytes > 0) {
            // A device may take part of a block; one that takes nothing has
            // failed, and the track ends with its reason.
            size_t taken = 0;
            while (taken < bytes) {
                const size_t n = out123_play(ao(out_), audio + taken, bytes - taken);
                if (n == 0) break;
                taken += n;
            }
            if (taken < bytes) {
                error = outputText();
                outputError = true;
                lock.lock();
                break;
            }
            secondsOut += static_cast<double>(bytes) / (2.0 * channels * rate);
        }
        lock.lock();
        if (!aborted()) report_.frames = frames;
        if (started && secondsOut > lead) {
            const auto due = origin + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(secondsOut - lead));
            cv_.wait_until(lock, due, [&] { return aborted() || paused_; });
        }
    }
    const bool cut = aborted();
    lock.unlock();
    if (started) {
        if (ended && !cut) out123_drain(ao(out_));
        else out123_drop(ao(out_));
    }
    if (outputError) {
        // The next track opens the output anew rather than write into a
        // device that has failed.
        out123_close(ao(out_));
        outOpen_ = false;
    }
    mpg123_delete(mh);
    lock.lock();
    if (ended) finish(TrackReport::Phase::Ended, {});
    else finish(TrackReport::Phase::Failed, error);
}

} // namespace player
