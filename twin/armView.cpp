/*
 * Opens a raylib window and draws the arm state in 3D each frame. open sets up the window, a
 * lighting shader, one shared material and unit cylinder and sphere meshes. run then loops: it
 * takes a snapshot at the simulated time, applies camera keys and mouse moves, and draws the
 * floor, the arm and a text overlay. Every part of the arm is one of the unit meshes, scaled,
 * turned and moved into place. The destructor frees these only if open got a window.
 */
#include "armView.h"

#include "eventLog.h"
#include "protocol/joints.h"
#include "simClock.h"
#include "viewPlacement.h"

#include "raymath.h"
#include "rlgl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int framesPerSecond = 60;
constexpr int smallestWidth = 200;
constexpr int smallestHeight = 140;

// Sizes in world units, against segmentLength 1.
constexpr float turntableRadius = 0.35f;
constexpr float turntableHeight = 0.12f;
constexpr float columnRadius = 0.08f;
constexpr float segmentRadius = 0.08f;
constexpr float jointRadius = 0.11f;
constexpr float wristRadius = 0.06f;
constexpr float jawRadius = 0.035f;
constexpr float floorSize = 6.0f;
constexpr int gridSlices = 12;
constexpr float gridSpacing = 0.5f;

constexpr Color sky{32, 36, 44, 255};
constexpr Color floorColor{58, 62, 70, 255};
constexpr Color turntableColor{150, 150, 150, 255};
constexpr Color upperArmColor{240, 150, 40, 255};
constexpr Color forearmColor{60, 140, 240, 255};
constexpr Color jointColor{130, 130, 130, 255};
constexpr Color jawColor{235, 235, 235, 255};
// Takes the place of a part's colour, and of a joint's overlay text colour, when the limits held
// that joint back.
constexpr Color stoppedColor{230, 30, 30, 255};
constexpr Color textColor{235, 235, 235, 255};
constexpr Color overlayBack{0, 0, 0, 150};

constexpr int fontSize = 10;
constexpr int lineHeight = 12;
constexpr int margin = 6;

// Mouse drag: degrees of orbit per pixel.
constexpr float degreesPerPixel = 0.4f;

// One light from above, and ambient light so that no face goes black.
// GLSL 1.20, the level of raylib's OpenGL 2.1 backend; raylib binds the
// attributes and finds the uniforms by these names.
const char* const vertexShader = R"(#version 120
attribute vec3 vertexPosition;
attribute vec3 vertexNormal;
uniform mat4 mvp;
uniform mat4 matNormal;
varying vec3 normal;
void main() {
    normal = normalize(vec3(matNormal * vec4(vertexNormal, 0.0)));
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
)";

// Faces turned away from the light keep 55 percent of the colour, and faces square to it get full
// colour; alpha passes through unchanged.
const char* const fragmentShader = R"(#version 120
varying vec3 normal;
uniform vec4 colDiffuse;
void main() {
    vec3 light = normalize(vec3(-0.35, 1.0, -0.55));
    float diffuse = max(dot(normalize(normal), light), 0.0);
    gl_FragColor = vec4(colDiffuse.rgb * (0.55 + 0.45 * diffuse), colDiffuse.a);
}
)";

Vector3 toVector(const Point3& p) {
    return {p.x, p.y, p.z};
}

Camera3D toCamera(const CameraPlacement& placed) {
    Camera3D camera{};
    camera.position = toVector(placed.position);
    camera.target = toVector(placed.target);
    camera.up = toVector(placed.up);
    camera.fovy = placed.fovy;
    camera.projection = placed.orthographic ? CAMERA_ORTHOGRAPHIC : CAMERA_PERSPECTIVE;
    return camera;
}

// Called in open only once the window exists; the window's first size comes from viewPlacement
// with an empty list.
std::vector<ScreenRect> monitors() {
    std::vector<ScreenRect> found;
    for (int i = 0; i < GetMonitorCount(); ++i) {
        const Vector2 at = GetMonitorPosition(i);
        found.push_back({static_cast<int>(at.x), static_cast<int>(at.y), GetMonitorWidth(i),
                         GetMonitorHeight(i)});
    }
    return found;
}

// 12.345 gives "12.3"; snprintf cuts off anything longer than the buffer.
std::string oneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

ArmView::ArmView(const ViewSetup& setup, const ArmState& arm)
    : title(setup.title), arm(arm), camera(setup.camera) {}

