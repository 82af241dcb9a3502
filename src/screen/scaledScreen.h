#pragma once

#include "pictureFit.h"

#include "raylib.h"

// The panel's picture on a window of any size. While the window has the
// picture's own size (a 1280 x 720 screen, or a full-screen switch that set
// the monitor's mode) the frame is drawn straight to the window, as it
// always was. In a window of another size (a compositor that switches no
// modes, a bare X server) the frame is drawn into a texture of the picture's
// size and shown scaled to fill the window, and the mouse is mapped back so
// that the widgets see it in the picture's own coordinates.
class ScaledScreen {
  public:
    ScaledScreen(int width, int height);

    // Once a frame, before the widgets read the mouse: follows the window's
    // size as it is now.
    void follow(int windowWidth, int windowHeight);
    // Around the drawing of one frame, which draws in the picture's
    // coordinates either way.
    void beginFrame();
    void endFrame();
    // Before the window closes: the texture belongs to its context.
    void release();

  private:
    bool scaling() const;

    const int width;
    const int height;
    PictureFit fit;
    RenderTexture2D canvas{};
};
