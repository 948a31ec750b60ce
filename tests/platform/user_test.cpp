#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(LoginName, IsTheAccountOfTheEffectiveUser) {
    // Asked independently of the code under test.
    FILE* p = popen("id -un", "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    const bool got = fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    ASSERT_TRUE(got);
    std::string expected = buf;
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
        expected.pop_back();
    EXPECT_FALSE(plat::loginName().empty());
    EXPECT_EQ(plat::loginName(), expected); // ASCII names read the same in CP1252
}
