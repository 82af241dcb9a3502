/*
 * Holds the gripper's input box and draws its label, a two-jaw preview and a border. process feeds
 * keys into the box and keeps a clamped copy for the preview; getGripper reads the box itself, so
 * it can return values the preview never shows.
 */
#include "panels/gripperPanel.h"

#include "layoutScale.h"
#include "panels/gripperPreview.h"
#include "panels/valueBox.h"
#include "utils.h"

namespace {

constexpr const char* presetValue = "160";

constexpr float jawThickness = scaled(2.5);
constexpr Color jawColor = WHITE;
constexpr float pivotRadius = scaled(7.5);
constexpr Color pivotColor = GRAY;

} // namespace

GripperPanel::GripperPanel()
    : border{scaled(680), scaled(72.5), scaled(110), scaled(153)}, borderWidth(scaled(3)),
      borderColor(BLACK), gripperInputPos{scaled(712.5), scaled(192.5)},
      gripperInputSize(valueBoxSize()), gripperTextPos{scaled(695), scaled(167.5)},
      previewPos{scaled(732.5), scaled(152.5)}, previewLength(scaled(75)),
      gripperInput(gripperInputPos.x, gripperInputPos.y, gripperInputSize.x, gripperInputSize.y,
                   valueDigits, true),
      currentGripper(0) {
    // The box starts at the preset, but currentGripper stays 0 until the first process call sets
    // it.
    gripperInput.setText(presetValue);
}

void GripperPanel::process(char a) {
    gripperInput.addChar(a);
    if (IsKeyPressed(KEY_BACKSPACE)) {
        gripperInput.deleteChar();
    }
    currentGripper = gripperInput.getInt();
    // For example, typing 45 leaves the box at 45 and the preview at 90, while getGripper still
    // returns 45.
    if (currentGripper < smallestPreview) {
        currentGripper = smallestPreview;
    }
}

void GripperPanel::draw() const {
    gripperInput.draw();
    DrawText("Gripper", static_cast<int>(gripperTextPos.x), static_cast<int>(gripperTextPos.y),
             static_cast<int>(labelFontSize), BLACK);
    // The two calls pass the same start, length and width, and differ only in the sign of the
    // angle.
    drawLineSLAW(previewPos, previewLength, static_cast<float>(currentGripper), jawThickness,
                 jawColor);
    drawLineSLAW(previewPos, previewLength, static_cast<float>(-currentGripper), jawThickness,
                 jawColor);
    DrawCircleV(previewPos, pivotRadius, pivotColor);
    // Last, so the outline covers the jaws where wide openings cross it.
    DrawRectangleLinesEx(border, borderWidth, borderColor);
}

int GripperPanel::getGripper() const {
    return gripperInput.getInt();
}
