// Works on a folder of files "f<i>.mp3" the way the special functions do,
// until it is done or killed:
//   journal_helper mark <journal> <folder> <count>
//   journal_helper undo <journal>
//   journal_helper delete <journal>
// Paths are Windows paths.
#include "maintenance/undojournal.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string was = argv[1], journal = argv[2];
    if (was == "mark" && argc == 5) {
        const int n = std::atoi(argv[4]);
        for (int i = 0; i < n; ++i) undojournal::markieren(journal, std::string(argv[3]) + "\\f" + std::to_string(i) + ".mp3");
        return 0;
    }
    if (was == "undo") return undojournal::rueckgaengig(journal).uebrig.empty() ? 0 : 1;
    if (was == "delete") return undojournal::loeschen(journal).uebrig.empty() ? 0 : 1;
    return 2;
}
