// m3uchange_kill_helper <index file> <entry path> <step>: removes the entry
// from its pair and dies by SIGKILL when the rewrite reaches <step>, as a
// program killed at that moment. Exit 0 when the step never came, 2 when the
// entry is not in the index, 3 when the rewrite failed.
#include "app/indexrewrite.h"

#include <csignal>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    const std::string m3u = argv[1], eintrag = argv[2], tod = argv[3];
    mp3index::umschreibschritt = [&](std::string_view schritt) {
        if (schritt == tod) std::raise(SIGKILL);
    };
    const int k = mp3index::sucheEintrag(m3u, eintrag);
    if (k == 0) return 2;
    const auto r = mp3index::entferneEintrag(m3u, mp3index::umschreibAlbName(m3u), k);
    return r == mp3index::Umschreibung::Fertig ? 0 : 3;
}
