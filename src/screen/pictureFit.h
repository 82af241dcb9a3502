#pragma once

// Where a picture of a fixed size is shown in a window of another size:
// scaled as large as fits, its aspect kept, centred, with bars along the two
// sides that the picture's shape leaves empty.
struct PictureFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float scale = 1;
};

PictureFit fitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);
