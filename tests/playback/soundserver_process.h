#pragma once
// The sound server as a process, for the playback and mixer tests, and what
// a window test with the sound server on holds.
#include "app/einstellungen.h"
#include "common/soundserver_process.h"
#include "links/ipcom/ipcom_unit.h"

#include <gtest/gtest.h>

#include <memory>

namespace playtest {

using porttest::kPort;
using porttest::listening;
using porttest::PortLock;
using porttest::SoundserverProcess;

// The port's lock, the server process and the message link that the start
// sequence makes.
class MitSoundserver {
protected:
    PortLock lock;
    SoundserverProcess server;
    std::unique_ptr<Tipcom> link;

    // The port is this test's and free; `e` points the main window at it.
    void serverBereit(TEinstellungen& e) {
        link = std::make_unique<Tipcom>();
        ASSERT_TRUE(lock.held()) << "port 1309 lock not obtained";
        ASSERT_TRUE(waitUntil([] { return !listening(kPort); }, 10000)) << "port 1309 is held by another program";
        e.soundserver_verwenden = true;
        e.soundserver_ip = "127.0.0.1";
        e.soundserver_port = kPort;
    }
    void serverEnde() {
        server.stop();
        link.reset();
    }
};

} // namespace playtest