// Nothing was created when open failed or never ran. The meshes and material are released before
// CloseWindow, while the graphics context still exists.
ArmView::~ArmView() {
    if (!opened) {
        return;
    }
    UnloadMesh(cylinder);
    UnloadMesh(sphere);
    UnloadMaterial(material); // and the shader with it
    CloseWindow();
}

bool ArmView::open() {
    // raylib's own trace would go into the log that tests read.
    SetTraceLogLevel(LOG_NONE);
    // Never takes the keyboard from the panel by appearing.
    SetConfigFlags(FLAG_WINDOW_RESIZABLE | FLAG_WINDOW_TOPMOST | FLAG_WINDOW_UNFOCUSED);
    const ScreenRect first = viewPlacement({});
    InitWindow(first.width, first.height, title);
    // No window means no display; opened stays false, so the destructor skips every release.
    if (!IsWindowReady()) {
        return false;
    }
    opened = true;
    // Resized and moved now that the monitors can be listed.
    const ScreenRect placed = viewPlacement(monitors());
    SetWindowSize(placed.width, placed.height);
    SetWindowPosition(placed.x, placed.y);
    SetWindowMinSize(smallestWidth, smallestHeight);
    SetTargetFPS(framesPerSecond);
    // Escape in the view must not end the simulator; closing the window does.
    SetExitKey(KEY_NULL);
    lit = LoadShaderFromMemory(vertexShader, fragmentShader);
    if (lit.id == rlGetShaderIdDefault()) {
        // raylib stands its default shader in for one the driver refused.
        logLine("view: the lighting shader did not compile, the arm is drawn unlit");
    }
    material = LoadMaterialDefault();
    material.shader = lit;
    // Unit meshes: a cylinder of radius 1 and height 1 standing on +y, and a sphere of radius 1.
    // drawCylinder and drawSphere scale them for each part.
    cylinder = GenMeshCylinder(1.0f, 1.0f, 24);
    sphere = GenMeshSphere(1.0f, 16, 16);
    stayOnTop.start();
    return true;
}

void ArmView::run(const std::atomic<bool>& finished) {
    // Escape no longer ends the view, so only the close button or finished stops this loop.
    while (!finished && !WindowShouldClose()) {
        // The picture is the pose at the time of this frame, however late it
        // comes: a slow frame never holds up the arm or its replies.
        const ArmSnapshot shot = arm.snapshot(simMillis());
        update(shot.current.base);
        draw(shot);
        stayOnTop.poll();
        // A click in the view hands it the keyboard, which it does not take when it appears.
        if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || IsMouseButtonPressed(MOUSE_BUTTON_RIGHT) ||
            IsMouseButtonPressed(MOUSE_BUTTON_MIDDLE)) {
            stayOnTop.takeKeyboard();
        }
    }
}

void ArmView::update(float base) {
    // One preset per frame: with several keys pressed together, the first in the order F, S, T, R
    // wins.
    if (IsKeyPressed(KEY_F)) {
        camera.choose(CameraPreset::front);
    } else if (IsKeyPressed(KEY_S)) {
        camera.choose(CameraPreset::side);
    } else if (IsKeyPressed(KEY_T)) {
        camera.choose(CameraPreset::top);
    } else if (IsKeyPressed(KEY_R)) {
        camera.choose(CameraPreset::reset);
    }
    if (IsMouseButtonDown(MOUSE_BUTTON_LEFT)) {
        const Vector2 moved = GetMouseDelta();
        if (moved.x != 0 || moved.y != 0) {
            // Dragging right gives a negative first amount: 10 pixels right is -4 degrees, and 10
            // pixels down is +4 degrees.
            camera.orbit(-moved.x * degreesPerPixel, moved.y * degreesPerPixel, base);
        }
    }
    const float wheel = GetMouseWheelMove();
    if (wheel != 0) {
        camera.zoom(wheel);
    }
}

void ArmView::draw(const ArmSnapshot& shot) const {
    BeginDrawing();
    ClearBackground(sky);
    // The camera is handed each snapshot's base angle and placed anew every frame.
    BeginMode3D(toCamera(camera.placement(shot.current.base)));
    DrawPlane({0, 0, 0}, {floorSize, floorSize}, floorColor);
    DrawGrid(gridSlices, gridSpacing);
    drawArm(shot);
    EndMode3D();
    drawOverlay(shot);
    EndDrawing();
}

