#pragma once
#include <string>

namespace plat {
// Account name of the current user id (CP1252), empty when unknown.
std::string loginName();
} // namespace plat
