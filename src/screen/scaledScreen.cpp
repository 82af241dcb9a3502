#include "scaledScreen.h"

namespace {

constexpr Color barColor = BLACK;

} // namespace

ScaledScreen::ScaledScreen(int width, int height)
    : width(width), height(height), fit{0, 0, width, height, 1} {}

void ScaledScreen::follow(int windowWidth, int windowHeight) {
    const PictureFit now = fitPicture(width, height, windowWidth, windowHeight);
    if (now.x == fit.x && now.y == fit.y && now.width == fit.width && now.height == fit.height) {
        return;
    }
    fit = now;
    if (scaling() && canvas.id == 0) {
        // Nearest texels: every pixel of the picture is shown in its own
        // colour, text stays sharp, and a whole-number scale is exact.
        canvas = LoadRenderTexture(width, height);
    }
    SetMouseOffset(-fit.x, -fit.y);
    SetMouseScale(static_cast<float>(width) / static_cast<float>(fit.width),
                  static_cast<float>(height) / static_cast<float>(fit.height));
}

bool ScaledScreen::scaling() const {
    return fit.x != 0 || fit.y != 0 || fit.width != width || fit.height != height;
}

void ScaledScreen::beginFrame() {
    if (scaling()) {
        BeginTextureMode(canvas);
    } else {
        BeginDrawing();
    }
}

void ScaledScreen::endFrame() {
    if (scaling()) {
        EndTextureMode();
        BeginDrawing();
        ClearBackground(barColor);
        // A render texture is stored bottom row first: the source is read
        // upward.
        const Rectangle source{0, 0, static_cast<float>(width), -static_cast<float>(height)};
        const Rectangle shown{static_cast<float>(fit.x), static_cast<float>(fit.y),
                              static_cast<float>(fit.width), static_cast<float>(fit.height)};
        DrawTexturePro(canvas.texture, source, shown, {0, 0}, 0, WHITE);
    }
    EndDrawing();
}

void ScaledScreen::release() {
    if (canvas.id != 0) {
        UnloadRenderTexture(canvas);
        canvas = {};
    }
}
