#pragma once
// Readable names for the cases of parameterised tests, the same on every
// run, so that gtest and the ctest list name each case by what it is:
//
//   INSTANTIATE_TEST_SUITE_P(Pairs, RemovalCases, ::testing::Values(...), Fallname());
//   INSTANTIATE_TEST_SUITE_P(Names, Serial, ::testing::Values(...), Fallname(&SerialCase::port));
//
// Without a field the case's own `name` (or a pair's `first`) names it, or
// the value itself where it is a text or a number. Letters and digits stay;
// any other run of characters becomes one "_". Where that changed the text
// (or left nothing), the case's position follows, so that two cases never
// share a name.
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace fallname {

inline std::string bereinigt(std::string_view roh) {
    std::string n;
    for (unsigned char c : roh) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) n += static_cast<char>(c);
        else if (!n.empty() && n.back() != '_') n += '_';
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    return n;
}

template <class T>
std::string text(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(v));
    else if constexpr (std::is_same_v<T, char>) return std::string(1, v);
    else if constexpr (std::is_arithmetic_v<T>) return std::to_string(v);
    else if constexpr (requires { v.name; }) return text(v.name);
    else if constexpr (requires { v.first; }) return text(v.first);
    // gtest prints other values as their bytes, pointers among them, which
    // differ from run to run: name the field that tells the cases apart.
    else static_assert(sizeof(T) == 0, "Fallname needs the field or function that names the case");
}

// The bytes of a text as a name: letters and digits as they are, any other
// byte as "x" and its two hex digits, so that "\x80" and "\xE4" stay apart.
inline std::string hex(std::string_view roh) {
    static const char* const ziffern = "0123456789ABCDEF";
    std::string n;
    for (unsigned char c : roh) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) n += static_cast<char>(c);
        else n += std::string("x") + ziffern[c >> 4] + ziffern[c & 15];
    }
    return n;
}

} // namespace fallname

template <class Feld = std::nullptr_t>
struct Fallname {
    Feld feld{};
    Fallname() = default;
    explicit Fallname(Feld f) : feld(f) {}

    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string roh;
        if constexpr (std::is_same_v<Feld, std::nullptr_t>) roh = fallname::text(info.param);
        else roh = fallname::text(std::invoke(feld, info.param));
        std::string n = fallname::bereinigt(roh);
        if (n.empty()) return "empty_" + std::to_string(info.index);
        if (n != roh) n += "_" + std::to_string(info.index);
        return n;
    }
};
