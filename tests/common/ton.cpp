/*
 * Keeps one lame-made MP3 per length in a static map, each in a TempDir that lives until the
 * program ends, and copies it to a test's path on request.
 */
#include "common/ton.h"

#include "common/tempdir.h"
#include "mp3info/mp3fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

const std::string& tonvorlage(double sekunden) {
    struct Vorlage {
        TempDir d;
        std::string mp3;
    };
    static std::map<double, std::unique_ptr<Vorlage>> vorlagen;
    // A new length gets an empty slot here, so lame runs once per length; an empty path from lame
    // stays cached.
    std::unique_ptr<Vorlage>& v = vorlagen[sekunden];
    if (!v) {
        v = std::make_unique<Vorlage>();
        v->mp3 = fx::lame(v->d, "t.mp3", "-b 128", sekunden);
    }
    return v->mp3;
}

bool kopiereTon(double sekunden, const std::string& ziel) {
    const std::string& vorlage = tonvorlage(sekunden);
    EXPECT_FALSE(vorlage.empty()) << "lame made no tone";
    if (vorlage.empty()) return false;
    namespace fs = std::filesystem;
    // copy_file needs the target folder to exist.
    fs::create_directories(fs::path(ziel).parent_path());
    fs::copy_file(vorlage, ziel, fs::copy_options::overwrite_existing);
    return true;
}
