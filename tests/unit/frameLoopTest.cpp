/*
 * Runs the whole program against a fake raylib that replays scripted frames and records every
 * call, with a scripted controller on the serial port. The Layout helper runs the program once and
 * reads widget positions back from the recorded DrawText and DrawRectangleRec calls, so later
 * tests can click and type by label. The tests check the window's start-up and shutdown order, the
 * order in which widgets are hit-tested and panels drawn, and how typed characters are narrowed.
 * They also check the bytes written to the controller and what was printed. The scaled tests drive
 * larger windows and check that the 1280x720 picture is drawn into a texture, letterboxed, and
 * given mouse mapping.
 */
#include "app.h"
#include "captured.h"
#include "fakeRaylib.h"
#include "fileText.h"
#include "madeUpClock.h"
#include "programFolders.h"
#include "scriptedController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs the real program for the scripted frames, its serial port on the
// scripted controller's line, and keeps what it printed.
struct Outcome {
    // Whatever runTallomir returned.
    int status = 0;
    // Text the program wrote to std::cout and std::cerr during the run.
    std::string out;
    std::string err;
};

Outcome runFrames(const std::vector<fake::Frame>& frames, const std::string& port) {
    // Resetting first means fake::calls() holds only this run's calls, which every test and the
    // Layout rely on.
    fake::reset();
    fake::scriptFrames(frames);
    // Captures cout and cerr only for the length of the run. The strings are read once runTallomir
    // has returned.
    Captured out(std::cout);
    Captured err(std::cerr);
    Outcome run;
    run.status = runTallomir(port);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Keeps the recorded calls of one name in the order they were made. Tests depend on that order to
// take the first or last of a kind.
std::vector<fake::Call> callsNamed(const std::string& name) {
    std::vector<fake::Call> found;
    for (const fake::Call& c : fake::calls()) {
        if (c.name == name) {
            found.push_back(c);
        }
    }
    return found;
}

double distance(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// The test is half-open: a point on the right or bottom edge is outside.
bool contains(const Rectangle& r, Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Where the panels put their widgets, found from what one drawn frame shows:
// a button by the label drawn on it, a box by the label drawn next to it. A
// layout value moved in the product needs no edit here.
class Layout {
  public:
    // Learns the layout from one empty frame. DrawText calls with text become labels, with x and y
    // in numbers[0] and numbers[1]. Every DrawRectangleRec becomes a box, with numbers[0..3] as x,
    // y, width and height. Label lookup then depends on each label text being drawn at least once.
    Layout() {
        ScriptedController controller;
        runFrames({fake::Frame{}}, controller.device());
        for (const fake::Call& c : callsNamed("DrawText")) {
            if (!c.text.empty()) {
                labels.push_back(c);
            }
        }
        for (const fake::Call& c : callsNamed("DrawRectangleRec")) {
            boxes.push_back({float(c.numbers[0]), float(c.numbers[1]), float(c.numbers[2]),
                             float(c.numbers[3])});
        }
    }

    // A point on the label's text, inside the button that draws it.
    Vector2 on(const std::string& text) const {
        const fake::Call& label = find(text);
        // Two pixels in from the text's top-left corner lands on the text and so inside the button
        // around it.
        return {float(label.numbers[0]) + 2, float(label.numbers[1]) + 2};
    }

    // The box nearest to the label, below it when below is true, else level
    // with it or above it: the joint panels label their boxes from above, the
    // name box sits beside Play.
    Rectangle boxBy(const std::string& text, bool below = true) const {
        // Chooses among boxes by the distance from the label's top-left to the box's top-left. A
        // box exactly level with the label counts as "not below".
        const fake::Call& label = find(text);
        const double x = label.numbers[0];
        const double y = label.numbers[1];
        Rectangle best{};
        double bestDistance = 1e9;
        for (const Rectangle& box : boxes) {
            if ((box.y > y) == below && distance(x, y, box.x, box.y) < bestDistance) {
                best = box;
                bestDistance = distance(x, y, box.x, box.y);
            }
        }
        // When no box lies on the requested side, this reports a failure and returns an all-zero
        // rectangle, so the test goes on without a crash.
        EXPECT_LT(bestDistance, 1e9) << "no box by " << text;
        return best;
    }

    Vector2 centre(const Rectangle& box) const {
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    // A frame that clicks the button labelled text.
    fake::Frame click(const std::string& text) const {
        fake::Frame frame;
        frame.mouse = on(text);
        frame.leftClick = true;
        return frame;
    }

    // Frames that type text, one character a frame, into a box.
    std::vector<fake::Frame> type(const Rectangle& box, const std::string& text) const {
        std::vector<fake::Frame> frames;
        for (char c : text) {
            fake::Frame frame;
            frame.mouse = centre(box);
            // Going through unsigned char keeps bytes above 127 from becoming negative code
            // points.
            frame.character = static_cast<unsigned char>(c);
            frames.push_back(frame);
        }
        return frames;
    }

    // The last text drawn inside the box.
    static std::string shownIn(const Rectangle& box) {
        std::string shown;
        for (const fake::Call& c : callsNamed("DrawText")) {
            if (contains(box, {float(c.numbers[0]), float(c.numbers[1])})) {
                shown = c.text;
            }
        }
        return shown;
    }

  private:
    // Returns the first label whose text matches exactly.
    const fake::Call& find(const std::string& text) const {
        const auto found = std::find_if(labels.begin(), labels.end(),
                                        [&](const fake::Call& c) { return c.text == text; });
        if (found == labels.end()) {
            ADD_FAILURE() << "nothing draws \"" << text << "\"";
            // When the text is missing, this returns a call placed far off-screen with empty text.
            // Points derived from it then hit no widget.
            static const fake::Call nowhere{"DrawText", {-1000, -1000, 0}, "", {0, 0, 0, 0}, false};
            return nowhere;
        }
        return *found;
    }

    std::vector<fake::Call> labels;
    std::vector<Rectangle> boxes;
};

// Concatenates the parts in order, so a test can chain typing and clicking into one frame script.
std::vector<fake::Frame> joined(std::vector<std::vector<fake::Frame>> parts) {
    std::vector<fake::Frame> frames;
    for (const auto& part : parts) {
        frames.insert(frames.end(), part.begin(), part.end());
    }
    return frames;
}

} // namespace

TEST(FrameLoop, WindowNotReadyReportsAndCreatesNothing) {
    fake::reset();
    // Makes the window report that it is not ready, so the program takes its start-up failure
    // path.
    fake::failWindow();
    ScriptedController controller;
    // printf writes to C's stdout, which Captured, a C++ stream buffer,
    // cannot see.
    testing::internal::CaptureStdout();
    const int status = runTallomir(controller.device());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Window failed to initialize.\n");
    EXPECT_EQ(status, -1);
    std::vector<std::string> names;
    for (const fake::Call& c : fake::calls()) {
        names.push_back(c.name);
    }
    // Nothing is called after the readiness check fails, and nothing is written to the controller.
    EXPECT_EQ(names, (std::vector<std::string>{"InitWindow", "IsWindowReady"}));
    EXPECT_EQ(controller.written(), "");
}

TEST(FrameLoop, ShellCallsFollowTheOrderOfStartUpFrameAndShutdown) {
    ScriptedController controller;
    // A single empty frame gives one pass of the loop between start-up and shutdown.
    const Outcome run = runFrames({fake::Frame{}}, controller.device());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "") << "the port opened, and nothing was sent";
    const std::vector<std::string> shellCalls = {
        "InitWindow",   "IsWindowReady",   "SetTargetFPS", "ToggleFullscreen", "WindowShouldClose",
        "BeginDrawing", "ClearBackground", "EndDrawing",   "CloseWindow"};
    std::vector<std::string> names;
    for (const fake::Call& c : fake::calls()) {
        if (std::find(shellCalls.begin(), shellCalls.end(), c.name) != shellCalls.end()) {
            names.push_back(c.name);
        }
    }
    // WindowShouldClose appears twice for the one scripted frame: once before it is drawn, and
    // once more before the loop ends.
    EXPECT_EQ(names, (std::vector<std::string>{"InitWindow", "IsWindowReady", "SetTargetFPS",
                                               "ToggleFullscreen", "WindowShouldClose",
                                               "BeginDrawing", "ClearBackground", "EndDrawing",
                                               "WindowShouldClose", "CloseWindow"}));
    const fake::Call init = callsNamed("InitWindow").at(0);
    // The window is 1280 by 720 with the title "Tallomir", the loop targets 60 frames a second,
    // and each frame is cleared to opaque grey 80,80,80.
    EXPECT_EQ(init.numbers, (std::vector<double>{1280, 720}));
    EXPECT_EQ(init.text, "Tallomir");
    EXPECT_EQ(callsNamed("SetTargetFPS").at(0).numbers, (std::vector<double>{60}));
    const Color clear = callsNamed("ClearBackground").at(0).color;
    EXPECT_EQ((std::vector<int>{clear.r, clear.g, clear.b, clear.a}),
              (std::vector<int>{80, 80, 80, 255}));
    // The panels measure their labels only once the window has its font.
    const auto at = [](const std::string& name) {
        // Returns the index of the first call with that name. When there is none it returns the
        // number of calls.
        const auto& calls = fake::calls();
        return std::find_if(calls.begin(), calls.end(),
                            [&](const fake::Call& c) { return c.name == name; }) -
               calls.begin();
    };
    EXPECT_GT(at("MeasureText"), at("ToggleFullscreen"));
}

TEST(FrameLoop, WidgetsTestThePointerInTheOrderTheLoopFeedsThePanels) {
    const Layout layout;
    ScriptedController controller;
    runFrames({fake::Frame{}}, controller.device());
    std::vector<Rectangle> tested;
    // For CheckCollisionPointRec the fake records the point first and the rectangle in
    // numbers[2..5].
    for (const fake::Call& c : callsNamed("CheckCollisionPointRec")) {
        tested.push_back(
            {float(c.numbers[2]), float(c.numbers[3]), float(c.numbers[4]), float(c.numbers[5])});
    }
    // Shoulder and elbow first, then base, gripper, the action bar and the
    // program panel, whose name box comes before its buttons.
    const std::vector<std::string> widgets = {"box under Elbow",
                                              "box under Shoulder",
                                              "box under Base",
                                              "box under Gripper",
                                              "Pole",
                                              "Zero",
                                              "Send",
                                              "name box beside Play",
                                              "Save",
                                              "Load",
                                              "Add",
                                              "Remove",
                                              "Play"};
    ASSERT_EQ(tested.size(), widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const std::string& widget = widgets[i];
        const std::string under = "box under ";
        // rfind with position 0 is a starts-with check. The three kinds of widget are matched
        // differently: joint boxes and the name box by top-left corner, and buttons by whether the
        // tested rectangle holds a point on their label.
        if (widget.rfind(under, 0) == 0) {
            const Rectangle box = layout.boxBy(widget.substr(under.size()));
            EXPECT_TRUE(box.x == tested[i].x && box.y == tested[i].y) << i << ": " << widget;
        } else if (widget == "name box beside Play") {
            const Rectangle box = layout.boxBy("Play", false);
            EXPECT_TRUE(box.x == tested[i].x && box.y == tested[i].y) << i << ": " << widget;
        } else {
            EXPECT_TRUE(contains(tested[i], layout.on(widget))) << i << ": " << widget;
        }
    }
}

TEST(FrameLoop, PanelsAreDrawnInTheOrderThatLetsLaterOnesCoverEarlierOnes) {
    ScriptedController controller;
    runFrames({fake::Frame{}}, controller.device());
    // drawCalls holds only drawing calls, so ClearBackground must be the first of them.
    const std::vector<fake::Call> drawn = fake::drawCalls();
    const auto firstDrawing = [&](const std::string& text) {
        // Returns the index of the first draw with that text, or the count of draws when it is
        // never drawn.
        return std::find_if(drawn.begin(), drawn.end(),
                            [&](const fake::Call& c) { return c.text == text; }) -
               drawn.begin();
    };
    EXPECT_EQ(drawn.front().name, "ClearBackground");
    // One label of each panel, in the order the panels are drawn.
    const std::vector<std::string> labels = {"Base", "Elbow", "Gripper", "Pole", "Play"};
    for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_LT(firstDrawing(labels[i - 1]), firstDrawing(labels[i]))
            << labels[i - 1] << " before " << labels[i];
    }
    // The earlier comparisons would still pass if the last label were never drawn, since its index
    // would then be the count of draws. This check requires that it is drawn.
    EXPECT_LT(firstDrawing(labels.back()), static_cast<long>(drawn.size()));
}

TEST(FrameLoop, TakesOneCharacterPerFrameAndDropsCodePointsAbove255) {
    const Layout layout;
    const Rectangle elbowBox = layout.boxBy("Elbow");
    fake::Frame wide;
    wide.mouse = layout.centre(elbowBox);
    // 0x431 is above 255, so it must be dropped rather than narrowed into some other byte.
    wide.character = 0x431;
    std::vector<fake::Frame> frames = {wide};
    for (const fake::Frame& digit : layout.type(elbowBox, "2")) {
        frames.push_back(digit);
    }
    frames.push_back(fake::Frame{});
    ScriptedController controller;
    runFrames(frames, controller.device());
    // GetCharPressed is called once per frame, including the trailing empty frame. The program
    // therefore reads at most one character a frame.
    EXPECT_EQ(callsNamed("GetCharPressed").size(), frames.size());
    // Only the digit shows, because the wide character left nothing in the box.
    EXPECT_EQ(Layout::shownIn(elbowBox), "2");
}

TEST(FrameLoopOnTheWire, PoleAndZeroSendTheirPosturesAndPrintTheReply) {
    const Layout layout;
    struct Case {
        const char* button;
        std::string frame;
    } cases[] = {{"Pole", "360097090160"}, {"Zero", "360000000160"}};
    for (const Case& c : cases) {
        // The script expects the frame from the program and then answers with the same bytes.
        // finish() returning "" means every step of the script was met.
        ScriptedController controller(ControllerScript().receive(c.frame).send(c.frame));
        const Outcome run = runFrames({layout.click(c.button)}, controller.device());
        EXPECT_EQ(controller.finish(), "") << c.button;
        EXPECT_EQ(controller.written(), c.frame) << c.button;
        // The reply is printed after a "Received data: " prefix, followed by a newline.
        EXPECT_EQ(run.out, "Received data: " + c.frame + "\n") << c.button;
        EXPECT_EQ(run.err, "") << c.button;
    }
}

TEST(FrameLoopOnTheWire, SendWritesTheTypedPositionAndPrintsNothing) {
    const Layout layout;
    ScriptedController controller;
    const Outcome run = runFrames(joined({layout.type(layout.boxBy("Base"), "45"),
                                          layout.type(layout.boxBy("Shoulder"), "90"),
                                          layout.type(layout.boxBy("Elbow"), "5"),
                                          {layout.click("Send")}}),
                                  controller.device());
    // Typing goes into three boxes and the gripper box is left untouched. Send writes the 12-byte
    // frame, but unlike Pole and Zero it prints nothing.
    EXPECT_EQ(controller.written(12), "405090005160");
    EXPECT_EQ(run.out + run.err, "");
}

TEST(FrameLoopOnTheWire, PlaySendsTheLoadedProgramLineByLine) {
    const Layout layout;
    const ProgramFolders folders;
    // The program file holds digits in groups separated by spaces, one line per motion. What goes
    // on the wire is each line's digits without the spaces.
    writeFile(folders.program("arm"), "360 097 090 160\n405 090 005 160\n");
    // Each moves() step has the controller expect that frame and answer as a moving arm would, so
    // the program waits for each done before it sends the next line.
    ScriptedController controller(ControllerScript().moves("360097090160").moves("405090005160"));
    MadeUpClock clock;
    const Outcome run =
        runFrames(joined({layout.type(layout.boxBy("Play", false), "arm"),
                          {layout.click("Load"), layout.click("Play"), fake::Frame{}}}),
                  controller.device());
    EXPECT_EQ(controller.finish(), "");
    EXPECT_EQ(controller.written(), "360097090160405090005160");
    // For each line the program prints what it read, a blank line, the frame it sent, and a line
    // when done arrives.
    EXPECT_EQ(run.out, "lineRead = 360097090160\n\n360097090160\n"
                       "'done' received from serial device!\n"
                       "lineRead = 405090005160\n\n405090005160\n"
                       "'done' received from serial device!\n");
    EXPECT_EQ(run.err, "");
}

TEST(TypedCharacter, NarrowsToOneSignedByte) {
    struct Case {
        int codePoint;
        int expected;
    } cases[] = {{0, 0},      {'5', '5'}, {'a', 'a'}, {127, 127}, {0xE9, -23},
                 {128, -128}, {255, -1},  {256, 0},   {0x431, 0}, {0x1F600, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(narrowTypedCharacter(c.codePoint), static_cast<char>(c.expected))
            << "code point " << c.codePoint;
    }
}

namespace {

// A window larger than the picture, and where the picture is shown in it.
struct LargerWindow {
    int width;
    int height;
    // The part of the window showing the picture: the 1280x720 picture scaled by the smaller of
    // the two ratios and centred. For 1920x1200 the scale is 1.5, which gives 1920x1080 with (1200
    // - 1080) / 2 = 60 pixels of bar above and below. For 2560x1080 it gives 1920 wide with 320 on
    // each side.
    Rectangle shown;
};

const LargerWindow largerWindows[] = {
    {1920, 1080, {0, 0, 1920, 1080}},  // same shape: no bars
    {1920, 1200, {0, 60, 1920, 1080}}, // taller: bars above and below
    {2560, 1080, {320, 0, 1920, 1080}} // wider: bars left and right
};

// Sets the window size on every frame, so the whole run takes place in that window.
std::vector<fake::Frame> inWindow(std::vector<fake::Frame> frames, int width, int height) {
    for (fake::Frame& frame : frames) {
        frame.windowWidth = width;
        frame.windowHeight = height;
    }
    return frames;
}

// The frames in the window, the pointer where the picture shows the point
// it was at.
std::vector<fake::Frame> pointedOnScreen(std::vector<fake::Frame> frames,
                                         const LargerWindow& window) {
    frames = inWindow(frames, window.width, window.height);
    for (fake::Frame& frame : frames) {
        // Scales the point from the 1280x720 picture into the shown rectangle. For the 2560x1080
        // window, x 640 becomes 320 + 640 * 1920 / 1280 = 1280.
        frame.mouse = {window.shown.x + frame.mouse.x * window.shown.width / 1280,
                       window.shown.y + frame.mouse.y * window.shown.height / 720};
    }
    return frames;
}

// Joins the call names with spaces for a failure message.
std::string names(const std::vector<fake::Call>& calls) {
    std::string all;
    for (const fake::Call& c : calls) {
        all += c.name + " ";
    }
    return all;
}

} // namespace

TEST(FrameLoopScaled, OnAWindowOfThePicturesSizeNothingIsScaledOrMapped) {
    ScriptedController controller;
    // Two frames at the picture's own size: no render texture is made and the mouse is never
    // offset or scaled.
    runFrames({fake::Frame{}, fake::Frame{}}, controller.device());
    for (const char* name :
         {"LoadRenderTexture", "BeginTextureMode", "EndTextureMode", "DrawTexturePro",
          "SetMouseOffset", "SetMouseScale", "UnloadRenderTexture"}) {
        EXPECT_TRUE(callsNamed(name).empty()) << name;
    }
}

TEST(FrameLoopScaled, ALargerWindowShowsTheSamePictureScaledToFillItWithBars) {
    ScriptedController controller;
    // Records the picture drawn at its own size once, to compare each larger window against.
    runFrames({fake::Frame{}}, controller.device());
    const std::vector<fake::Call> picture = fake::drawCalls();
    for (const LargerWindow& window : largerWindows) {
        const std::string where =
            std::to_string(window.width) + "x" + std::to_string(window.height);
        runFrames(inWindow({fake::Frame{}}, window.width, window.height), controller.device());
        const std::vector<fake::Call> drawn = fake::drawCalls();
        // The panels draw exactly what they draw on the picture's own window...
        ASSERT_EQ(drawn.size(), picture.size() + 2) << where;
        for (std::size_t i = 0; i < picture.size(); ++i) {
            EXPECT_EQ(drawn[i].name, picture[i].name) << where << " " << i;
            EXPECT_EQ(drawn[i].numbers, picture[i].numbers) << where << " " << i;
            EXPECT_EQ(drawn[i].text, picture[i].text) << where << " " << i;
        }
        // ...into a texture of the picture's size, then shown on black bars.
        const fake::Call& bars = drawn[picture.size()];
        EXPECT_EQ(bars.name, "ClearBackground") << where;
        EXPECT_TRUE(bars.color.r == 0 && bars.color.g == 0 && bars.color.b == 0) << where;
        const fake::Call& shown = drawn[picture.size() + 1];
        ASSERT_EQ(shown.name, "DrawTexturePro") << where;
        const Rectangle& to = window.shown;
        // The first number recorded for DrawTexturePro is not compared. The source rectangle's
        // height is negative because raylib stores render textures upside down. The rest is the
        // destination rectangle, origin 0,0 and rotation 0.
        EXPECT_EQ(std::vector<double>(shown.numbers.begin() + 1, shown.numbers.end()),
                  (std::vector<double>{0, 0, 1280, -720, to.x, to.y, to.width, to.height, 0, 0, 0}))
            << where;
        const fake::Call texture = callsNamed("LoadRenderTexture").at(0);
        EXPECT_EQ(texture.numbers, (std::vector<double>{1280, 720})) << where;
        // The texture's frame ends before the window's begins, and the
        // texture goes before the window closes.
        std::vector<std::string> order;
        // Picks out the frame and resource calls from the full log to check their order.
        for (const fake::Call& c : fake::calls()) {
            if (c.name == "BeginTextureMode" || c.name == "EndTextureMode" ||
                c.name == "BeginDrawing" || c.name == "EndDrawing" ||
                c.name == "UnloadRenderTexture" || c.name == "CloseWindow") {
                order.push_back(c.name);
            }
        }
        EXPECT_EQ(order,
                  (std::vector<std::string>{"BeginTextureMode", "EndTextureMode", "BeginDrawing",
                                            "EndDrawing", "UnloadRenderTexture", "CloseWindow"}))
            << where << ": " << names(fake::calls());
    }
}

TEST(FrameLoopScaled, BackToThePicturesSizeTheMouseIsNoLongerMapped) {
    ScriptedController controller;
    // The first frame is in a 1920x1080 window and the second back at the picture's size.
    std::vector<fake::Frame> frames = inWindow({fake::Frame{}}, 1920, 1080);
    frames.push_back(fake::Frame{});
    runFrames(frames, controller.device());
    const std::vector<fake::Call> offsets = callsNamed("SetMouseOffset");
    const std::vector<fake::Call> scales = callsNamed("SetMouseScale");
    ASSERT_EQ(offsets.size(), 2u);
    ASSERT_EQ(scales.size(), 2u);
    // The second frame resets the mouse offset to 0,0 and the scale to 1,1. Without that, clicks
    // would stay mapped as if the bars were still there.
    EXPECT_EQ(offsets[1].numbers, (std::vector<double>{0, 0}));
    EXPECT_EQ(scales[1].numbers, (std::vector<double>{1, 1}));
    // Only the scaled frame draws into the texture, and each of the two frames is drawn once.
    EXPECT_EQ(callsNamed("BeginTextureMode").size(), 1u);
    EXPECT_EQ(callsNamed("BeginDrawing").size(), 2u);
}

TEST(FrameLoopScaledOnTheWire, ClicksAndTypingLandWhereThePointerIsOnTheScaledPicture) {
    const Layout layout;
    for (const LargerWindow& window : largerWindows) {
        const std::string where =
            std::to_string(window.width) + "x" + std::to_string(window.height);
        ScriptedController controller(
            ControllerScript().receive("360097090160").send("360097090160"));
        const Outcome run =
            runFrames(pointedOnScreen(joined({{layout.click("Pole")},
                                              layout.type(layout.boxBy("Base"), "45"),
                                              layout.type(layout.boxBy("Shoulder"), "90"),
                                              layout.type(layout.boxBy("Elbow"), "5"),
                                              {layout.click("Send")}}),
                                      window),
                      controller.device());
        // Both frames are written one after the other: the Pole frame, then the frame Send builds
        // from the typed boxes.
        EXPECT_EQ(controller.written(24), "360097090160405090005160") << where;
        EXPECT_EQ(run.out, "Received data: 360097090160\n") << where;
        EXPECT_EQ(run.err, "") << where;
    }
}
