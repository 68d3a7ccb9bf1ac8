#pragma once

#include <cstdint>

// The send modes, by the codes the settings file stores them under.
enum class SendMode : std::uint8_t { Manual = 1, WhenChoosing = 2, AfterAnswer = 3, Periodic = 4 };
