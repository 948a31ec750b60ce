#pragma once
// The entries of the four choice lists of either row, as the window shows
// them: lists 2 to 4 begin with a blank entry of 9, 13 and 12 blanks.
#include <string>
#include <vector>

inline std::string leereintrag(int k) {
    return std::string(k == 2 ? 9 : k == 3 ? 13 : k == 4 ? 12 : 0, ' ');
}

inline const std::vector<std::string>& wahleintraege(int k) {
    static const std::vector<std::string> erste = {"Titel", "Artist", "Album", "Kommentar", "TrackNr"};
    static const std::vector<std::string> zwei = {leereintrag(2), "Titel", "Artist", "Album", "Kommentar", "TrackNr"};
    static const std::vector<std::string> drei = {leereintrag(3), "Titel", "Artist", "Album", "Kommentar", "TrackNr"};
    static const std::vector<std::string> vier = {leereintrag(4), "Titel", "Artist", "Album", "Kommentar", "TrackNr"};
    return k <= 1 ? erste : k == 2 ? zwei : k == 3 ? drei : vier;
}
