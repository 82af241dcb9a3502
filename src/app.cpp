/*
 * Runs the panel application: opens a full-screen window and the serial port, then on each frame
 * passes the typed key to the panels, sends a fixed posture or the typed position when a button
 * asks, hands over to runPlayback when play is pressed, and draws every panel through a scaled
 * screen. The panels are built after the window because they measure text, and the port is closed
 * only after the window.
 */
#include "app.h"

#include "commandFrames.h"
#include "panels/basePanel.h"
#include "panels/buttonsPanel.h"
#include "panels/gripperPanel.h"
#include "panels/programPanel.h"
#include "panels/shoulderElbowPanel.h"
#include "playback.h"
#include "screen/scaledScreen.h"
#include "serialPort.h"

#include "raylib.h"

#include <cstdio>
#include <string>

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;
constexpr const char* windowTitle = "Tallomir";
constexpr int targetFps = 60;
constexpr Color backgroundColor = DARKGRAY;

} // namespace

// Code points above 255 reach the panels as 0 in place of a character; those up to 255 keep their
// byte value.
char narrowTypedCharacter(int codePoint) {
    if (codePoint > 255) {
        return 0;
    }
    return static_cast<char>(static_cast<unsigned char>(codePoint));
}

int runTallomir(const std::string& portName) {
    InitWindow(screenWidth, screenHeight, windowTitle);
    // A window that did not open ends the program with -1 before any panel or port exists.
    if (!IsWindowReady()) {
        printf("Window failed to initialize.\n");
        return -1;
    }
    SetTargetFPS(targetFps);
    ToggleFullscreen();

    // The panels size their boxes and buttons with MeasureText, which needs
    // the font the window has just loaded.
    BasePanel basePanel;
    ShoulderElbowPanel shoulderElbowPanel;
    GripperPanel gripperPanel;
    ButtonsPanel buttonsPanel;
    ProgramPanel programPanel;
    SerialPort serial{portName};
    serial.open();
    ScaledScreen screen(screenWidth, screenHeight);

    while (!WindowShouldClose()) {
        // Full screen leaves the window larger than the picture where the
        // monitor's mode is not switched.
        screen.follow(GetRenderWidth(), GetRenderHeight());
        const char key = narrowTypedCharacter(GetCharPressed());

        shoulderElbowPanel.process(key);
        basePanel.process(key);
        gripperPanel.process(key);
        buttonsPanel.process();

        // The program panel gets the pose from the other panels after they have taken this frame's
        // key.
        const int gripper = gripperPanel.getGripper();
        const int elbow = shoulderElbowPanel.getElbow();
        const int shoulder = shoulderElbowPanel.getShoulder();
        const int base = basePanel.getBase();
        programPanel.process(key, base, shoulder, elbow, gripper);

        if (buttonsPanel.getButton() == poleButton) {
            sendPosture(serial, poleFrame);
        }
        if (buttonsPanel.getButton() == zeroButton) {
            sendPosture(serial, zeroFrame);
        }
        if (buttonsPanel.getButton() == sendButton) {
            const int sendBase = basePanel.getBase();
            const int sendShoulder = shoulderElbowPanel.getShoulder();
            const int sendElbow = shoulderElbowPanel.getElbow();
            const int sendGripper = gripperPanel.getGripper();
            sendPosition(serial, sendBase, sendShoulder, sendElbow, sendGripper);
        }
        if (programPanel.isPlayPressed) {
            runPlayback(programPanel, serial);
        }

        screen.beginFrame();
        ClearBackground(backgroundColor);
        basePanel.draw();
        shoulderElbowPanel.draw();
        gripperPanel.draw();
        buttonsPanel.draw();
        programPanel.draw();
        screen.endFrame();
    }

    // The screen is released while the window still exists.
    screen.release();
    CloseWindow();
    serial.close();
    return 0;
}
