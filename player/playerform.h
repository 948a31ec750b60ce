#pragma once
// The player's window: registered under its class so that the main program
// finds it, it takes the volume, play and pause messages and the command
// lines of later starts, and shows the playlist and what plays.
#include "player/audio.h"
#include "player/cmdline.h"
#include "player/playlist.h"
#include "platform/winreg.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>

class TPlayerform : public ui::TForm {
public:
    TPlayerform(std::string className, std::string audioOutput);
    ~TPlayerform() override;

    // False when the window could not be registered (no runtime folder).
    bool registered() const { return registration_.handle() != 0; }
    std::string registrationFailure() const { return registration_.failure(); }
    void apply(const player::PlayerCommand& c);

    int64_t message(uint32_t msg, int64_t wParam, int64_t lParam);
    // Before the end of the program: the window is no longer found and the
    // sound stops. False when the sound output still holds the worker after
    // `ms` milliseconds; the program then ends without waiting for it.
    bool shutdown(int ms);
    int64_t data(const std::string& block, std::string& reply);

    std::unique_ptr<ui::TLabel> Anzeige;
    std::unique_ptr<ui::TListBox> Liste;

protected:
    void FormResize() override;

private:
    void refresh();
    // The status line as it fits the label: the path shortened in its middle.
    std::string fitted(const std::string& prefix, const std::string& path, const std::string& suffix) const;

    const std::string className_;
    // Calls posted by the worker check it, so none reaches a deleted window.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    player::AudioEngine audio_;
    player::Playlist playlist_;
    plat::WindowRegistration registration_;
    std::string shownTitle_;
    std::string statusLine_[3]; // what the label shows: prefix, path, reason
};
