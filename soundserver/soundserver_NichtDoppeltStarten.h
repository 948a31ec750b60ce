#pragma once
// The single-instance guard of the sound server.

// Takes the named mutex "SonbrixSoundserver". When another instance holds
// it, shows "Anwendung läuft bereits!" and answers false: the program ends.
// So it does, with the reason, when no runtime folder of the user's own can
// be had (see plat::runtimeFolder).
bool soundserverNichtDoppeltStarten();
