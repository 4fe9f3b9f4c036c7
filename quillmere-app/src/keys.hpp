#pragma once
// Indices into ImGui's KeysDown[] for the shell's shortcuts. The platform layer fills
// KeysDown[] by keyboard scancode (USB HID usage), so these are those scancodes.
namespace qm::app {

inline constexpr int KEY_DIGIT_1 = 30;  // 1..9 follow, then 0
inline constexpr int KEY_DIGIT_0 = 39;
inline constexpr int KEY_F1 = 58;

// Key index of a digit 0..9.
constexpr int digit_key(int digit) { return digit == 0 ? KEY_DIGIT_0 : KEY_DIGIT_1 + digit - 1; }

}  // namespace qm::app
