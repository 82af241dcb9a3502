#pragma once

// A bounded queue of the schedule's events, kept for a log or a display. A
// controller that shows no log builds it with no room (PROTOCOL_EVENT_CAPACITY
// 0): it then holds nothing and costs no RAM.
#include <stdint.h>

namespace protocol {

template <typename Item, uint8_t Capacity> class EventRing {
  public:
    // The slot for a new item, or null when full.
    Item* push() {
        if (length == Capacity) {
            return nullptr;
        }
        Item& item = items[(head + length) % Capacity];
        ++length;
        return &item;
    }

    // The oldest item; false when there is none.
    bool pop(Item& item) {
        if (length == 0) {
            return false;
        }
        item = items[head];
        head = static_cast<uint8_t>((head + 1) % Capacity);
        --length;
        return true;
    }

  private:
    Item items[Capacity] = {};
    uint8_t head = 0;
    uint8_t length = 0;
};

template <typename Item> class EventRing<Item, 0> {
  public:
    Item* push() { return nullptr; }
    bool pop(Item&) { return false; }
};

} // namespace protocol
