// Precompiled for the test programs: what ui/qt_pch.h holds, and QTest,
// gtest and gmock, which every test file would otherwise parse anew.
#pragma once

#include "ui/qt_pch.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
