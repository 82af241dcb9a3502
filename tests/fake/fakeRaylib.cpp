/*
 * Imitates raylib's window, input and drawing calls for tests. Each call is appended to one shared
 * log with its numbers, optional text and optional colour. The input calls answer from the current
 * Frame, which tests either set once with setFrame or queue with scriptFrames; WindowShouldClose
 * then steps through the queue, one frame per loop pass. All of this lives in one function-local
 * static that reset replaces whole. Text width is modelled as half the font size per character,
 * and is zero while no window is open.
 */
#include "fakeRaylib.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// scripted switches WindowShouldClose from the single frame to the queue; characterTaken and
// mouseReads count reads within the current frame and are cleared by setFrame.
struct State {
    std::vector<fake::Call> calls;
    fake::Frame frame;
    std::deque<fake::Frame> script;
    bool scripted = false;
    bool windowOpen = false;
    bool windowReady = false;
    bool failNextWindow = false;
    bool characterTaken = false;
    size_t mouseReads = 0;
    Vector2 mouseOffset{0, 0};
    Vector2 mouseScale{1, 1};
    unsigned int lastTextureId = 0;
    int framesStarted = 0;
};

// Built on first use, so calls made before any reset still find a valid state.
State& state() {
    static State s;
    return s;
}

void record(const char* name, std::vector<double> numbers, const char* text = nullptr,
            const Color* color = nullptr) {
    fake::Call c;
    c.name = name;
    c.numbers = std::move(numbers);
    if (text != nullptr) {
        c.text = text;
    }
    if (color != nullptr) {
        c.color = *color;
        c.hasColor = true;
    }
    state().calls.push_back(std::move(c));
}

} // namespace

namespace fake {

// Clears the log, script, failure flag and texture counter alike, so texture ids start from 1
// again after it.
void reset() {
    state() = State{};
}

// A new frame hands out its character once more and restarts its mouse path from the first point.
void setFrame(const Frame& frame) {
    state().frame = frame;
    state().characterTaken = false;
    state().mouseReads = 0;
}

// Replaces any earlier script; scripted stays set until reset, even once the queue runs dry.
void scriptFrames(const std::vector<Frame>& frames) {
    state().script.assign(frames.begin(), frames.end());
    state().scripted = true;
}

void failWindow() {
    state().failNextWindow = true;
}

const std::vector<Call>& calls() {
    return state().calls;
}

// rfind(prefix, 0) == 0 is a prefix test, so every Draw* call passes, plus ClearBackground.
std::vector<Call> drawCalls() {
    std::vector<Call> out;
    std::copy_if(
        state().calls.begin(), state().calls.end(), std::back_inserter(out),
        [](const Call& c) { return c.name.rfind("Draw", 0) == 0 || c.name == "ClearBackground"; });
    return out;
}

void clearCalls() {
    state().calls.clear();
}

int framesStarted() {
    return state().framesStarted;
}

// Integer division: "abc" at size 20 gives 3 * 20 / 2 = 30, and at size 15 gives 45 / 2 = 22.
int modelTextWidth(const std::string& text, int fontSize) {
    if (!state().windowOpen) {
        return 0;
    }
    return static_cast<int>(text.size()) * fontSize / 2;
}

} // namespace fake

