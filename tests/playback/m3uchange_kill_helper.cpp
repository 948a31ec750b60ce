// m3uchange_kill_helper <index file> <entry path> <step> [<new path>]:
// removes the entry from its pair (or, with a new path, changes it to the
// title "Neu", that path and the record "neu" + 0xA1) and dies by SIGKILL
// when the rewrite reaches <step>, as a program killed at that moment. Exit 0
// when the step never came, 2 when the entry is not in the index, 3 when the
// rewrite failed.
#include "app/index/indexrewrite.h"

#include <csignal>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 64;
    const std::string m3u = argv[1], eintrag = argv[2], tod = argv[3];
    mp3index::umschreibschritt = [&](std::string_view schritt) {
        if (schritt == tod) std::raise(SIGKILL);
    };
    const int k = mp3index::sucheEintrag(m3u, eintrag);
    if (k == 0) return 2;
    const std::string alb = mp3index::umschreibAlbName(m3u);
    const auto r = argc == 5 ? mp3index::aendereEintrag(m3u, alb, k, {"Neu", argv[4], "neu\xA1"})
                             : mp3index::entferneEintrag(m3u, alb, k);
    return r == mp3index::Umschreibung::Fertig ? 0 : 3;
}
