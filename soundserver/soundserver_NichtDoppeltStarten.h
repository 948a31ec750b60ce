#pragma once
// The single-instance guard of the sound server.

// Takes the named mutex "SonbrixSoundserver". When another instance holds
// it, shows "Anwendung läuft bereits!" and answers false: the program ends.
bool soundserverNichtDoppeltStarten();
