#pragma once

#include <array>
#include <initializer_list>
#include <span>

namespace zarn {

constexpr int kIntBufferSize = 1000;
// One byte value per entry, ended by the first negative entry.
using IntBuffer = std::array<int, kIntBufferSize>;

constexpr int kFrameData = 0x30;
constexpr int kFrameAddress = 0x31;
constexpr int kFrameAck = 0x06;
constexpr int kWriteFlag = 0x80;

IntBuffer make_int_buffer(std::initializer_list<int> bytes);

// The frames the tool sends, each in a buffer filled with -1 after it.
IntBuffer read_frame(int number);
IntBuffer write_frame(int number);
IntBuffer value_frame(int value);
IntBuffer text_char_frame(unsigned char c);
IntBuffer ack_frame();
IntBuffer stdolve_read_frame(int number);

}  // namespace zarn