void ArmView::drawArm(const ArmSnapshot& shot) const {
    const ArmPoints points = armPoints(shot.current);
    // Literal indices tie the turntable, upper arm, forearm and jaws to stopped flags 0 to 3.
    auto colour = [&shot](int joint, Color normal) {
        return shot.stopped[joint] ? stoppedColor : normal;
    };
    // The turntable with a stripe along the arm's plane, as the base
    // panel's needle.
    const Point3 top{0, turntableHeight, 0};
    drawCylinder({0, 0, 0}, top, turntableRadius, colour(0, turntableColor));
    const Point3 axis = armPlaneAxis(shot.current.base);
    // The stripe reaches 0.3325 to each side of the centre, just inside the rim, lying on the
    // turntable's top face.
    const float reach = turntableRadius * 0.95f;
    drawCylinder({-axis.x * reach, turntableHeight, -axis.z * reach},
                 {axis.x * reach, turntableHeight, axis.z * reach}, jawRadius,
                 colour(0, jointColor));
    // The column rises from the turntable top at 0.12 to the shoulder at 0.45. It keeps its colour
    // even when the base is stopped.
    drawCylinder(top, points.shoulder, columnRadius, jointColor);
    drawCylinder(points.shoulder, points.elbow, segmentRadius, colour(1, upperArmColor));
    drawCylinder(points.elbow, points.wrist, segmentRadius, colour(2, forearmColor));
    drawSphere(points.shoulder, jointRadius, jointColor);
    drawSphere(points.elbow, jointRadius, jointColor);
    drawSphere(points.wrist, wristRadius, jointColor);
    for (const Point3& tip : points.jawTips) {
        drawCylinder(points.wrist, tip, jawRadius, colour(3, jawColor));
    }
}

void ArmView::drawOverlay(const ArmSnapshot& shot) const {
    std::vector<std::pair<std::string, Color>> lines;
    lines.push_back({"frames " + std::to_string(shot.frames) +
                         (shot.lastFrame.empty() ? "" : "  last " + shot.lastFrame),
                     textColor});
    lines.push_back({shot.moving ? "moving" : "at rest", textColor});
    const float now[] = {shot.current.base, shot.current.shoulder, shot.current.elbow,
                         shot.current.gripper};
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        const std::string text = std::string(protocol::jointNames[joint]) + "  target " +
                                 std::to_string(shot.target.value[joint]) + "  now " +
                                 oneDecimal(now[joint]);
        lines.push_back({text, shot.stopped[joint] ? stoppedColor : textColor});
    }
    // At the bottom left: the arm rarely reaches below its floor.
    int width = 0;
    // The backing box is sized to the widest line at this font size, plus a margin on each side.
    for (const auto& line : lines) {
        width = std::max(width, MeasureText(line.first.c_str(), fontSize));
    }
    const int height = static_cast<int>(lines.size()) * lineHeight;
    // With six lines the text is 72 pixels tall; in a 480-pixel window the first line starts at y
    // 402.
    const int top = GetScreenHeight() - height - margin;
    // The box starts half a margin above the first line and ends half a margin below the last.
    DrawRectangle(0, top - margin / 2, width + 2 * margin, height + margin, overlayBack);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawText(lines[i].first.c_str(), margin, top + static_cast<int>(i) * lineHeight, fontSize,
                 lines[i].second);
    }
}

void ArmView::drawCylinder(const Point3& from, const Point3& to, float radius, Color color) const {
    const Vector3 start = toVector(from);
    const Vector3 along = Vector3Subtract(toVector(to), start);
    const float length = Vector3Length(along);
    // A zero-length part is skipped, which also keeps the division below away from zero.
    if (length <= 0) {
        return;
    }
    const Vector3 direction = Vector3Scale(along, 1.0f / length);
    // The mesh stands on +y; turned end over end when the line points down,
    // where the shortest turn is not defined.
    const Matrix turn =
        direction.y < -0.9999f
            ? MatrixRotateX(PI)
            : QuaternionToMatrix(QuaternionFromVector3ToVector3({0, 1, 0}, direction));
    // raymath applies the left matrix first: the unit mesh is scaled to radius and length, turned
    // onto the direction, then moved to start.
    const Matrix transform =
        MatrixMultiply(MatrixMultiply(MatrixScale(radius, length, radius), turn),
                       MatrixTranslate(start.x, start.y, start.z));
    // All parts share one material, so its colour is set right before each draw.
    material.maps[MATERIAL_MAP_DIFFUSE].color = color;
    DrawMesh(cylinder, material, transform);
}

void ArmView::drawSphere(const Point3& centre, float radius, Color color) const {
    const Matrix transform = MatrixMultiply(MatrixScale(radius, radius, radius),
                                            MatrixTranslate(centre.x, centre.y, centre.z));
    material.maps[MATERIAL_MAP_DIFFUSE].color = color;
    DrawMesh(sphere, material, transform);
}
