// Sealed secrets: a per-user key file, values that only that key opens.
#include "platform/protect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test runs with HOME set to a fresh temporary folder, so the key that protectText makes
// under .config/sonbrix lands there and not in the real user's home; TearDown removes every home
// made during the test.
class ProtectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old HOME is kept only if one was set, so TearDown can tell an unset HOME from a set
        // one and restore exactly that state.
        if (const char* old = std::getenv("HOME"))
            oldHome_ = old;
        useNewHome();
    }
    void TearDown() override {
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
        else
            unsetenv("HOME");
        // With an error_code, remove_all does not throw in TearDown if a folder is already gone.
        std::error_code ec;
        for (const auto& d : homes_)
            std::filesystem::remove_all(d, ec);
    }
    // A fresh home folder, as another user would have.
    std::string useNewHome() {
        // mkdtemp fills in the six X's in place, so tmpl must be a writable array, not a string
        // literal; the filled-in path is what gets stored and exported.
        char tmpl[] = "/tmp/sonbrix-protect-test-XXXXXX";
        EXPECT_NE(mkdtemp(tmpl), nullptr);
        homes_.push_back(tmpl);
        setenv("HOME", tmpl, 1);
        return tmpl;
    }
    // Uses the most recent home, so after a second useNewHome it names the second user's key.
    std::string keyPath() const { return homes_.back() + "/.config/sonbrix/key"; }

    std::vector<std::string> homes_;
    std::optional<std::string> oldHome_;
};

TEST_F(ProtectTest, RoundTripKeepsEveryByte) {
    // The cases are an empty value, an embedded NUL (the length 17 is given so the constructor
    // does not stop at the NUL), a CP1252 byte and a long run of 0xFF bytes.
    const std::string secrets[] = {"geheim", "", std::string("P\xE4sswort\0mit Null", 17),
                                   std::string(5000, '\xFF')};
    for (const std::string& plain : secrets) {
        const std::string sealed = plat::protectText(plain);
        ASSERT_FALSE(sealed.empty());
        // Starting from "stale" shows that unprotectText replaces the output instead of appending
        // to it.
        std::string back = "stale";
        ASSERT_TRUE(plat::unprotectText(sealed, back));
        EXPECT_EQ(back, plain);
    }
}

TEST_F(ProtectTest, SealedTextIsBase64AndDiffersEachTime) {
    const std::string a = plat::protectText("geheim");
    const std::string b = plat::protectText("geheim");
    EXPECT_NE(a, b); // a fresh nonce every time
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Base64 text, padding included, comes in groups of four characters.
    EXPECT_EQ(a.size() % 4, 0u);
    EXPECT_EQ(a.find("geheim"), std::string::npos);
}

TEST_F(ProtectTest, KeyFileIsPrivateAndMadeOnce) {
    ASSERT_FALSE(plat::protectText("x").empty());
    struct stat st {};
    ASSERT_EQ(stat(keyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The key must be 32 bytes; the unchanged inode checked below shows a second protectText
    // reuses the same file.
    EXPECT_EQ(st.st_size, 32);
    struct stat dir {};
    ASSERT_EQ(stat((homes_.back() + "/.config/sonbrix").c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);

    const auto inode = st.st_ino;
    const std::string sealed = plat::protectText("y");
    ASSERT_EQ(stat(keyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    std::string back;
    EXPECT_TRUE(plat::unprotectText(sealed, back));
    // No temporary files stay beside the key.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(homes_.back() + "/.config/sonbrix"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProtectTest, AnotherUsersKeyDoesNotOpenIt) {
    const std::string sealed = plat::protectText("geheim");
    ASSERT_FALSE(sealed.empty());
    useNewHome();
    std::string back = "stale";
    // This fails because the new home has no key yet, and the output is still cleared.
    EXPECT_FALSE(plat::unprotectText(sealed, back)); // no key at all yet
    EXPECT_TRUE(back.empty());
    ASSERT_FALSE(plat::protectText("other").empty()); // now a key of its own
    EXPECT_FALSE(plat::unprotectText(sealed, back));
    EXPECT_TRUE(back.empty());
}


TEST_F(ProtectTest, DamagedOrForeignTextDoesNotOpen) {
    const std::string sealed = plat::protectText("geheim");
    ASSERT_GT(sealed.size(), 8u);
    std::vector<std::string> bad = {
        "",
        "kein base64!",
        "QUJD",                              // valid Base64, far too short
        sealed.substr(0, sealed.size() - 4), // truncated
        sealed + "QUJD",                     // bytes appended
        sealed + "#",                        // trailing garbage
    };
    // Every seventh character is flipped; swapping 'A' and 'B' keeps the text valid Base64, so the
    // failure must come from the sealed content and not from decoding.
    for (size_t i = 0; i < sealed.size(); i += 7) {
        std::string flipped = sealed;
        flipped[i] = flipped[i] == 'A' ? 'B' : 'A';
        bad.push_back(flipped);
    }
    for (const std::string& s : bad) {
        std::string back = "stale";
        EXPECT_FALSE(plat::unprotectText(s, back)) << s;
        EXPECT_TRUE(back.empty()) << s;
    }
}

TEST_F(ProtectTest, ThreadsRacingForTheFirstKeyShareOne) {
    constexpr int kThreads = 8;
    std::vector<std::string> sealed(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&sealed, i] { sealed[i] = plat::protectText("wert" + std::to_string(i)); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        std::string back;
        // All eight values open with the one key, so the racing threads shared a single key file
        // rather than each making its own.
        ASSERT_TRUE(plat::unprotectText(sealed[i], back)) << i;
        EXPECT_EQ(back, "wert" + std::to_string(i));
    }
}

TEST_F(ProtectTest, AKeyFileOfTheWrongSizeIsNeverReplaced) {
    std::filesystem::create_directories(homes_.back() + "/.config/sonbrix");
    FILE* f = fopen(keyPath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("short", f);
    fclose(f);
    // A 5-byte key file makes sealing fail with an empty result, and the file keeps its 5 bytes.
    EXPECT_TRUE(plat::protectText("x").empty());
    EXPECT_EQ(std::filesystem::file_size(keyPath()), 5u);
}

} // namespace
