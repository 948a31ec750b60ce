#pragma once
// Per-user data protection of stored secrets: libsodium secretbox with a
// random key in ~/.config/sonbrix/key (mode 0600, made on first use).
#include <string>
#include <string_view>

namespace plat {

// Base64 of nonce + sealed bytes. Empty on failure.
std::string protectText(std::string_view plain);
// False when the text was sealed by another user or machine, or is damaged.
bool unprotectText(std::string_view sealedBase64, std::string& plain);

} // namespace plat
