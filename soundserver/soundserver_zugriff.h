#pragma once
// What the sound server may open on a client's request: only the players of
// its list, and documents only when they are music or playlists. The server
// has no login and its port is reachable from the whole local network, so
// an open request must never start any other program.
#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/heldfiles.h"
#include "platform/shellopen.h"

#include <memory>

#include <string>
#include <string_view>
#include <vector>

namespace soundserver {

// The settings file in the server's folder; it holds the list of players.
inline const std::string einstellungsname = "Sonbrix_Soundserver.INI";
inline const std::string playersektion = "Player";

// The server's folder + "\Sonbrix_Soundserver.INI".
std::string einstellungsdatei();
// The player that the list holds while the settings file names none: the
// Sonbrix_Player of the server's own folder.
std::string standardplayer();

// The players kept in the settings file; the standard player when the file
// has no list.
std::vector<std::string> playerlisteLesen(const std::string& datei);
// Throws plat::IniWriteError when the file cannot be written.
void playerlisteSchreiben(const std::string& datei, const std::vector<std::string>& player);

// Loads the database of the content detection (libmagic) that the check of
// ".mp3" files uses; once, at the server's start (a check loads it itself
// when it has not been). "" when it is loaded, else why not: then every
// ".mp3" is refused.
std::string inhaltserkennungLaden();

// A document that may be opened: a regular file that nobody may run, whose
// content fits its kind: ".mp3" MPEG audio frames (two in a row, as the
// frame header reader confirms one) within 64 KiB behind an optional ID3v2
// tag, and content that libmagic, as the desktop's opener uses it, types as
// audio or as unknown data (so no script, program or document with frames
// behind it), ".wav" beginning "RIFF", "RF64" or "BW64", ".ogg" "OggS", ".m3u" and
// ".pls" text without NUL bytes that does not begin (after a byte-order mark
// and blanks) as a script or a desktop entry. The desktop's opener decides
// by name and content what runs, so a file that only carries a music name
// must not reach it. The name is opened without waiting for anybody (a FIFO
// or a device put under it is refused at once). `datei` stays open on the
// checked file, so that its identity holds until it is handed over.
bool dokumentPruefen(const std::string& winPath, plat::FileHandle& datei, plat::FileIdentity& identitaet);

struct Oeffnen {
    // Pass `anfrage` on to shell open; otherwise answer `fehler` (a
    // ShellExecute result of 32 or less) without opening anything.
    bool erlaubt = false;
    // Refused (rather than missing): the caller logs it with the peer.
    bool abgelehnt = false;
    int fehler = 0;
    plat::ShellRequest anfrage;
    // A document: the checked file, held open, and which file it was.
    std::shared_ptr<plat::FileHandle> geprueft;
    plat::FileIdentity identitaet;
    std::string dokument;
};

// Right before the hand-over: the document's path still names the file that
// was checked (a peer that can write into the music folder could otherwise
// put another file under the name in between). Always true for a program.
bool nochDasGepruefte(const Oeffnen& o);

// The hand-over of an allowed request. A music file goes on by a path that
// leads to the checked file itself (see plat::HeldFiles), so that nothing
// put under its name after the check reaches the desktop's opener. A
// playlist goes on by its own path, since its relative entries are read
// from its folder, and only while that path still names the checked file;
// so does a music file when no such path can be made. False: refused.
bool uebergeben(Oeffnen& o, plat::HeldFiles& gehalten);

// The request as shell open would take it, checked: a program runs only
// when it is one of `player`; anything else must be an existing music or
// playlist file, which is then handed on as a document (in quotes, so that
// shell open never runs it). Folders, addresses, shortcuts, scripts and
// executables are refused with SE_ERR_ACCESSDENIED; a missing file answers
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND as shell open would.
Oeffnen shellexecutePruefen(const plat::ShellRequest& r, const std::vector<std::string>& player);

} // namespace soundserver
