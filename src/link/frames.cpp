/*
 * Builds the four-byte frames for the controller: a marker byte, a high byte, a low byte and the
 * marker again, in a fixed-size buffer whose unused slots hold -1.
 */
#include "link/frames.h"

#include "link/byte_text.h"

namespace zarn {

IntBuffer make_int_buffer(std::initializer_list<int> bytes) {
    IntBuffer buffer;
    buffer.fill(-1);
    int i = 0;
    for (int b : bytes) {
        // The last slot is never filled, so at least one -1 always follows the bytes.
        if (i == kIntBufferSize - 1) break;
        buffer[i++] = b;
    }
    return buffer;
}

IntBuffer read_frame(int number) {
    int hi, lo;
    dechilo_int(number, hi, lo);
    return make_int_buffer({kFrameAddress, hi, lo, kFrameAddress});
}

IntBuffer write_frame(int number) {
    int hi, lo;
    dechilo_int(number, hi, lo);
    return make_int_buffer({kFrameAddress, hi | kWriteFlag, lo, kFrameAddress});
}

IntBuffer value_frame(int value) {
    int hi, lo;
    dechilo_int(value, hi, lo);
    return make_int_buffer({kFrameData, hi, lo, kFrameData});
}

IntBuffer text_char_frame(unsigned char c) { return make_int_buffer({kFrameData, 0x00, c, kFrameData}); }

IntBuffer ack_frame() { return make_int_buffer({kFrameAck, kFrameAck, kFrameAck, kFrameAck}); }

IntBuffer stdolve_read_frame(int number) {
    // Only the low byte of the number is sent: 300 goes out as 44.
    return make_int_buffer({kFrameAddress, 0x00, number & 0xFF, kFrameAddress});
}

}  // namespace zarn
