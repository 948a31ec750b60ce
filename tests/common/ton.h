#pragma once
// A tone made by lame, for tests that need a real MP3 to read, tag or play:
// made once per length and test program, in a folder that goes when the
// program ends, and copied where a test wants it.
#include <string>

// The host path of a tone of `sekunden` seconds at 128 kbit/s, 44.1 kHz,
// stereo, without tags; empty when lame made none.
const std::string& tonvorlage(double sekunden);

// A copy of that tone at the host path `ziel`, its folders made; false when
// there is no tone (the test has failed then).
bool kopiereTon(double sekunden, const std::string& ziel);
