/*
 * The smaller of the two ratios sets the scale, so one side fills the window and the other is
 * centred.
 */
#include "pictureFit.h"

#include <algorithm>
#include <cmath>

PictureFit fitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
    PictureFit fit;
    fit.scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(pictureWidth),
                         static_cast<float>(windowHeight) / static_cast<float>(pictureHeight));
    fit.width = static_cast<int>(std::lround(static_cast<float>(pictureWidth) * fit.scale));
    fit.height = static_cast<int>(std::lround(static_cast<float>(pictureHeight) * fit.scale));
    // For example, a 1280x720 picture in a 1920x1200 window gives scale 1.5, a size of 1920x1080,
    // x 0 and y 60.
    fit.x = (windowWidth - fit.width) / 2;
    fit.y = (windowHeight - fit.height) / 2;
    return fit;
}