extern "C" {

void InitWindow(int width, int height, const char* title) {
    record("InitWindow", {double(width), double(height)}, title);
    State& s = state();
    // failWindow spoils only this one window: its flag is cleared here, so the next InitWindow
    // succeeds.
    s.windowOpen = !s.failNextWindow;
    s.windowReady = !s.failNextWindow;
    s.failNextWindow = false;
}

bool IsWindowReady(void) {
    record("IsWindowReady", {});
    return state().windowReady;
}

void SetTargetFPS(int fps) {
    record("SetTargetFPS", {double(fps)});
}

void ToggleFullscreen(void) {
    record("ToggleFullscreen", {});
}

// Unscripted, the loop ends only when the set frame asks to close. Scripted, each call loads the
// next frame; with three frames where the third asks to close, two frames are started and the
// third call returns true.
bool WindowShouldClose(void) {
    record("WindowShouldClose", {});
    State& s = state();
    if (!s.scripted) {
        return s.frame.closeRequested;
    }
    if (s.script.empty()) {
        return true;
    }
    fake::setFrame(s.script.front());
    s.script.pop_front();
    if (s.frame.closeRequested) {
        return true;
    }
    ++s.framesStarted;
    return false;
}

void CloseWindow(void) {
    record("CloseWindow", {});
    state().windowOpen = false;
    state().windowReady = false;
}

void BeginDrawing(void) {
    record("BeginDrawing", {});
}

void EndDrawing(void) {
    record("EndDrawing", {});
}

void ClearBackground(Color color) {
    record("ClearBackground", {}, nullptr, &color);
}

int GetCharPressed(void) {
    record("GetCharPressed", {});
    State& s = state();
    // The character is returned on the first read of a frame only; later reads within the same
    // frame get 0.
    if (s.characterTaken) {
        return 0;
    }
    s.characterTaken = true;
    return s.frame.character;
}

bool IsKeyPressed(int key) {
    record("IsKeyPressed", {double(key)});
    const std::vector<int>& keys = state().frame.keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool IsMouseButtonPressed(int button) {
    record("IsMouseButtonPressed", {double(button)});
    return button == MOUSE_BUTTON_LEFT && state().frame.leftClick;
}

Vector2 GetMousePosition(void) {
    record("GetMousePosition", {});
    State& s = state();
    const std::vector<Vector2>& path = s.frame.mousePath;
    const Vector2 at =
        path.empty() ? s.frame.mouse : path[std::min(s.mouseReads++, path.size() - 1)];
    // The offset is added before the scale is applied, as set by SetMouseOffset and SetMouseScale.
    return {(at.x + s.mouseOffset.x) * s.mouseScale.x, (at.y + s.mouseOffset.y) * s.mouseScale.y};
}

void SetMouseOffset(int offsetX, int offsetY) {
    record("SetMouseOffset", {double(offsetX), double(offsetY)});
    state().mouseOffset = {float(offsetX), float(offsetY)};
}

void SetMouseScale(float scaleX, float scaleY) {
    record("SetMouseScale", {scaleX, scaleY});
    state().mouseScale = {scaleX, scaleY};
}

int GetRenderWidth(void) {
    record("GetRenderWidth", {});
    return state().frame.windowWidth;
}

int GetRenderHeight(void) {
    record("GetRenderHeight", {});
    return state().frame.windowHeight;
}

RenderTexture2D LoadRenderTexture(int width, int height) {
    record("LoadRenderTexture", {double(width), double(height)});
    RenderTexture2D target{};
    // Each render texture takes two ids, one for the target and one for its texture, so the first
    // call gives 1 and 2.
    target.id = ++state().lastTextureId;
    target.texture = {++state().lastTextureId, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return target;
}

void UnloadRenderTexture(RenderTexture2D target) {
    record("UnloadRenderTexture", {double(target.id)});
}

void BeginTextureMode(RenderTexture2D target) {
    record("BeginTextureMode", {double(target.id)});
}

void EndTextureMode(void) {
    record("EndTextureMode", {});
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint) {
    record("DrawTexturePro",
           {double(texture.id), source.x, source.y, source.width, source.height, dest.x, dest.y,
            dest.width, dest.height, origin.x, origin.y, rotation},
           nullptr, &tint);
}

// The same test as raylib's: the left and top edges belong to the rectangle.
bool CheckCollisionPointRec(Vector2 point, Rectangle rec) {
    record("CheckCollisionPointRec", {point.x, point.y, rec.x, rec.y, rec.width, rec.height});
    // The right and bottom edges are outside: a point at x 10 misses a rectangle at x 0 with width
    // 10.
    return point.x >= rec.x && point.x < rec.x + rec.width && point.y >= rec.y &&
           point.y < rec.y + rec.height;
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    record("DrawRectangle", {double(posX), double(posY), double(width), double(height)}, nullptr,
           &color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    record("DrawRectangleRec", {rec.x, rec.y, rec.width, rec.height}, nullptr, &color);
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color) {
    record("DrawRectangleLinesEx", {rec.x, rec.y, rec.width, rec.height, lineThick}, nullptr,
           &color);
}

void DrawCircle(int centerX, int centerY, float radius, Color color) {
    record("DrawCircle", {double(centerX), double(centerY), radius}, nullptr, &color);
}

void DrawCircleV(Vector2 center, float radius, Color color) {
    record("DrawCircleV", {center.x, center.y, radius}, nullptr, &color);
}

void DrawCircleLines(int centerX, int centerY, float radius, Color color) {
    record("DrawCircleLines", {double(centerX), double(centerY), radius}, nullptr, &color);
}

void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color) {
    record("DrawLineEx", {startPos.x, startPos.y, endPos.x, endPos.y, thick}, nullptr, &color);
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    record("DrawText", {double(posX), double(posY), double(fontSize)}, text, &color);
}

int MeasureText(const char* text, int fontSize) {
    record("MeasureText", {double(fontSize)}, text);
    // Goes through modelTextWidth so that tests can work out the widths they expect the same way.
    return fake::modelTextWidth(text, fontSize);
}

} // extern "C"
