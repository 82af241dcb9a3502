#pragma once

// A byte queue between one interrupt handler and the main loop: one side only
// puts, the other only takes, so neither needs to lock. Size is a power of two
// up to 128: the indices run freely and wrap at 256.
#include <stdint.h>

namespace arm {

template <uint8_t Size> class RingBuffer {
    static_assert(Size >= 2 && Size <= 128 && (Size & (Size - 1)) == 0, "a power of two up to 128");

  public:
    bool empty() const { return head == tail; }

    // False, and the byte is lost, when full.
    bool put(uint8_t byte) {
        const uint8_t at = head;
        if (uint8_t(at - tail) == Size) {
            return false;
        }
        bytes[at & (Size - 1)] = byte;
        head = uint8_t(at + 1);
        return true;
    }

    // Only when not empty.
    uint8_t take() {
        const uint8_t at = tail;
        const uint8_t byte = bytes[at & (Size - 1)];
        tail = uint8_t(at + 1);
        return byte;
    }

  private:
    uint8_t bytes[Size] = {};
    volatile uint8_t head = 0;
    volatile uint8_t tail = 0;
};

} // namespace arm
