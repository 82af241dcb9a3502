#include "viewPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// The panel's drawing area, and the view's corner in it: below the action
// bar (its lower edge at 100), clear of the column of boxes (from 906).
constexpr int panelWidth = 1280;
constexpr int panelHeight = 720;
constexpr ScreenRect besidePanel{10, 110, 420, 280};

} // namespace

ScreenRect viewPlacement(const std::vector<ScreenRect>& monitors) {
    if (monitors.empty()) {
        return besidePanel;
    }
    if (monitors.size() > 1) {
        const ScreenRect& second = monitors[1];
        const int width = second.width * 2 / 3;
        const int height = second.height * 2 / 3;
        return {second.x + (second.width - width) / 2, second.y + (second.height - height) / 2,
                width, height};
    }
    // The panel shows its picture scaled as large as fits, its shape kept and
    // centred: the view's corner scales with it.
    const ScreenRect& only = monitors[0];
    const double scale = std::min(static_cast<double>(only.width) / panelWidth,
                                  static_cast<double>(only.height) / panelHeight);
    const int left = only.x + static_cast<int>((only.width - std::lround(panelWidth * scale)) / 2);
    const int top = only.y + static_cast<int>((only.height - std::lround(panelHeight * scale)) / 2);
    auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {left + scaled(besidePanel.x), top + scaled(besidePanel.y), scaled(besidePanel.width),
            scaled(besidePanel.height)};
}
