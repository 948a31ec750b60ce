#include "player/playerform.h"

#include "player/query.h"
#include "ui/app.h"

#include <algorithm>

namespace {

constexpr const char* kProgramTitle = "Sonbrix Player";

// The part of a Windows path after its last backslash.
std::string fileName(const std::string& path) {
    const size_t b = path.find_last_of('\\');
    return b == std::string::npos ? path : path.substr(b + 1);
}

} // namespace

TPlayerform::TPlayerform(std::string className, std::string audioOutput)
    : ui::TForm("Playerform", kProgramTitle),
      className_(std::move(className)),
      // The worker cannot touch the window; a track's end (and with it the
      // next entry) is carried over to the main thread, which otherwise
      // sleeps until a message comes.
      audio_(std::move(audioOutput),
             [this, alive = alive_] {
                 ui::postToMainThread([this, alive] {
                     if (*alive && playlist_.follow()) refresh();
                 });
             }),
      playlist_(audio_) {
    setBoundsRect(100, 100, 420, 300);
    // A new player opens beside Sonbrix's main window rather than over it.
    placeBeside(ui::publishedMainWindow());
    Anzeige = std::make_unique<ui::TLabel>(this);
    Anzeige->setBounds(8, 8, 404, 36);
    Liste = std::make_unique<ui::TListBox>(this);
    Liste->setBounds(8, 48, 404, 244);

    registration_.registerWindow(
        className_, kProgramTitle,
        [this](uint32_t msg, int64_t w, int64_t l) { return message(msg, w, l); },
        [this](const std::string& b, std::string& reply) { return data(b, reply); });

    refresh();
}

TPlayerform::~TPlayerform() {
    *alive_ = false;
    registration_.unregister();
}

bool TPlayerform::shutdown(int ms) {
    *alive_ = false;
    registration_.unregister();
    return audio_.shutdown(ms);
}

void TPlayerform::apply(const player::PlayerCommand& c) {
    if (c.add) playlist_.add(c.paths);
    else playlist_.open(c.paths);
    refresh();
}

int64_t TPlayerform::message(uint32_t msg, int64_t wParam, int64_t lParam) {
    using namespace player;
    // WM_USER names its command in lParam, WM_COMMAND in wParam alone.
    const int64_t command = msg == WM_USER ? lParam : msg == WM_COMMAND ? wParam : 0;
    if (msg == WM_USER && command == kVolumeCommand) {
        playlist_.setVolume(wParam);
    } else if ((msg == WM_USER || msg == WM_COMMAND) && command == kPlayCommand) {
        playlist_.play();
    } else if ((msg == WM_USER || msg == WM_COMMAND) && command == kPauseCommand) {
        playlist_.pause();
    } else if (msg == WM_CLOSE) {
        // After the answer has gone back, as a posted close would.
        ui::postToMainThread([this, alive = alive_] {
            if (*alive) Close();
        });
        return 0;
    } else {
        return 0;
    }
    refresh();
    return 1;
}

int64_t TPlayerform::data(const std::string& b, std::string& reply) {
    int number = 0;
    std::string content;
    if (!player::readBlock(b, number, content)) return 0;
    if (number == player::kBlockCommandLine) {
        apply(player::decodeCommand(content));
        return 1;
    }
    if (number == player::kBlockQuery) {
        if (playlist_.follow()) refresh();
        player::PlayerState s = playlist_.snapshot();
        s.className = className_;
        reply = player::formatState(s);
        return 1;
    }
    return 0;
}

void TPlayerform::FormResize() {
    // Label and list follow the window; the status line is fitted anew.
    if (!Anzeige || !Liste) return;
    const int w = std::max(16, width() - 16);
    Anzeige->setBounds(8, 8, w, 36);
    Liste->setBounds(8, 48, w, std::max(16, height() - 56));
    if (statusLine_[0].empty()) return;
    const std::string line = fitted(statusLine_[0], statusLine_[1], statusLine_[2]);
    if (Anzeige->caption() != line) Anzeige->setCaption(line);
}

std::string TPlayerform::fitted(const std::string& prefix, const std::string& path, const std::string& suffix) const {
    // Only the first line counts: the volume stands on a line of its own.
    const std::string firstRest = suffix.substr(0, suffix.find('\n'));
    const int room = Anzeige->width() - 2;
    auto fits = [&](const std::string& p) { return Anzeige->textWidth(prefix + p + firstRest) <= room; };
    if (fits(path)) return prefix + path + suffix;
    // The drive and the file name say most, so the middle goes first.
    const std::string dots = "...";
    for (size_t keep = path.size() - 1; keep > 0; --keep) {
        const size_t head = (keep + 1) / 2, tail = keep - head;
        const std::string shortened = path.substr(0, head) + dots + path.substr(path.size() - tail);
        if (fits(shortened)) return prefix + shortened + suffix;
    }
    return prefix + dots + suffix;
}

void TPlayerform::refresh() {
    const player::PlayerState s = playlist_.snapshot();
    std::string line;
    if (s.state == "playing") line = "Spielt: ";
    else if (s.state == "paused") line = "Pause: ";
    else line = "Gestoppt: ";
    const std::string path = s.file.empty() ? std::string("-") : s.file;
    const std::string reason = s.error.empty() ? std::string() : "  (" + s.error + ")";
    statusLine_[0] = line;
    statusLine_[1] = path;
    statusLine_[2] = reason + "\nLautst\xE4rke " + std::to_string(s.volume * 100 / player::kVolumeMax) + " %";
    line = fitted(statusLine_[0], statusLine_[1], statusLine_[2]);
    if (Anzeige->caption() != line) Anzeige->setCaption(line);

    const auto& entries = playlist_.entries();
    bool same = Liste->count() == static_cast<int>(entries.size());
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = Liste->item(static_cast<int>(i)) == std::to_string(i + 1) + ". " + entries[i];
    if (!same) {
        Liste->clearItems();
        for (size_t i = 0; i < entries.size(); ++i) Liste->addItem(std::to_string(i + 1) + ". " + entries[i]);
    }
    if (Liste->itemIndex() != playlist_.current()) Liste->setItemIndex(playlist_.current());

    const std::string title =
        s.file.empty() ? std::string(kProgramTitle) : fileName(s.file) + " - " + kProgramTitle;
    if (title != shownTitle_) {
        shownTitle_ = title;
        setCaption(title);
        registration_.setTitle(title);
    }
}
